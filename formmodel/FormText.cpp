#include "FormText.h"

#include "Windows1252.h"

#include <algorithm>
#include <cstring>

namespace {

// Deciphered a piece at a time into a scratch buffer that stays in the cache.
constexpr qsizetype kPiece = 64 * 1024;

} // namespace

FormTextDecoder::FormTextDecoder(const QByteArray &key, qsizetype expectedSize)
    : m_cipher(key, CipherDirection::Decipher), m_scratch(kPiece, Qt::Uninitialized)
{
    if (expectedSize > 0)
        m_text.reserve(expectedSize + expectedSize / 8);
}

void FormTextDecoder::feed(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    // The last two characters of the whole file are dropped, so two are always held back
    // until more arrive.
    if (m_heldCount + size <= 2) {
        std::memcpy(m_held + m_heldCount, data, size_t(size));
        m_heldCount += size;
        return;
    }
    const qsizetype releasing = m_heldCount + size - 2;
    const qsizetype fromHeld = std::min(m_heldCount, releasing);
    release(m_held, fromHeld);
    const qsizetype fromData = releasing - fromHeld;
    release(data, fromData);

    char held[2];
    qsizetype count = 0;
    for (qsizetype i = fromHeld; i < m_heldCount; ++i)
        held[count++] = m_held[i];
    for (qsizetype i = fromData; i < size; ++i)
        held[count++] = data[i];
    std::memcpy(m_held, held, 2);
    m_heldCount = count;
}

void FormTextDecoder::release(const char *data, qsizetype size)
{
    for (qsizetype done = 0; done < size;) {
        const qsizetype n = std::min(kPiece, size - done);
        // Deciphered straight onto the end of the text; a piece with characters beyond ASCII is
        // taken back out and mapped.
        const qsizetype start = m_text.size();
        if (m_text.capacity() < start + n)
            m_text.reserve(std::max(start + n, m_text.capacity() + m_text.capacity() / 2));
        m_text.resize(start + n);
        char *piece = m_text.data() + start;
        m_cipher.apply(data + done, piece, n);
        if (!windows1252::isAscii(piece, n)) {
            std::memcpy(m_scratch.data(), piece, size_t(n));
            m_text.truncate(start);
            windows1252::appendUtf8(m_text, m_scratch.constData(), n);
        }
        done += n;
    }
}

std::optional<QByteArray> FormTextDecoder::finish()
{
    if (m_heldCount < 2)
        return std::nullopt;
    return std::move(m_text);
}
