#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

// The loading animation's clock: each tick shows the next of 15 frames, 25 ms apart, then the
// last frame rests for a further second before the next cycle starts again from frame 0. The
// first cycle starts from frame 1, since frame 0 is already shown. Stopping the timer does not
// reset the count: a later start goes on where it stopped.
class LogoAnimation {
public:
    static constexpr int FrameCount = 15;
    static constexpr std::chrono::milliseconds FrameInterval{25};
    static constexpr std::chrono::milliseconds PauseInterval{1000};

    struct Tick {
        std::optional<int> frame; // the frame to show now
        std::optional<std::chrono::milliseconds> interval; // the timer's new interval
    };

    Tick tick();
    // The frame shown last; -1 during the pause between cycles.
    qint16 counter() const { return m_counter; }

private:
    qint16 m_counter = 0;
};
