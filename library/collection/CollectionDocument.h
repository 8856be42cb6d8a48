#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <pugixml.hpp>

// What a collection file's reader made of it.
enum class CollectionFileStatus {
    Ok,
    Unreadable, // missing, not a regular file, or could not be read
    TooLarge, // larger than kMaxCollectionFileSize, more markup than kMaxCollectionMarkup, or a field
              // of the header longer than it may be
    NotACollection, // not well-formed XML, or no KT/Collection in it
    MissingElement, // the header lacks Name, Description, License or Flags
};

// A collection carries its files whole, encoded, in one document that is read into memory and
// parsed: these caps keep a hostile file (a sparse one that claims gigabytes, or millions of
// tiny elements, each of which costs the parsed tree far more than its few bytes) from taking
// the machine's memory. Real collections stay far below both.
inline constexpr qint64 kMaxCollectionFileSize = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxCollectionMarkup = 200'000; // count of "<" and "=" together

// A collection file (.KPX) read and parsed: 8-bit text, one Windows-1252 character a byte,
// whatever an XML declaration says, rooted at KT/Collection.
class CollectionDocument {
public:
    CollectionDocument() = default;
    CollectionDocument(const CollectionDocument &) = delete;
    CollectionDocument &operator=(const CollectionDocument &) = delete;

    CollectionFileStatus load(const QString &path);
    CollectionFileStatus parse(QByteArray fileBytes);

    // The file's path, as messages name it ("The collection file" for bytes).
    QString source() const { return m_source; }
    // What went wrong, for a message; empty when loaded.
    QString message() const { return m_message; }
    // The first KT/Collection; null unless loaded.
    pugi::xml_node collection() const { return m_collection; }
    // The carried files: each child element of the first Files, in document order (text and
    // comments between them are not files).
    QList<pugi::xml_node> files() const;

private:
    CollectionFileStatus fail(CollectionFileStatus status, const QString &message);
    QString tooLarge() const;

    QString m_source = QStringLiteral("The collection file");
    QByteArray m_text; // the document's text, parsed in place: the tree's strings point into it
    pugi::xml_document m_document;
    pugi::xml_node m_collection;
    QString m_message;
};
