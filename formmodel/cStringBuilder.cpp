/*
 * Keeps the text in a QString whose first m_length characters are the contents and whose rest is
 * blank spare room. ensureCapacity grows that room by whole chunks, and setTheString and Insert
 * (and Append through it) call it before writing anything, so a refused size returns with the
 * buffer untouched. Remove and HeapMinimize only shrink. Insert and Remove take 0-based positions,
 * while Find answers 1-based, with 0 for not found.
 */
#include "cStringBuilder.h"

#include <algorithm>
#include <limits>

namespace {

// Sizes are kept as 32-bit signed byte counts, two bytes a character.
constexpr qint64 kMaxCharacters = std::numeric_limits<std::int32_t>::max() / 2;

} // namespace

BuilderError cStringBuilder::setChunkSize(std::int32_t iChunkSize)
{
    if (iChunkSize <= 0)
        return BuilderError::InvalidArgument;
    // A chunk above the character limit could never be added even once, so it is refused here.
    if (iChunkSize > kMaxCharacters)
        return BuilderError::Overflow;
    m_chunk = iChunkSize;
    return BuilderError::None;
}

BuilderError cStringBuilder::ensureCapacity(qint64 needed)
{
    if (needed > kMaxCharacters)
        return BuilderError::Overflow;
    const qint64 capacity = m_buffer.size();
    if (needed <= capacity)
        return BuilderError::None;
    // Growth is by whole chunks of blanks, never by doubling.
    const qint64 chunks = (needed - capacity + m_chunk - 1) / m_chunk;
    // The shortfall is rounded up to whole chunks: with chunk 8192, capacity 8192 and needed
    // 10000, chunks = (1808 + 8191) / 8192 = 1, so capacity becomes 16384.
    const qint64 newCapacity = capacity + chunks * m_chunk;
    if (newCapacity > kMaxCharacters)
        return BuilderError::Overflow;
    m_buffer.append(QString(qsizetype(newCapacity - capacity), u' '));
    return BuilderError::None;
}

BuilderError cStringBuilder::setTheString(const QString &sThis)
{
    // An empty string drops the whole buffer, so capacity returns to 0 as well as length.
    if (sThis.isEmpty()) {
        m_buffer = QString();
        m_length = 0;
        return BuilderError::None;
    }
    if (const BuilderError error = ensureCapacity(sThis.size()); error != BuilderError::None)
        return error;
    // The buffer already holds at least sThis.size() characters, so replacing that many keeps its
    // size; characters past the new length stay as spare room.
    m_buffer.replace(0, sThis.size(), sThis);
    m_length = std::int32_t(sThis.size());
    return BuilderError::None;
}

BuilderError cStringBuilder::Append(const QString &sThis)
{
    return Insert(m_length, sThis);
}

BuilderError cStringBuilder::Insert(std::int32_t iIndex, const QString &sThis)
{
    if (iIndex < 0 || iIndex > m_length)
        return BuilderError::SubscriptOutOfRange;
    // The sum is taken in 64 bits so that a total past the 32-bit range reaches ensureCapacity's
    // Overflow check instead of wrapping.
    const qint64 needed = qint64(m_length) + sThis.size();
    if (const BuilderError error = ensureCapacity(needed); error != BuilderError::None)
        return error;
    QChar *data = m_buffer.data();
    const qsizetype shift = sThis.size();
    // Overlapping move to the right, then the new text into the gap.
    std::copy_backward(data + iIndex, data + m_length, data + m_length + shift);
    std::copy(sThis.constData(), sThis.constData() + shift, data + iIndex);
    m_length = std::int32_t(needed);
    return BuilderError::None;
}

BuilderError cStringBuilder::Remove(std::int32_t iIndex, std::int32_t lLen)
{
    // iIndex + lLen is summed in 64 bits so that a huge lLen cannot wrap past the range check.
    if (iIndex < 0 || iIndex > m_length || lLen < 0 || qint64(iIndex) + lLen > m_length)
        return BuilderError::SubscriptOutOfRange;
    QChar *data = m_buffer.data();
    // A leftward move, so a forward copy is enough; capacity is unchanged, and the vacated tail
    // becomes spare room.
    std::copy(data + iIndex + lLen, data + m_length, data + iIndex);
    m_length -= lLen;
    return BuilderError::None;
}

std::int32_t cStringBuilder::Find(const QString &sToFind, std::int32_t lStartIndex, Compare compare) const
{
    if (sToFind.isEmpty())
        return 0;
    // Converts to 0-based: lStartIndex 3 searches from index 2, and a match at index 4 is returned
    // as 5.
    const qsizetype from = lStartIndex >= 1 ? lStartIndex - 1 : 0;
    if (from >= m_length)
        return 0;
    const QStringView contents = QStringView(m_buffer).left(m_length);
    const qsizetype found
        = contents.indexOf(sToFind, from, compare == Compare::Text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return found < 0 ? 0 : std::int32_t(found + 1);
}

void cStringBuilder::HeapMinimize()
{
    const qint64 spare = qint64(m_buffer.size()) - m_length;
    if (spare <= m_chunk)
        return;
    // Frees whole chunks while keeping at least one spare chunk: with chunk 8192 and spare 20000,
    // chunks = (11808 + 8191) / 8192 = 2, so 16384 go and 3616 stay.
    const qint64 chunks = (spare - m_chunk + m_chunk - 1) / m_chunk;
    m_buffer.truncate(qsizetype(m_buffer.size() - chunks * m_chunk));
    m_buffer.squeeze();
}
