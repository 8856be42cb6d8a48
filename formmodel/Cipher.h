#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The form-file cipher: a repeating-key additive cipher over byte codes kept in 1..255
// (modulus 255, so enciphering and deciphering are exact inverses on those codes). It hides
// form text from casual reading; it is not protection against anyone who has a reader.

// The fixed keys are part of the file formats and cannot change.
inline const QByteArray kFormFileKey = QByteArrayLiteral("MoonTideFall");
inline const QByteArray kCollectionFlagsKey = QByteArrayLiteral("Lunarbeck");

enum class CipherDirection { Encipher, Decipher };

// A code brought into 1..255: below 1 gains 255, then above 255 loses 255.
constexpr std::int16_t WrapCharCode(std::int16_t v)
{
    if (v < 1)
        v = std::int16_t(v + 255);
    if (v > 255)
        v = std::int16_t(v - 255);
    return v;
}

// The cipher over the whole text; never fails. An empty key leaves the text as it is.
QByteArray CipherString(const QByteArray &text, const QByteArray &key, CipherDirection direction);

// The same, over a buffer the caller owns, without a copy. Returns the position of the first
// code written that is 128 or above, `size` when there is none: the ASCII before it needs no
// mapping to UTF-8.
qsizetype CipherInPlace(char *data, qsizetype size, const QByteArray &key, CipherDirection direction);

// How ciphering a form file ended; the failures carry the platform's run-time error numbers.
enum class CipherStatus {
    Ok = 0,
    InvalidArgument = 5, // the text is shorter than the two trailing characters
    FileError = 53, // the file could not be opened or read
};

// The text, or why there is none.
using CipherResult = platform::Result<CipherStatus, QByteArray>;

// The cipher over a whole file, without its last two characters.
CipherResult CipherFormFile(const QString &path, const QByteArray &key, CipherDirection direction);

// The same over a file's bytes already in memory; the buffer is reused for the result.
CipherResult CipherFormBytes(QByteArray fileBytes, const QByteArray &key, CipherDirection direction);
