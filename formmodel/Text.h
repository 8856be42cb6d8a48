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

// A value that stands alone in a document people and tools lay out (a version, an address), without
// the white space of any kind around it: a line break or a tab there is the layout's, and no white
// space makes a value of its own.
inline QString trimWhiteSpace(const QString &text)
{
    return text.trimmed();
}

inline bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// "1 file skipped", "3 files skipped": the count, then the words for one or for many.
inline QString plural(qsizetype count, const char *one, const char *many)
{
    return QString::number(count) + u' ' + QLatin1StringView(count == 1 ? one : many);
}

// How much of `text` to keep for at most `maxLength` UTF-16 units without splitting a character.
inline qsizetype keptLength(const QString &text, qsizetype maxLength)
{
    qsizetype length = std::min(text.size(), maxLength);
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return length;
}

// Whether a character would not show as itself: controls, format characters (the bidirectional
// controls among them, which can make one name read as another, and the invisible ones), line and
// paragraph separators, lone surrogates and code points that name no character.
inline bool isUnshownCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Text from outside (a collection's or a server's names) made safe to show on one line, in a
// window or on a terminal: every character that would not show as itself becomes a visible escape,
// "\x1b" below U+0100, "\u202e" in the rest of the first plane and "\U000e0041" beyond, and text
// past `maxLength` UTF-16 units is cut with an ellipsis.
inline QString shownText(const QString &text, qsizetype maxLength = 80)
{
    const qsizetype length = keptLength(text, maxLength);
    QString shown;
    shown.reserve(length + 8);
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = text.at(i).unicode();
        const qsizetype units = QChar::isHighSurrogate(c) && i + 1 < length && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        if (units == 2)
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        if (!isUnshownCharacter(c))
            shown += QStringView(text).mid(i, units);
        else if (c < 0x100)
            shown += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (c < 0x10000)
            shown += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            shown += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
        i += units - 1;
    }
    if (length < text.size())
        shown += QChar(0x2026);
    return shown;
}
