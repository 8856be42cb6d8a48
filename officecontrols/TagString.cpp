/*
 * Writes single records and finds a record's value by scanning a tag one record start at a time.
 */
#include "TagString.h"

namespace TagString {

QString record(const QString &key, const QString &value)
{
    QString text;
    text.reserve(key.size() + value.size() + 4);
    text += key;
    text += NameEnd;
    text += value;
    text += RecordEnd;
    return text;
}

std::optional<QString> valueOf(QStringView tag, const QString &key)
{
    const QString head = key + NameEnd;
    qsizetype at = 0;
    // Only record starts are tested: position 0, then each position just after a "}{".
    while (at <= tag.size()) {
        // For tag "ab||1}{a||2}{" and key "a": "ab||" does not start with "a||", so the scan jumps
        // to position 7. There "a||2}{" matches, and the value runs from 10 to 11, giving "2".
        if (tag.sliced(at).startsWith(head)) {
            const qsizetype value = at + head.size();
            const qsizetype end = tag.indexOf(RecordEnd, value);
            if (end < 0)
                return std::nullopt;
            return tag.sliced(value, end - value).toString();
        }
        // On to the start of the next record.
        const qsizetype next = tag.indexOf(RecordEnd, at);
        // A trailing text with no closing "}{" can never hold a complete record, so the search
        // ends there.
        if (next < 0)
            return std::nullopt;
        at = next + RecordEnd.size();
    }
    return std::nullopt;
}

} // namespace TagString
