#pragma once

#include "Twips.h"

#include <QRect>

// A design rectangle in twips as pixels for the widget's screen; each edge is converted on its
// own, so rectangles that meet in twips meet in pixels.
inline QRect twipsRect(const QWidget *context, double left, double top, double width, double height)
{
    const int x = platform::twipsToPixels(left, Qt::Horizontal, context);
    const int y = platform::twipsToPixels(top, Qt::Vertical, context);
    return QRect(x, y, platform::twipsToPixels(left + width, Qt::Horizontal, context) - x,
                 platform::twipsToPixels(top + height, Qt::Vertical, context) - y);
}
