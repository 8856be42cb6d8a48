/*
 * Reads the forms server's update list into entries and picks, from those entries, the one that
 * updates an installed library. readFormUpdates lets prepareXmlDocument settle the encoding, loads
 * the bytes with pugixml, then keeps each element child of Updates/Forms that has all three
 * fields. LookupFormUpdate only scans the list that readFormUpdates returned and never reads XML
 * itself.
 */
#include "FormUpdates.h"

#include "Versions.h"
#include "XmlText.h"

#include <pugixml.hpp>

#include <optional>

namespace {

// The string value of an element, as a location path gives it: all the text below it, in
// document order (pugixml gathers it without recursion).
QString stringValue(const pugi::xml_node element)
{
    // The query is compiled once and shared by every call; evaluating it on the element joins all
    // text below it.
    static const pugi::xpath_query query("string(.)");
    return QString::fromStdString(query.evaluate_string(pugi::xpath_node(element)));
}

std::optional<QString> field(pugi::xml_node entry, const char *name)
{
    const pugi::xml_node element = entry.child(name);
    // A missing field gives nothing, so its entry is dropped; a field that is present but empty
    // gives an empty text and is kept.
    if (!element)
        return std::nullopt;
    return stringValue(element);
}

} // namespace

QList<FormUpdateEntry> readFormUpdates(const QByteArray &document)
{
    // prepareXmlDocument gets a copy of its own to work on, and the encoding it returns is the one
    // pugixml reads the bytes in.
    QByteArray text = document;
    const pugi::xml_encoding encoding = prepareXmlDocument(text);
    pugi::xml_document xml;
    if (!xml.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, encoding))
        return {};
    QList<FormUpdateEntry> entries;
    // child() on a missing node gives a null node, so a document without Updates or Forms runs the
    // loop zero times.
    const pugi::xml_node forms = xml.child("Updates").child("Forms");
    for (pugi::xml_node entry = forms.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element)
            continue;
        const std::optional<QString> name = field(entry, "FormName");
        const std::optional<QString> version = field(entry, "FormVersion");
        const std::optional<QString> download = field(entry, "FormDownload");
        if (name && version && download)
            entries.append({*name, *version, *download});
    }
    return entries;
}

std::optional<FormUpdateEntry> LookupFormUpdate(const QList<FormUpdateEntry> &updates, const QString &sLibraryText,
                                                const QString &sInstalledVersion)
{
    std::optional<FormUpdateEntry> found;
    for (const FormUpdateEntry &entry : updates) {
        // There is no break, so each later match replaces the one before: with 2.0 and then 1.5
        // listed, both newer than an installed 1.0, 1.5 is returned.
        if (entry.FormName == sLibraryText && isNewerVersion(entry.FormVersion, sInstalledVersion))
            found = entry;
    }
    return found;
}
