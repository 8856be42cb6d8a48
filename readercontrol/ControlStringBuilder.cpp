/*
 * Keeps a UTF-16 text in one C heap block and edits it in place: m_used counts the bytes in use
 * and m_capacity the block's size. Every edit goes through reserve, which grows the block by whole
 * kStep steps (or straight to the need) and reports BuilderError::Overflow past 2^31 - 1 bytes or
 * when realloc fails. Bytes past m_used are always kept zero: calloc, growth, Clear and Remove all
 * zero what lies beyond the text. Clear also shrinks the block back to one step.
 */
#include "ControlStringBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace readercontrol {

namespace {

constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int32_t>::max();

// Bytes of a text's code units, never more than 32 bits hold.
std::int64_t bytesOf(const QString &text)
{
    return std::int64_t(text.size()) * 2;
}

} // namespace

void cStringBuilder::Free::operator()(char16_t *block) const
{
    std::free(block);
}

cStringBuilder::cStringBuilder()
{
    m_block.reset(static_cast<char16_t *>(std::calloc(kStep / 2, sizeof(char16_t))));
    if (!m_block)
        throw std::bad_alloc();
    m_capacity = kStep;
}

// Adds one kStep for each whole capacity the need holds. With capacity 1000 and a need of 2500
// bytes, the result is max(1000 + 2 × kStep, 2500). std::max(capacity, 1) keeps a zero capacity
// from dividing by zero.
std::optional<std::int32_t> cStringBuilder::grownCapacity(std::int32_t capacity, std::int64_t needed)
{
    if (needed <= capacity)
        return capacity;
    if (needed > kMaxBytes)
        return std::nullopt;
    const std::int64_t grown = std::max<std::int64_t>(capacity + needed / std::max(capacity, 1) * kStep, needed);
    if (grown > kMaxBytes)
        return std::nullopt;
    return std::int32_t(grown);
}

BuilderError cStringBuilder::reserve(std::int64_t needed)
{
    const auto capacity = grownCapacity(m_capacity, needed);
    if (!capacity)
        return BuilderError::Overflow;
    if (*capacity == m_capacity)
        return BuilderError::None;
    // If realloc fails, it returns null and the old block stays owned and unchanged.
    auto *block = static_cast<char16_t *>(std::realloc(m_block.get(), size_t(*capacity)));
    if (!block)
        return BuilderError::Overflow;
    (void)m_block.release();
    // realloc has already freed or moved the old block, so the old pointer is released rather than
    // freed a second time.
    m_block.reset(block);
    std::memset(reinterpret_cast<char *>(block) + m_capacity, 0, size_t(*capacity - m_capacity));
    m_capacity = *capacity;
    return BuilderError::None;
}

QString cStringBuilder::StringData() const
{
    return QString(reinterpret_cast<const QChar *>(m_block.get()), StringLength());
}

BuilderError cStringBuilder::setStringData(const QString &text)
{
    Clear();
    return Append(text);
}

void cStringBuilder::Clear()
{
    std::memset(m_block.get(), 0, size_t(m_used));
    m_used = 0;
    if (m_capacity == kStep)
        return;
    // Shrinking a block in place does not fail in practice; if it does, the larger block is kept.
    if (auto *block = static_cast<char16_t *>(std::realloc(m_block.get(), size_t(kStep)))) {
        (void)m_block.release();
        m_block.reset(block);
        m_capacity = kStep;
    }
}

BuilderError cStringBuilder::Append(const QString &text)
{
    return Insert(StringLength(), text);
}

BuilderError cStringBuilder::Insert(std::int32_t index, const QString &text)
{
    // An index outside 0 to the current length changes nothing and still reports no error; the
    // same holds in Overwrite.
    if (index < 0 || index > StringLength())
        return BuilderError::None;
    const std::int64_t added = bytesOf(text);
    if (const BuilderError error = reserve(m_used + added); error != BuilderError::None)
        return error;
    char16_t *at = m_block.get() + index;
    // Moves the tail right to open a gap for the new text; the bytes it moves onto were zero or
    // were reserved just before.
    std::memmove(at + text.size(), at, size_t(m_used - std::int64_t(index) * 2));
    std::memcpy(at, text.utf16(), size_t(added));
    m_used += std::int32_t(added);
    return BuilderError::None;
}

BuilderError cStringBuilder::Overwrite(std::int32_t index, const QString &text)
{
    if (index < 0 || index > StringLength())
        return BuilderError::None;
    const std::int64_t end = std::int64_t(index) * 2 + bytesOf(text);
    if (const BuilderError error = reserve(end); error != BuilderError::None)
        return error;
    std::memcpy(m_block.get() + index, text.utf16(), size_t(bytesOf(text)));
    // The text grows only when the write runs past its end. With 4 code units held (8 bytes),
    // writing "ab" at 3 gives an end of 10 bytes, so 5 units are held.
    m_used = std::int32_t(std::max<std::int64_t>(m_used, end));
    return BuilderError::None;
}

void cStringBuilder::Remove(std::int32_t index, std::int32_t length)
{
    const std::int32_t held = StringLength();
    if (index < 0 || index >= held || length < 0)
        return;
    // No length, or one past the end, removes everything from the index on.
    if (length == 0 || std::int64_t(index) + length > held)
        length = held - index;
    char16_t *at = m_block.get() + index;
    const std::int32_t after = held - index - length;
    std::memmove(at, at + length, size_t(after) * 2);
    std::memset(at + after, 0, size_t(length) * 2);
    m_used -= length * 2;
}

} // namespace readercontrol
