#include "Cipher.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace {

// The key repeated to a whole block, so the inner loop has no key wrap and the compiler can
// vectorise it; one block is a multiple of the key's length.
constexpr qsizetype kMinBlock = 1024;

template <CipherDirection direction>
void cipherBlock(unsigned char *p, const unsigned char *k, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        const unsigned char key = k[i];
        if constexpr (direction == CipherDirection::Decipher) {
            // c - key, plus 255 when not above 1: modulo 256 that is one less.
            p[i] = static_cast<unsigned char>(static_cast<unsigned char>(c - key) - (c <= key ? 1 : 0));
        } else {
            // c + key, minus 255 when above 255 (one more modulo 256); 0 + 0 wraps to 255.
            const unsigned char sum = static_cast<unsigned char>(c + key);
            const unsigned char v = static_cast<unsigned char>(sum + (sum < c ? 1 : 0));
            p[i] = v == 0 ? 255 : v;
        }
    }
}

} // namespace

void CipherInPlace(char *data, qsizetype size, const QByteArray &key, CipherDirection direction)
{
    if (key.isEmpty() || size <= 0)
        return;
    const qsizetype keyLength = key.size();
    const qsizetype repeats = (kMinBlock + keyLength - 1) / keyLength;
    QByteArray block;
    block.reserve(repeats * keyLength);
    for (qsizetype i = 0; i < repeats; ++i)
        block.append(key);
    const auto *k = reinterpret_cast<const unsigned char *>(block.constData());
    auto *p = reinterpret_cast<unsigned char *>(data);
    for (qsizetype offset = 0; offset < size; offset += block.size()) {
        const qsizetype n = std::min(block.size(), size - offset);
        if (direction == CipherDirection::Decipher)
            cipherBlock<CipherDirection::Decipher>(p + offset, k, n);
        else
            cipherBlock<CipherDirection::Encipher>(p + offset, k, n);
    }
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
        return {{}, CipherError::InvalidArgument, QStringLiteral("The form file is shorter than two characters.")};
    // The last two characters are dropped unread, so they need no deciphering.
    fileBytes.truncate(fileBytes.size() - 2);
    if (!fileBytes.isEmpty())
        CipherInPlace(fileBytes.data(), fileBytes.size(), key, direction);
    return {std::move(fileBytes), CipherError::None, {}};
}

CipherResult CipherFormFile(const QString &path, const QByteArray &key, CipherDirection direction)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, CipherError::FileError, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, CipherError::FileError, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    return CipherFormBytes(std::move(bytes), key, direction);
}
