#pragma once

#include <QColor>

namespace platform {

// Colours of the control properties are the platform's OLE_COLOR integers: 0x00BBGGRR for a
// plain colour, or 0x800000nn for system colour nn (taken from the application palette).
QColor colorFromOle(int oleColor);
int oleFromColor(const QColor &color);

} // namespace platform
