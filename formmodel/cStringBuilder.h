#pragma once

#include <QString>

#include <cstdint>

// Why a string builder call failed; the numbers are the platform's run-time error numbers.
enum class BuilderError {
    None = 0,
    InvalidArgument = 5,
    Overflow = 6,
    SubscriptOutOfRange = 9,
};

// A growable text buffer: appends go into spare room kept after the contents, which grows by a
// fixed chunk (8192 characters by default) when it runs out, so building a long text one piece
// at a time does not copy it anew for every piece. Sizes count characters; internally they are
// limited to what fits a 32-bit signed byte count. A failing call leaves the buffer unchanged.
class cStringBuilder {
public:
    enum class Compare { Binary = 0, Text = 1 };

    std::int32_t Length() const { return m_length; }
    std::int32_t Capacity() const { return std::int32_t(m_buffer.size()); }
    std::int32_t ChunkSize() const { return m_chunk; }
    // A chunk of 0 or less would make every later growth impossible, so it is refused.
    BuilderError setChunkSize(std::int32_t iChunkSize);

    QString ToString() const { return m_buffer.left(m_length); }
    BuilderError setTheString(const QString &sThis);

    BuilderError Append(const QString &sThis);
    BuilderError AppendByVal(QString sThis) { return Append(sThis); }
    BuilderError Insert(std::int32_t iIndex, const QString &sThis);
    BuilderError InsertByVal(std::int32_t iIndex, QString sThis) { return Insert(iIndex, sThis); }
    BuilderError Remove(std::int32_t iIndex, std::int32_t lLen);

    // 1-based position of sToFind in the contents from character lStartIndex (1-based; below 1
    // means the first), or 0 when it is not there. Spare room is never searched.
    std::int32_t Find(const QString &sToFind, std::int32_t lStartIndex = 0, Compare compare = Compare::Binary) const;

    // Gives back unused room in whole chunks, keeping at most one chunk spare.
    void HeapMinimize();

private:
    BuilderError ensureCapacity(qint64 needed);

    QString m_buffer; // Capacity() characters; the first m_length are the contents
    std::int32_t m_length = 0;
    std::int32_t m_chunk = 8192;
};
