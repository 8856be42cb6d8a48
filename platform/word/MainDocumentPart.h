#pragma once

#include "Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <pugixml.hpp>

#include <string>

namespace platform {

// The main document part (word/document.xml) of a Word file. Bookmarks and legacy text form
// fields are indexed by name in one pass, so filling many of them stays linear; an edit that
// removes a field's markup marks the index stale and the next look-up rebuilds it. Internal to
// the Word layer.
class MainDocumentPart {
public:
    // Fails, saying why, when the text is not a WordprocessingML main part.
    Result<> load(const QByteArray &xml);
    QByteArray save() const;

    bool hasBookmark(const QString &name);
    bool setFormFieldResult(const QString &name, const QString &value);
    bool typeAtBookmark(const QString &name, const QString &text);

    // The legacy form-field result limit; longer values need the bookmark route.
    static constexpr int MaxResultLength = 255;

private:
    struct Bookmark {
        pugi::xml_node start, end;
        int startOrder = 0, endOrder = 0;
    };
    struct FormField {
        pugi::xml_node begin, separate, end, ffData;
    };

    void ensureIndex();
    void coverWholeFields(pugi::xml_node start, pugi::xml_node end);
    bool replaceRange(pugi::xml_node from, pugi::xml_node to, const QString &text, pugi::xml_node runProperties);
    bool normalizeToParagraphs(pugi::xml_node &from, pugi::xml_node &to);
    void removeBetween(pugi::xml_node from, pugi::xml_node to);
    void removeFollowing(pugi::xml_node node);
    void removePreceding(pugi::xml_node node);
    void removeKeepingMarkers(pugi::xml_node node);
    void appendText(pugi::xml_node run, const QString &text) const;
    pugi::xml_node firstRunBetween(pugi::xml_node from, pugi::xml_node to) const;
    pugi::xml_node previousRunProperties(pugi::xml_node node) const;
    pugi::xml_node paragraphOf(pugi::xml_node node) const;

    bool is(pugi::xml_node node, const std::string &qualified) const;
    bool isMarker(pugi::xml_node node) const;
    bool isProperties(pugi::xml_node node) const;

    pugi::xml_document m_doc;
    std::string m_prefix; // "w:" or whatever prefix the part binds to the main namespace
    struct Names {
        std::string p, r, rPr, pPr, t, br, tab, bookmarkStart, bookmarkEnd, fldChar, fldCharType, ffData, name, val, id,
            textInput, maxLength, space;
    } m_n;
    QHash<QString, Bookmark> m_bookmarks;
    QHash<QString, FormField> m_fields;
    bool m_indexStale = true;
};

} // namespace platform
