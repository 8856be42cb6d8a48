#include "FormUpdates.h"

#include <pugixml.hpp>

#include <optional>

namespace {

// The string value of an element, as a location path gives it: all the text below it, in
// document order (pugixml gathers it without recursion).
QString stringValue(const pugi::xml_node element)
{
    static const pugi::xpath_query query("string(.)");
    return QString::fromStdString(query.evaluate_string(pugi::xpath_node(element)));
}

std::optional<QString> field(pugi::xml_node entry, const char *name)
{
    const pugi::xml_node element = entry.child(name);
    if (!element)
        return std::nullopt;
    return stringValue(element);
}

// The numbers of a version of dotted numbers ("2.10.1"), as digit texts without leading
// zeros; nothing when the text is not of that shape.
std::optional<QList<QStringView>> dottedNumbers(const QString &version)
{
    QList<QStringView> parts;
    for (QStringView part : QStringView(version).split(u'.')) {
        if (part.isEmpty())
            return std::nullopt;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        while (part.size() > 1 && part.front() == u'0')
            part = part.mid(1);
        parts.append(part);
    }
    return parts;
}

// Compares two numbers given as digit texts without leading zeros, of any length.
int compareNumbers(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

QList<FormUpdateEntry> readFormUpdates(const QByteArray &document)
{
    pugi::xml_document xml;
    if (!xml.load_buffer(document.constData(), size_t(document.size())))
        return {};
    QList<FormUpdateEntry> entries;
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

bool isNewerVersion(const QString &published, const QString &installed)
{
    const std::optional<QList<QStringView>> newer = dottedNumbers(published);
    const std::optional<QList<QStringView>> older = dottedNumbers(installed);
    if (!newer || !older)
        return published != installed;
    const QStringView zero = u"0";
    for (qsizetype i = 0; i < qMax(newer->size(), older->size()); ++i) {
        const int order
            = compareNumbers(i < newer->size() ? newer->at(i) : zero, i < older->size() ? older->at(i) : zero);
        if (order != 0)
            return order > 0;
    }
    return false;
}

std::optional<FormUpdateEntry> LookupFormUpdate(const QList<FormUpdateEntry> &updates, const QString &sLibraryText,
                                                const QString &sInstalledVersion)
{
    std::optional<FormUpdateEntry> found;
    for (const FormUpdateEntry &entry : updates) {
        if (entry.FormName == sLibraryText && isNewerVersion(entry.FormVersion, sInstalledVersion))
            found = entry;
    }
    return found;
}
