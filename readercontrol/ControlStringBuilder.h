#pragma once

#include "cStringBuilder.h" // the reader's buffer, for BuilderError

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace readercontrol {

// The reader control's own text buffer, not the reader's (which is why this file is not named
// after its class: both classes are cStringBuilder, in different scopes): UTF-16 code units in one zero-filled
// heap block that starts at 1 MiB and grows by whole MiB, so text added a character at a time is
// seldom moved. Indexes and lengths count characters from 0; one out of range changes nothing.
// A size past 32 bits, or a block the heap cannot give, fails with BuilderError::Overflow and
// leaves the buffer as it was.
class cStringBuilder {
public:
    static constexpr std::int32_t kStep = 1024 * 1024; // bytes

    cStringBuilder();

    QString StringData() const;
    BuilderError setStringData(const QString &text);
    void Clear();
    BuilderError Append(const QString &text);
    BuilderError Insert(std::int32_t index, const QString &text);
    BuilderError Overwrite(std::int32_t index, const QString &text);
    void Remove(std::int32_t index, std::int32_t length);
    std::int32_t StringLength() const { return m_used / 2; }

    std::int32_t capacityBytes() const { return m_capacity; }
    // The block size that holds `needed` bytes: capacity + (needed / capacity) steps, and at least
    // `needed`; nothing when that passes 32 bits.
    static std::optional<std::int32_t> grownCapacity(std::int32_t capacity, std::int64_t needed);

private:
    struct Free {
        void operator()(char16_t *block) const;
    };

    BuilderError reserve(std::int64_t needed);

    std::unique_ptr<char16_t[], Free> m_block;
    std::int32_t m_capacity = 0; // bytes
    std::int32_t m_used = 0; // bytes, always even
};

} // namespace readercontrol
