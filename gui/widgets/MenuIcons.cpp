/*
 * Paints 16 by 16 menu icons on demand: icon() picks a drawing function by number, each drawing on
 * a transparent antialiased pixmap, and imageList() collects them all in number order. The
 * document icons share drawPage for the folded sheet, and two of them share drawLines for the text
 * rows.
 */
#include "MenuIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace MenuIcons {

namespace {

// Shared outline colour of the clock and the information mark.
const QColor kInk(40, 62, 96);

// A sheet of paper with its top right corner folded, the ground of the document icons.
void drawPage(QPainter &painter)
{
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10, 0.5);
    sheet.lineTo(13.5, 4);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(110, 120, 135), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    painter.setBrush(QColor(215, 220, 228));
    // The fold is a triangle in the corner the sheet's path cuts off, drawn with the sheet's grey
    // outline still set.
    painter.drawPolygon(QPolygonF({QPointF(10, 0.5), QPointF(10, 4), QPointF(13.5, 4)}));
}

void drawLines(QPainter &painter, qreal left, const QList<QColor> &colours)
{
    // Rows start at y 6.5, 2 units apart, each ending at x 11.5; four colours give rows at 6.5,
    // 8.5, 10.5 and 12.5.
    qreal y = 6.5;
    for (const QColor &colour : colours) {
        painter.setPen(QPen(colour, 1));
        painter.drawLine(QPointF(left, y), QPointF(11.5, y));
        y += 2;
    }
}

void drawHistory(QPainter &painter)
{
    // A clock with an arrow running back round it.
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(QColor(255, 250, 230));
    painter.drawEllipse(QRectF(2.5, 2.5, 12, 12));
    painter.drawLine(QPointF(8.5, 8.5), QPointF(8.5, 5));
    painter.drawLine(QPointF(8.5, 8.5), QPointF(11, 10));
    painter.setPen(QPen(QColor(30, 130, 70), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles counter-clockwise from three o'clock in sixteenths of a degree, so this arc
    // runs from 100 to 170 degrees over the clock's upper left; the green triangle at its left end
    // is the arrowhead.
    painter.drawArc(QRectF(0.8, 0.8, 15.4, 15.4), 100 * 16, 70 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 130, 70));
    painter.drawPolygon(QPolygonF({QPointF(0, 5), QPointF(4.5, 5.5), QPointF(1.5, 9)}));
}

void drawFavorites(QPainter &painter)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart starting
        // straight up, giving five tips: i = 0 is (8, 1) and i = 1 is about (9.88, 5.91).
        const double radius = i % 2 == 0 ? 7.5 : 3.2;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
    }
    painter.setPen(QPen(QColor(170, 110, 0), 1));
    painter.setBrush(QColor(255, 200, 40));
    painter.drawPolygon(star);
}

void drawDetails(QPainter &painter)
{
    // A round information mark: a dot over a bar.
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(QColor(60, 120, 200));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6.8, 3, 2.4, 2.4));
    painter.drawRoundedRect(QRectF(6.9, 6.5, 2.2, 6.5), 0.8, 0.8);
}

void drawWordAction(QPainter &painter)
{
    drawPage(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 90, 170));
    painter.drawRect(QRectF(3, 1, 2, 14));
    const QColor grey(120, 130, 145);
    drawLines(painter, 6.5, {grey, grey, grey, grey});
}

void drawRtfAction(QPainter &painter)
{
    drawPage(painter);
    drawLines(painter, 4.5, {QColor(200, 40, 40), QColor(30, 140, 60), QColor(40, 90, 200), QColor(200, 140, 20)});
}

void drawDatabaseAction(QPainter &painter)
{
    // A drum of records: a cylinder with two bands.
    const QColor body(60, 150, 140);
    painter.setPen(QPen(body.darker(160), 1));
    painter.setBrush(body);
    QPainterPath drum;
    drum.moveTo(2.5, 3.5);
    drum.lineTo(2.5, 12.5);
    // QPainterPath angles are in whole degrees: the 180-degree sweep from the left passes the
    // bottom to the right side, giving the drum its round base.
    drum.arcTo(QRectF(2.5, 10.5, 11, 4), 180, 180);
    drum.lineTo(13.5, 3.5);
    drum.closeSubpath();
    painter.drawPath(drum);
    painter.setBrush(body.lighter(150));
    painter.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(2.5, 5, 11, 4), 180 * 16, 180 * 16);
    painter.drawArc(QRectF(2.5, 8, 11, 4), 180 * 16, 180 * 16);
}

void drawCustomAction(QPainter &painter)
{
    // A cog: eight teeth round a wheel with a hole.
    const QColor steel(110, 120, 135);
    painter.setPen(Qt::NoPen);
    painter.setBrush(steel);
    for (int i = 0; i < 8; ++i) {
        painter.save();
        painter.translate(8, 8);
        painter.rotate(i * 45.0);
        // Each tooth runs from 3.5 to 7.5 units out from the centre; eight turns of 45 degrees set
        // the teeth round the 5.5-unit wheel drawn next, which covers their inner ends.
        painter.drawRect(QRectF(-1.5, -7.5, 3, 4));
        painter.restore();
    }
    painter.setPen(QPen(steel.darker(140), 1));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6, 6, 4, 4));
}

} // namespace

QPixmap icon(int number)
{
    // A number outside 0 to Count − 1 gives a null pixmap before any cast to Number.
    if (number < 0 || number >= Count)
        return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (Number(number)) {
    case History:
        drawHistory(painter);
        break;
    case Favorites:
        drawFavorites(painter);
        break;
    case Details:
        drawDetails(painter);
        break;
    case WordAction:
        drawWordAction(painter);
        break;
    case RtfAction:
        drawRtfAction(painter);
        break;
    case DatabaseAction:
        drawDatabaseAction(painter);
        break;
    case Page:
        drawPage(painter);
        break;
    case CustomAction:
        drawCustomAction(painter);
        break;
    }
    return pixmap;
}

QList<QPixmap> imageList()
{
    QList<QPixmap> images;
    // Each list index equals its icon number, since every number from 0 up is appended in order.
    for (int number = 0; number < Count; ++number)
        images.append(icon(number));
    return images;
}

} // namespace MenuIcons
