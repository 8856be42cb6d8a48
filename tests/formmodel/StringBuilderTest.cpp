/*
 * Tests cStringBuilder, a growable text buffer whose capacity is counted in characters and grows
 * in whole chunks, 8192 by default. Append, Insert and Remove change the contents and return a
 * BuilderError for bad positions or sizes that would overflow, leaving the contents as they were
 * on failure. Find returns a one-based position over the current contents only. HeapMinimize trims
 * spare room down to whole chunks.
 */
#include "cStringBuilder.h"

#include <gtest/gtest.h>

TEST(StringBuilder, NewBufferAndGrowthByWholeChunks)
{
    cStringBuilder b;
    // A new builder allocates nothing until the first append.
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    EXPECT_EQ(b.ToString(), QString());

    ASSERT_EQ(b.Append(QStringLiteral("x")), BuilderError::None);
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.Length(), 1);
    for (int i = 1; i < 8192; ++i)
        b.Append(QStringLiteral("x"));
    EXPECT_EQ(b.Capacity(), 8192);
    // The 8193rd character needs a second chunk, so capacity goes from 8192 to 16384.
    b.Append(QStringLiteral("y"));
    EXPECT_EQ(b.Capacity(), 16384);
    EXPECT_EQ(b.Length(), 8193);
    EXPECT_EQ(b.ToString(), QString(8192, u'x') + u'y');

    cStringBuilder one;
    one.Append(QString(20000, u'a'));
    // 20000 characters need three chunks: 3 × 8192 = 24576.
    EXPECT_EQ(one.Capacity(), 24576);
    // Setting empty text releases the buffer, bringing capacity back to 0, while non-empty text in
    // the next test keeps it.
    EXPECT_EQ(one.setTheString(QString()), BuilderError::None);
    EXPECT_EQ(one.Length(), 0);
    EXPECT_EQ(one.Capacity(), 0);
}

TEST(StringBuilder, TheStringReplacesContentsAndKeepsRoom)
{
    cStringBuilder b;
    b.Append(QStringLiteral("abcdef"));
    ASSERT_EQ(b.setTheString(QStringLiteral("xy")), BuilderError::None);
    EXPECT_EQ(b.ToString(), QStringLiteral("xy"));
    // Replacing "abcdef" with "xy" keeps the one chunk already allocated.
    EXPECT_EQ(b.Capacity(), 8192);
}

TEST(StringBuilder, InsertAndRemovePositionsCountFromZero)
{
    cStringBuilder b;
    b.Append(QStringLiteral("bcd"));
    EXPECT_EQ(b.Insert(0, QStringLiteral("a")), BuilderError::None);
    // Valid insert positions run from 0 to Length inclusive; Length appends.
    EXPECT_EQ(b.Insert(b.Length(), QStringLiteral("e")), BuilderError::None);
    EXPECT_EQ(b.InsertByVal(2, QStringLiteral("-")), BuilderError::None);
    EXPECT_EQ(b.ToString(), QStringLiteral("ab-cde"));
    // Positions past the end or below zero are rejected and the text is unchanged.
    EXPECT_EQ(b.Insert(b.Length() + 1, QStringLiteral("z")), BuilderError::SubscriptOutOfRange);
    EXPECT_EQ(b.Insert(-1, QStringLiteral("z")), BuilderError::SubscriptOutOfRange);
    EXPECT_EQ(b.ToString(), QStringLiteral("ab-cde"));

    // Remove needs a non-negative count and start plus count within the length: 2 + 5 = 7 exceeds
    // 6, and start 7 lies past the end even with count 0.
    EXPECT_EQ(b.Remove(2, 5), BuilderError::SubscriptOutOfRange);
    EXPECT_EQ(b.Remove(1, -1), BuilderError::SubscriptOutOfRange);
    EXPECT_EQ(b.Remove(7, 0), BuilderError::SubscriptOutOfRange);
    EXPECT_EQ(b.ToString(), QStringLiteral("ab-cde"));
    EXPECT_EQ(b.Remove(2, 1), BuilderError::None);
    EXPECT_EQ(b.ToString(), QStringLiteral("abcde"));
    EXPECT_EQ(b.Remove(0, b.Length()), BuilderError::None);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.ToString(), QString());
}

TEST(StringBuilder, FindSearchesTheContentsOnly)
{
    cStringBuilder b;
    b.Append(QStringLiteral("abcabcXYZ"));
    b.Remove(6, 3); // "XYZ" now lies in the spare room
    ASSERT_EQ(b.ToString(), QStringLiteral("abcabc"));
    // Start is zero-based, the result is one-based and 0 means not found: "b" from 0 sits at index
    // 1 and gives 2, and from 3 it sits at index 4 and gives 5.
    const struct {
        const char *find;
        std::int32_t start;
        cStringBuilder::Compare compare;
        std::int32_t expected;
    } cases[] = {
        {"b", 0, cStringBuilder::Compare::Binary, 2},    {"b", 3, cStringBuilder::Compare::Binary, 5},
        {"c", 0, cStringBuilder::Compare::Binary, 3},    {"c", 4, cStringBuilder::Compare::Binary, 6},
        {"B", 0, cStringBuilder::Compare::Binary, 0},    {"B", 0, cStringBuilder::Compare::Text, 2},
        {"cX", 0, cStringBuilder::Compare::Binary, 0},   {"XYZ", 0, cStringBuilder::Compare::Binary, 0},
        {"a", 7, cStringBuilder::Compare::Binary, 0},    {"", 0, cStringBuilder::Compare::Binary, 0},
        {"abc", -5, cStringBuilder::Compare::Binary, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.find << " from " << c.start);
        // Binary compare is case-sensitive and Text is not. "cX" and "XYZ" are not found because
        // removed characters are not searched, an empty search gives 0, and a negative start
        // searches from the beginning.
        EXPECT_EQ(b.Find(QString::fromLatin1(c.find), c.start, c.compare), c.expected);
    }
}

TEST(StringBuilder, HeapMinimizeKeepsAtMostOneChunkSpare)
{
    cStringBuilder b;
    b.Append(QString(40000, u'a')); // five chunks
    ASSERT_EQ(b.Capacity(), 40960);
    b.HeapMinimize();
    // All five chunks are needed for 40000 characters, so nothing is freed.
    EXPECT_EQ(b.Capacity(), 40960);
    b.Remove(100, 39800);
    b.HeapMinimize();
    // With 200 characters left, one chunk is enough.
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.ToString(), QString(200, u'a'));
    b.Remove(0, 200);
    b.HeapMinimize();
    // Even empty contents keep one chunk.
    EXPECT_EQ(b.Capacity(), 8192);
}

TEST(StringBuilder, ChunkSizeMustBePositiveAndSizesMustFit)
{
    cStringBuilder b;
    EXPECT_EQ(b.setChunkSize(0), BuilderError::InvalidArgument);
    EXPECT_EQ(b.setChunkSize(-4), BuilderError::InvalidArgument);
    // 0x40000000 characters at two bytes each would reach 2^31 bytes, past the byte limit.
    EXPECT_EQ(b.setChunkSize(0x40000000), BuilderError::Overflow);
    EXPECT_EQ(b.ChunkSize(), 8192);
    ASSERT_EQ(b.setChunkSize(4), BuilderError::None);
    b.Append(QStringLiteral("abcde"));
    // With chunk size 4, five characters take two chunks, so capacity is 8.
    EXPECT_EQ(b.Capacity(), 8);

    // A chunk of half the byte limit cannot be taken twice: the second growth overflows and
    // leaves the buffer as it was.
    ASSERT_EQ(b.setChunkSize(0x3FFFFFFF), BuilderError::None);
    EXPECT_EQ(b.Append(QString(8, u'x')), BuilderError::Overflow);
    EXPECT_EQ(b.ToString(), QStringLiteral("abcde"));
    EXPECT_EQ(b.Capacity(), 8);
}
