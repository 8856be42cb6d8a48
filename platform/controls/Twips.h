#pragma once

#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace platform {

// Positions and sizes of form controls are given in twips, 1440 to the inch. This is the one
// conversion to and from pixels, at the logical DPI of the widget's screen (the primary screen
// when no widget is given, 96 when there is no screen at all).
int twipsToPixels(double twips, Qt::Orientation orientation, const QWidget *context = nullptr);
double pixelsToTwips(int pixels, Qt::Orientation orientation, const QWidget *context = nullptr);

// A design position and size in twips: window chrome is laid out in these, like form controls.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The rectangle in pixels. Each edge is converted on its own, so rectangles that meet in twips
// meet in pixels too, at any DPI.
QRect twipsToPixels(const TwipsRect &rect, const QWidget *context = nullptr);
QSize twipsToPixels(double width, double height, const QWidget *context = nullptr);

} // namespace platform
