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

template <CipherDirection direction>
void cipherStretch(const unsigned char *in, unsigned char *out, const unsigned char *keys, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        Codes c, k;
        std::memcpy(&c, in + i, 16);
        std::memcpy(&k, keys + i, 16);
        const Codes v = cipherCodes<direction>(c, k);
        std::memcpy(out + i, &v, 16);
    }
    for (; i < n; ++i)
        out[i] = cipherCode<direction>(in[i], keys[i]);
}

} // namespace

CipherStream::CipherStream(const QByteArray &key, CipherDirection direction)
    : m_keyLength(key.size()), m_direction(direction)
{
    if (key.isEmpty())
        return;
    // Long enough to read a whole stretch from any starting position in the key.
    const qsizetype repeats = (kStretch + m_keyLength - 1) / m_keyLength + 1;
    m_keys.reserve(repeats * m_keyLength);
    for (qsizetype i = 0; i < repeats; ++i)
        m_keys.append(key);
}

void CipherStream::apply(const char *in, char *out, qsizetype size)
{
    // With no key there is no code to subtract or add: the text passes unchanged.
    if (m_keyLength == 0) {
        if (in != out && size > 0)
            std::memmove(out, in, size_t(size));
        return;
    }
    const auto *source = reinterpret_cast<const unsigned char *>(in);
    auto *target = reinterpret_cast<unsigned char *>(out);
    const auto *keys = reinterpret_cast<const unsigned char *>(m_keys.constData());
    for (qsizetype done = 0; done < size;) {
        const qsizetype n = std::min(kStretch, size - done);
        if (m_direction == CipherDirection::Decipher)
            cipherStretch<CipherDirection::Decipher>(source + done, target + done, keys + m_position, n);
        else
            cipherStretch<CipherDirection::Encipher>(source + done, target + done, keys + m_position, n);
        done += n;
        m_position = (m_position + n) % m_keyLength;
    }
}

void CipherInPlace(char *data, qsizetype size, const QByteArray &key, CipherDirection direction)
{
    if (size > 0)
        CipherStream(key, direction).apply(data, data, size);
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
    // Only a regular file: a device or a pipe could be read without end.
    if (!QFileInfo(path).isFile())
        return {{}, CipherError::FileError, QStringLiteral("%1 is not a file.").arg(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, CipherError::FileError, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, CipherError::FileError, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    return CipherFormBytes(std::move(bytes), key, direction);
}
