/*
 * Checks the progress bar's Value property and its drawing. Values written by name are kept as
 * given, including ones outside 0..100, while the shown percent and the picture are held to that
 * range. Input that gives no finite number leaves the last value in place: text that is not a
 * number, NaN, infinity and a null variant. Activity mode is checked to animate on the bar's own
 * timer without changing Value.
 */
#include "KTProgressBar.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Renders a fresh bar at a fixed size, so two images are equal only when the drawn fill is the
// same.
QImage drawn(const QVariant &value)
{
    KTProgressBar bar;
    bar.resize(120, 17);
    bar.setValue(value);
    return bar.grab().toImage();
}

} // namespace

TEST(KTProgressBar, KeepsWhatTheCallersAddUpAndDrawsItHeldToTheBar)
{
    struct Step {
        const char *name;
        QVariant written; // an invalid variant: value read back plus `add`
        double add;
        double value;
        double shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The steps run in order on one bar, so each row depends on the value the row before left. For
    // example, 40 plus 12.5 gives 52.5, plus 12.25 gives 64.75, and plus 50 gives 114.75, which is
    // kept but shown as 100.
    const Step steps[] = {
        {"starts at 0", QVariant(0), 0, 0, 0},
        {"a whole number", QVariant(40), 0, 40, 40},
        {"a fractional step", QVariant(), 12.5, 52.5, 52.5},
        {"another one", QVariant(), 12.25, 64.75, 64.75},
        {"a running sum past 100", QVariant(), 50, 114.75, 100},
        {"100 at the end", QVariant(100), 0, 100, 100},
        {"above 100", QVariant(250), 0, 250, 100},
        {"below 0", QVariant(-5), 0, -5, 0},
        {"text that is a number", QVariant(QStringLiteral("33.5")), 0, 33.5, 33.5},
        {"text that is not", QVariant(QStringLiteral("half")), 0, 33.5, 33.5},
        {"NaN (0 of 0 bytes)", QVariant(nan), 0, 33.5, 33.5},
        {"infinity (bytes of 0)", QVariant(infinity), 0, 33.5, 33.5},
        {"no value at all", QVariant::fromValue(nullptr), 0, 33.5, 33.5},
        {"an int64 share", QVariant(qint64(75)), 0, 75, 75},
    };
    KTProgressBar bar;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Late-bound, as the windows reach it.
        const QVariant written
            = step.written.isValid() ? step.written : QVariant(bar.property("Value").toDouble() + step.add);
        bar.setProperty("Value", written);
        const QVariant read = bar.property("Value");
        EXPECT_EQ(read.toDouble(), step.value);
        // No rejected input, NaN included, may become the stored value.
        EXPECT_FALSE(std::isnan(read.toDouble()));
        EXPECT_EQ(bar.shownPercent(), step.shown);
    }
}

TEST(KTProgressBar, DrawsValuesOutsideItsRangeAtTheEnds)
{
    const QImage empty = drawn(0);
    const QImage half = drawn(50);
    const QImage full = drawn(100);
    EXPECT_NE(empty, half);
    EXPECT_NE(half, full);
    EXPECT_EQ(drawn(-20), empty);
    EXPECT_EQ(drawn(180), full);
    // NaN draws the same picture as an empty bar.
    EXPECT_EQ(drawn(std::numeric_limits<double>::quiet_NaN()), empty);
}

TEST(KTProgressBar, ActivityRunsABlockToAndFroAndLeavesTheValueAlone)
{
    KTProgressBar bar;
    bar.resize(120, 17);
    bar.setValue(30);
    const QImage atValue = bar.grab().toImage();
    bar.setActivity(true);
    EXPECT_TRUE(bar.showsActivity());
    const QImage first = bar.grab().toImage();
    EXPECT_NE(first, atValue);
    // The block moves with time, on the bar's own timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.grab().toImage() != first; }, 2000));
    EXPECT_EQ(bar.Value().toDouble(), 30);
    bar.setActivity(false);
    EXPECT_FALSE(bar.showsActivity());
    // Once activity ends, the bar draws exactly what it drew at 30 before, so activity left no
    // trace.
    EXPECT_EQ(bar.grab().toImage(), atValue);
}
