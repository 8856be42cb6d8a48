/*
 * Parses the text in one left-to-right pass, each pair's key running to '=' and its value either
 * enclosed, read by readEnclosed, or bare up to the next ';'. Pairs are kept in text order;
 * contains scans from the front and value from the back, so the later of duplicate keys wins.
 */
#include "ConnectionString.h"

namespace platform {

namespace {

void skipSpaces(const QString &text, qsizetype &i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
}

// Reads a quoted or braced value starting at the opening character; a doubled closing
// character stands for itself. False when the value is not closed.
bool readEnclosed(const QString &text, qsizetype &i, QChar close, QString *value)
{
    ++i;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == close) {
            // In single quotes, 'a''b' reads as a'b.
            if (i + 1 < text.size() && text.at(i + 1) == close) {
                value->append(close);
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        value->append(c);
        ++i;
    }
    return false;
}

} // namespace

std::optional<ConnectionString> ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    qsizetype i = 0;
    while (i < text.size()) {
        skipSpaces(text, i);
        if (i >= text.size())
            break;
        if (text.at(i) == u';') {
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        // A key ended by ';' has no '=', so "a;b=1" fails at a.
        while (i < text.size() && text.at(i) != u'=' && text.at(i) != u';')
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).trimmed();
        if (i >= text.size() || text.at(i) != u'=' || key.isEmpty())
            return std::nullopt;
        ++i;
        skipSpaces(text, i);

        QString value;
        // A null QChar when the text ends after '=', so "Key=" reads as an empty bare value.
        const QChar opening = i < text.size() ? text.at(i) : QChar();
        if (opening == u'"' || opening == u'\'' || opening == u'{') {
            if (!readEnclosed(text, i, opening == u'{' ? QChar(u'}') : opening, &value))
                return std::nullopt;
            skipSpaces(text, i);
            // Only spaces may follow the closer before ';' or the end, so "'a' b" fails.
            if (i < text.size() && text.at(i) != u';')
                return std::nullopt;
        } else {
            const qsizetype valueStart = i;
            while (i < text.size() && text.at(i) != u';')
                ++i;
            value = text.mid(valueStart, i - valueStart).trimmed();
        }
        result.m_pairs.append({key, value});
        // Past the ';' so the next pair starts after it; at the end the loop stops.
        if (i < text.size())
            ++i; // the ';'
    }
    return result;
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &pair : m_pairs) {
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ConnectionString::value(const QString &key) const
{
    for (auto it = m_pairs.crbegin(); it != m_pairs.crend(); ++it) {
        if (it->first.compare(key, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return {};
}

} // namespace platform
