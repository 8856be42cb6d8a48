/*
 * Steps the frame counter one tick at a time, and sets a new timer interval only on entering or
 * leaving the pause.
 */
#include "LogoAnimation.h"

LogoAnimation::Tick LogoAnimation::tick()
{
    Tick tick;
    const qint16 before = m_counter;
    ++m_counter;
    // E.g. after frame 14 the counter goes to 15, becomes -1 and sets the 1000 ms pause with no
    // frame; the next tick shows frame 0 at 25 ms.
    if (before == -1)
        tick.interval = FrameInterval;
    if (m_counter != FrameCount) {
        tick.frame = m_counter;
    } else {
        m_counter = -1;
        tick.interval = PauseInterval;
    }
    return tick;
}
