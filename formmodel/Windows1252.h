#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one code page of deciphered form text. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no
// character of their own; they map to the C1 control of the same number, as Windows does, so
// every byte has a character and the mapping can be reversed.
namespace windows1252 {

// The Unicode character of one byte.
char16_t toUnicode(unsigned char byte);

// The byte of one character, or nothing when the code page lacks it.
std::optional<unsigned char> fromUnicode(char16_t ch);

QString decode(const QByteArray &bytes);

// Every character as its byte; nothing when any character lacks one (its index in *badIndex).
std::optional<QByteArray> encode(const QString &text, qsizetype *badIndex = nullptr);

// Every character as its byte, and '?' for one the code page lacks, as the system's own
// conversion writes it.
QByteArray encodeLossy(const QString &text);

// The same text as UTF-8, mapped in place: text that is all ASCII is handed back as it is, and
// room reserved beyond the size lets the rest grow without a copy. The caller may say that the
// first `ascii` bytes are known to be ASCII.
QByteArray toUtf8(QByteArray bytes, qsizetype ascii = 0);

} // namespace windows1252
