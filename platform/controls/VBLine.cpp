/*
 * Keeps both ends in twips for the control standing at m_placed, and refits the control around
 * them, with room for the pen, after each change; painting draws relative to that box.
 */
#include "VBLine.h"

#include "Twips.h"

#include <QPainter>
#include <QRect>

#include <algorithm>

VBLine::VBLine(QWidget *parent) : VBGraphic(parent)
{
    fit();
}

QPointF VBLine::end(int which) const
{
    // Pixels moved since the ends were fixed, added after conversion to twips on each axis.
    const QPoint moved = pos() - m_placed;
    return m_ends[size_t(which)]
        + QPointF(platform::pixelsToTwips(moved.x(), Qt::Horizontal, this),
                  platform::pixelsToTwips(moved.y(), Qt::Vertical, this));
}

void VBLine::setEnd(int which, Qt::Orientation axis, double twips)
{
    // Where the control was moved to becomes where the line is, before one end changes.
    m_ends = {end(0), end(1)};
    m_placed = pos();
    QPointF &point = m_ends[size_t(which)];
    (axis == Qt::Horizontal ? point.rx() : point.ry()) = twips;
    fit();
}

QPoint VBLine::endPixels(int which) const
{
    const QPointF &point = m_ends[size_t(which)];
    return {platform::twipsToPixels(point.x(), Qt::Horizontal, this),
            platform::twipsToPixels(point.y(), Qt::Vertical, this)};
}

void VBLine::fit()
{
    const QPoint a = endPixels(0);
    const QPoint b = endPixels(1);
    // Half the pen plus a pixel: a width of 5 gives 3 on each side, so the pen is not clipped at
    // the ends.
    const int margin = BorderWidth() / 2 + 1;
    const QRect box = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
                          .adjusted(-margin, -margin, margin, margin);
    m_fitting = true;
    setGeometry(box);
    m_fitting = false;
    m_placed = box.topLeft();
    update();
}

void VBLine::resizeEvent(QResizeEvent *event)
{
    VBControl::resizeEvent(event);
    // Any other size is dropped: the ends stay where they are and the box is refitted.
    if (!m_fitting) {
        m_ends = {end(0), end(1)};
        m_placed = pos();
        fit();
    }
}

void VBLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(platform::colorFromOle(BorderColor()), BorderWidth()));
    // Subtracting m_placed turns positions in the container into the control's own.
    painter.drawLine(endPixels(0) - m_placed, endPixels(1) - m_placed);
}
