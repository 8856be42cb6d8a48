#pragma once

#include <Qt>

namespace platform {

// Qt's mouse buttons and keyboard modifiers as the bit sets controls pass with their mouse
// events: left 1, right 2, middle 4; shift 1, control 2, alt 4.
short mouseButtonBits(Qt::MouseButtons buttons);
short shiftBits(Qt::KeyboardModifiers modifiers);

} // namespace platform
