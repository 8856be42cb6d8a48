/*
 * Converts between twips and pixels through one scale, logical DPI over 1440. At 96 DPI one pixel
 * is 15 twips, so 1440 twips give 96 pixels.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double logicalDpi(Qt::Orientation orientation, const QWidget *context)
{
    if (context)
        return orientation == Qt::Horizontal ? context->logicalDpiX() : context->logicalDpiY();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return orientation == Qt::Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return 96.0;
}

} // namespace

int twipsToPixels(double twips, Qt::Orientation orientation, const QWidget *context)
{
    // std::lround rounds halves away from zero, so 7.5 twips at 96 DPI, which is half a pixel,
    // becomes 1.
    return int(std::lround(twips * logicalDpi(orientation, context) / kTwipsPerInch));
}

double pixelsToTwips(int pixels, Qt::Orientation orientation, const QWidget *context)
{
    return pixels * kTwipsPerInch / logicalDpi(orientation, context);
}

QRect twipsToPixels(const TwipsRect &rect, const QWidget *context)
{
    const int left = twipsToPixels(rect.left, Qt::Horizontal, context);
    const int top = twipsToPixels(rect.top, Qt::Vertical, context);
    // Right and bottom are converted from the summed edges. At 96 DPI, left 8 and width 8 twips
    // give left 1 and right 1, so a width of 0, where converting the width alone would give 1.
    const int right = twipsToPixels(rect.left + rect.width, Qt::Horizontal, context);
    const int bottom = twipsToPixels(rect.top + rect.height, Qt::Vertical, context);
    return QRect(left, top, right - left, bottom - top);
}

QSize twipsToPixels(double width, double height, const QWidget *context)
{
    return QSize(twipsToPixels(width, Qt::Horizontal, context), twipsToPixels(height, Qt::Vertical, context));
}

} // namespace platform
