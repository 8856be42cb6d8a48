#include "Cipher.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Text is ciphered in stretches of this many characters against the repeated key.
constexpr qsizetype kStretch = 4096;

// Sixteen codes at a time with the compiler's portable vector types; byte arithmetic wraps
// modulo 256, and a true comparison is all ones (-1).
using Codes = unsigned char __attribute__((vector_size(16)));

template <CipherDirection direction>
inline unsigned char cipherCode(unsigned char c, unsigned char key)
{
    if constexpr (direction == CipherDirection::Decipher) {
        // c - key, plus 255 when not above 0: modulo 256 that is one less.
        return static_cast<unsigned char>(static_cast<unsigned char>(c - key) - (c <= key ? 1 : 0));
    } else {
        // c + key, minus 255 when above 255 (one more modulo 256); 0 + 0 wraps up to 255.
        const unsigned char sum = static_cast<unsigned char>(c + key);
        const unsigned char v = static_cast<unsigned char>(sum + (sum < c ? 1 : 0));
        return v == 0 ? 255 : v;
    }
}

template <CipherDirection direction>
inline Codes cipherCodes(Codes c, Codes key)
{
    if constexpr (direction == CipherDirection::Decipher) {
        return (c - key) + reinterpret_cast<Codes>(c <= key);
    } else {
        const Codes sum = c + key;
        const Codes v = sum - reinterpret_cast<Codes>(sum < c);
        return v | reinterpret_cast<Codes>(v == 0);
    }
}

// Returns the codes written OR-ed together, so the caller learns on the way whether one was 128
// or above.
template <CipherDirection direction>
unsigned char cipherStretch(unsigned char *text, const unsigned char *keys, qsizetype n)
{
    Codes all = {};
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        Codes c, k;
        std::memcpy(&c, text + i, 16);
        std::memcpy(&k, keys + i, 16);
        const Codes v = cipherCodes<direction>(c, k);
        all |= v;
        std::memcpy(text + i, &v, 16);
    }
    unsigned char any = 0;
    for (int j = 0; j < 16; ++j)
        any |= all[j];
    for (; i < n; ++i) {
        text[i] = cipherCode<direction>(text[i], keys[i]);
        any |= text[i];
    }
    return any;
}

} // namespace

qsizetype CipherInPlace(char *data, qsizetype size, const QByteArray &key, CipherDirection direction)
{
    auto *text = reinterpret_cast<unsigned char *>(data);
    size = std::max<qsizetype>(size, 0);
    const auto firstHigh = [&](qsizetype from, qsizetype to) {
        return qsizetype(std::find_if(text + from, text + to, [](unsigned char c) { return c >= 0x80; }) - text);
    };
    // With no key there is no code to subtract or add: the text stays as it is.
    if (key.isEmpty())
        return firstHigh(0, size);
    // The key repeated, long enough to read a whole stretch from any position in it.
    const qsizetype keyLength = key.size();
    QByteArray repeated;
    const qsizetype repeats = (std::min(kStretch, size) + keyLength - 1) / keyLength + 1;
    repeated.reserve(repeats * keyLength);
    for (qsizetype i = 0; i < repeats; ++i)
        repeated.append(key);
    const auto *keys = reinterpret_cast<const unsigned char *>(repeated.constData());

    qsizetype high = size;
    qsizetype position = 0; // into the key, 0-based
    for (qsizetype done = 0; done < size;) {
        const qsizetype n = std::min(kStretch, size - done);
        const unsigned char any = direction == CipherDirection::Decipher
            ? cipherStretch<CipherDirection::Decipher>(text + done, keys + position, n)
            : cipherStretch<CipherDirection::Encipher>(text + done, keys + position, n);
        if (high == size && (any & 0x80))
            high = firstHigh(done, done + n);
        done += n;
        position = (position + n) % keyLength;
    }
    return high;
}

QByteArray CipherString(const QByteArray &text, const QByteArray &key, CipherDirection direction)
{
    QByteArray result = text;
    if (!result.isEmpty())
        CipherInPlace(result.data(), result.size(), key, direction);
    return result;
}

CipherResult CipherFormBytes(QByteArray fileBytes, const QByteArray &key, CipherDirection direction)
{
    if (fileBytes.size() < 2)
        return CipherResult::failure(CipherStatus::InvalidArgument,
                                     QStringLiteral("The form file is shorter than two characters."));
    // The last two characters are dropped unread, so they need no deciphering.
    fileBytes.truncate(fileBytes.size() - 2);
    if (!fileBytes.isEmpty())
        CipherInPlace(fileBytes.data(), fileBytes.size(), key, direction);
    return CipherResult::success(std::move(fileBytes));
}

CipherResult CipherFormFile(const QString &path, const QByteArray &key, CipherDirection direction)
{
    // Only a regular file: a device or a pipe could be read without end.
    if (!QFileInfo(path).isFile())
        return CipherResult::failure(CipherStatus::FileError, QStringLiteral("%1 is not a file.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CipherResult::failure(CipherStatus::FileError,
                                     QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return CipherResult::failure(CipherStatus::FileError,
                                     QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return CipherFormBytes(std::move(bytes), key, direction);
}
