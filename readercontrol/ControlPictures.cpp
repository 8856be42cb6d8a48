/*
 * Paints the control's pictures with QPainter at run time. drawSheet draws a form sheet with a
 * folded corner into any box. frame puts that sheet inside a ring of marks with one mark lit, and
 * loadingFrames makes one such frame per LogoAnimation::FrameCount step. productIcon draws a
 * smaller sheet on a rounded square with a tick across it.
 */
#include "ControlPictures.h"

#include "LogoAnimation.h"
#include "Skin.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace ControlPictures {

namespace {

constexpr int kFrameSize = 128;

// A sheet with a folded corner and a few lines of text.
void drawSheet(QPainter &painter, const QRectF &box)
{
    // The fold is 28% of the box width, so a 34-wide box gets a 9.52-pixel corner; its triangle is
    // filled in the body colour over the white sheet.
    const qreal fold = box.width() * 0.28;
    QPainterPath sheet;
    sheet.moveTo(box.topLeft());
    sheet.lineTo(box.right() - fold, box.top());
    sheet.lineTo(box.right(), box.top() + fold);
    sheet.lineTo(box.bottomRight());
    sheet.lineTo(box.bottomLeft());
    sheet.closeSubpath();
    painter.setPen(QPen(Skin::bandColour().darker(115), box.width() / 24));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    painter.setBrush(Skin::bodyColour());
    painter.drawPolygon(
        QPolygonF({QPointF(box.right() - fold, box.top()), QPointF(box.right() - fold, box.top() + fold),
                   QPointF(box.right(), box.top() + fold)}));
    painter.setPen(QPen(Skin::bandColour(), box.width() / 16, Qt::SolidLine, Qt::RoundCap));
    const qreal left = box.left() + box.width() * 0.2;
    for (int line = 0; line < 4; ++line) {
        // The lines fall at 38, 52, 66 and 80% of the height. The last one stops 45% of the width
        // short of the right edge, the others 20%.
        const qreal y = box.top() + box.height() * (0.38 + 0.14 * line);
        const qreal right = box.right() - box.width() * (line == 3 ? 0.45 : 0.2);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
}

QPixmap frame(int lit)
{
    QPixmap pixmap(kFrameSize, kFrameSize);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything sits high in the frame: the status box lies over the image's foot.
    const QPointF centre(kFrameSize / 2.0, 54);
    // The sheet's 34 by 46 box runs from 47, 31 to 81, 77, well inside the marks' ring of radius
    // 40 around 64, 54.
    drawSheet(painter, QRectF(centre.x() - 17, centre.y() - 23, 34, 46));

    const int marks = LogoAnimation::FrameCount;
    for (int i = 0; i < marks; ++i) {
        // Clockwise from the top; the marks behind the lit one fade out like a trail.
        const double angle = 2 * std::numbers::pi * i / marks - std::numbers::pi / 2;
        // behind counts how many places mark i trails the lit mark. With lit 2, mark 0 is 2 behind
        // and gets alpha 0.7 - 0.24 = 0.46; from 5 behind on, the alpha stays at its 0.12 floor.
        const int behind = (lit - i + marks) % marks;
        QColor colour = Skin::bandColour();
        colour.setAlphaF(behind == 0 ? 1.0 : std::max(0.12, 0.7 - 0.12 * behind));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 40;
        const qreal radius = behind == 0 ? 6.5 : 4.5;
        painter.drawEllipse(at, radius, radius);
    }
    return pixmap;
}

} // namespace

QList<QPixmap> loadingFrames()
{
    QList<QPixmap> frames;
    for (int i = 0; i < LogoAnimation::FrameCount; ++i)
        frames << frame(i);
    return frames;
}

QPixmap productIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Skin::bandColour());
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    drawSheet(painter, QRectF(13, 8, 22, 30));
    // The page's mark: a tick across the sheet's foot.
    painter.setPen(QPen(QColor(250, 200, 60), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(18, 37), QPointF(24, 42), QPointF(38, 28)}));
    return pixmap;
}

} // namespace ControlPictures
