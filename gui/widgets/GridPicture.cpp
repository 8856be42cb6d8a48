/*
 * Clears a square pixmap to transparent and scales the painter by size/16, so at 32 pixels every
 * grid unit spans two.
 */
#include "GridPicture.h"

#include <QPainter>

QPixmap gridPicture(int size, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}
