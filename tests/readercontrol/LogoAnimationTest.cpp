/*
 * Checks the timing LogoAnimation gives its timer: each tick may carry a frame and may carry a new
 * interval, and the test keeps the last interval it was given. The first cycle shows frames 1 to
 * 14 at 25 ms, one frameless tick sets the counter to -1 and a 1000 ms rest, and every later cycle
 * shows frames 0 to 14 before resting again.
 */
#include "LogoAnimation.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(LogoAnimation, ShowsFifteenFramesThenRestsForASecond)
{
    LogoAnimation animation;
    std::chrono::milliseconds interval = LogoAnimation::FrameInterval;
    auto run = [&](int ticks) {
        std::vector<int> frames;
        for (int i = 0; i < ticks; ++i) {
            const LogoAnimation::Tick tick = animation.tick();
            if (tick.interval)
                interval = *tick.interval;
            // A tick with no frame is recorded as -1 so the resting tick shows in the sequence.
            frames.push_back(tick.frame.value_or(-1));
        }
        return frames;
    };

    // The first cycle starts at frame 1: frame 0 is the design picture.
    EXPECT_EQ(run(14), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(interval, 25ms);
    EXPECT_EQ(run(1), std::vector<int>{-1});
    EXPECT_EQ(animation.counter(), -1);
    EXPECT_EQ(interval, 1000ms);
    // Later cycles show all fifteen, 25 ms apart again.
    EXPECT_EQ(run(15), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(interval, 25ms);
    EXPECT_EQ(run(1), std::vector<int>{-1});
    EXPECT_EQ(interval, 1000ms);
}

} // namespace
