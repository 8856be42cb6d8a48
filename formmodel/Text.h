#pragma once

#include <QString>

#include <algorithm>

// "Trimmed" and "blank" in this system concern the space character (32) only: tabs and line
// breaks are content. Use these, not QString::trimmed().
inline QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

inline bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// How much of `text` to keep for at most `maxLength` UTF-16 units without splitting a character.
inline qsizetype keptLength(const QString &text, qsizetype maxLength)
{
    qsizetype length = std::min(text.size(), maxLength);
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return length;
}

// Text from outside (a collection's or a server's names) made safe to show on one line, in a
// window or on a terminal: control characters, which could break the line or drive a terminal,
// become visible escapes such as "\x1b", and text past `maxLength` characters is cut with an
// ellipsis.
inline QString shownText(const QString &text, qsizetype maxLength = 80)
{
    const qsizetype length = keptLength(text, maxLength);
    QString shown;
    shown.reserve(length + 8);
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            shown += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            shown += QChar(c);
    }
    if (length < text.size())
        shown += QChar(0x2026);
    return shown;
}
