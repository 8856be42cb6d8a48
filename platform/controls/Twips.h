#pragma once

#include <Qt>

class QWidget;

namespace platform {

// Positions and sizes of form controls are given in twips, 1440 to the inch. This is the one
// conversion to and from pixels, at the logical DPI of the widget's screen (the primary screen
// when no widget is given, 96 when there is no screen at all).
int twipsToPixels(double twips, Qt::Orientation orientation, const QWidget *context = nullptr);
double pixelsToTwips(int pixels, Qt::Orientation orientation, const QWidget *context = nullptr);

} // namespace platform
