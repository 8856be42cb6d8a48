#include "Versions.h"

#include "Text.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace {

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

QString versionText(const QString &version)
{
    return trimWhiteSpace(version);
}

bool isNewerVersion(const QString &publishedText, const QString &installedText)
{
    const QString published = versionText(publishedText);
    const QString installed = versionText(installedText);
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
