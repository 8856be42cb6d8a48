/*
 * Tests the control's cStringBuilder, a text buffer edited by UTF-16 index whose capacity is
 * counted in bytes and grows in mebibyte steps. Edits at an index outside the text change nothing
 * rather than failing, and StringLength always matches the text's size. The static grownCapacity
 * gives the capacity for a needed byte count, or none once the result would not fit in 32 bits.
 */
#include "ControlStringBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
// The reader's own cStringBuilder is in the global scope; this is the control's.
using Buffer = readercontrol::cStringBuilder;

namespace {

// Bytes in a mebibyte. At two bytes per UTF-16 unit, MiB / 2 characters fill exactly MiB bytes.
constexpr std::int32_t MiB = 1024 * 1024;

struct EditCase {
    const char *what;
    std::function<void(Buffer &)> edit;
    QString expected;
};

TEST(ControlStringBuilder, EditsByCharacterIndexAndIgnoresIndexesOutOfRange)
{
    // Every case starts from "abc". Index 3, the end, still appends for Insert and Overwrite, but
    // Remove at 3 and any index past 3 do nothing.
    const EditCase cases[] = {
        {"nothing", [](Buffer &) {}, u"abc"_s},
        {"insert at the end appends", [](Buffer &b) { b.Insert(3, u"d"_s); }, u"abcd"_s},
        {"insert at the start", [](Buffer &b) { b.Insert(0, u"xy"_s); }, u"xyabc"_s},
        {"insert in the middle", [](Buffer &b) { b.Insert(1, u"é€"_s); }, u"aé€bc"_s},
        {"insert past the end", [](Buffer &b) { b.Insert(5, u"x"_s); }, u"abc"_s},
        {"insert before the start", [](Buffer &b) { b.Insert(-1, u"x"_s); }, u"abc"_s},
        {"remove with no length takes the rest", [](Buffer &b) { b.Remove(1, 0); }, u"a"_s},
        {"remove past the end takes the rest", [](Buffer &b) { b.Remove(1, 99); }, u"a"_s},
        {"remove one", [](Buffer &b) { b.Remove(1, 1); }, u"ac"_s},
        {"remove at the end", [](Buffer &b) { b.Remove(3, 1); }, u"abc"_s},
        {"remove with a negative length", [](Buffer &b) { b.Remove(0, -1); }, u"abc"_s},
        {"overwrite past the end", [](Buffer &b) { b.Overwrite(2, u"xyz"_s); }, u"abxyz"_s},
        {"overwrite inside", [](Buffer &b) { b.Overwrite(0, u"X"_s); }, u"Xbc"_s},
        {"overwrite at the end appends", [](Buffer &b) { b.Overwrite(3, u"d"_s); }, u"abcd"_s},
        {"overwrite beyond the end", [](Buffer &b) { b.Overwrite(4, u"d"_s); }, u"abc"_s},
        {"new text", [](Buffer &b) { b.setStringData(u"new"_s); }, u"new"_s},
        {"cleared", [](Buffer &b) { b.Clear(); }, QString()},
        {"surrogate pairs count as two", [](Buffer &b) { b.Overwrite(1, u"😀"_s); }, u"a😀"_s},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        Buffer buffer;
        ASSERT_EQ(buffer.setStringData(u"abc"_s), BuilderError::None);
        EXPECT_EQ(buffer.StringLength(), 3);
        c.edit(buffer);
        EXPECT_EQ(buffer.StringData(), c.expected);
        EXPECT_EQ(buffer.StringLength(), c.expected.size());
        // What is freed is zeroed: text added again reads back alone.
        buffer.Append(u"!"_s);
        EXPECT_EQ(buffer.StringData(), c.expected + u'!');
    }
}

TEST(ControlStringBuilder, GrowsByWholeMebibytesAndShrinksBackWhenCleared)
{
    Buffer buffer;
    EXPECT_EQ(buffer.capacityBytes(), MiB);
    const QString one = u"x"_s;
    // MiB / 2 one-character appends fill the first mebibyte exactly; the next append needs two
    // more bytes and grows the capacity by one step.
    for (int i = 0; i < MiB / 2; ++i)
        buffer.Append(one);
    EXPECT_EQ(buffer.capacityBytes(), MiB);
    buffer.Append(one);
    EXPECT_EQ(buffer.capacityBytes(), 2 * MiB);
    EXPECT_EQ(buffer.StringLength(), MiB / 2 + 1);
    EXPECT_EQ(buffer.StringData().count(u'x'), MiB / 2 + 1);

    buffer.Clear();
    // Clear returns the capacity to the starting mebibyte as well as emptying the text.
    EXPECT_EQ(buffer.capacityBytes(), MiB);
    EXPECT_EQ(buffer.StringLength(), 0);

    buffer.Append(QString(3 * MiB, u'y')); // 6 MiB of text at once
    EXPECT_EQ(buffer.capacityBytes(), 7 * MiB);
    buffer.Overwrite(3 * MiB, QString(MiB, u'z')); // ends at 8 MiB: 7 + 1 step
    EXPECT_EQ(buffer.capacityBytes(), 8 * MiB);
    EXPECT_EQ(buffer.StringLength(), 4 * MiB);
}

TEST(ControlStringBuilder, GrowthRuleStopsAtThirtyTwoBits)
{
    struct Case {
        std::int32_t capacity;
        std::int64_t needed;
        std::optional<std::int32_t> expected;
    };
    // Capacities and needs are in bytes. A need equal to the capacity causes no growth. 2047 MiB
    // still fits in int32, but 2048 MiB is 2^31 and gives no value, as does 2^40.
    const Case cases[] = {
        {MiB, MiB, MiB},
        {MiB, MiB + 2, 2 * MiB},
        {3 * MiB, 3 * MiB + 2, 4 * MiB},
        {MiB, 5 * MiB + MiB / 2, 6 * MiB},
        {3 * MiB, 5 * MiB + MiB / 2, 5 * MiB + MiB / 2}, // one step falls short of it
        {2000 * MiB, 2047 * MiB, 2047 * MiB},
        {2000 * MiB, std::int64_t(2048) * MiB, std::nullopt},
        {MiB, std::int64_t(1) << 40, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " for " << c.needed);
        EXPECT_EQ(Buffer::grownCapacity(c.capacity, c.needed), c.expected);
    }
}

} // namespace
