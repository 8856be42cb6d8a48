/*
 * Draws the office controls' pictures in code. Four private painters each draw one figure in
 * design coordinates that stay between 1 and 15. Each public function hands one painter and a
 * pixel size to gridPicture, which makes the pixmap. One figure serves several sizes: the card is
 * both the 16-pixel recipient icon and the 32-pixel sender picture, and the book is both the
 * 80-pixel address book picture and the 16-pixel root node. buttonFace alone is a plain one-pixel
 * fill.
 */
#include "OfficePictures.h"

#include "GridPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace OfficePictures {

namespace {

const QColor kInk(56, 88, 160);
const QColor kPaper(250, 250, 246);
const QColor kAccent(214, 82, 64);

void person(QPainter &p)
{
    p.setPen(QPen(kInk.darker(130), 0.8));
    p.setBrush(kInk.lighter(150));
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    QPainterPath body;
    body.moveTo(2, 15);
    // Both control points sit at y 9, so the shoulders peak at y 10.5 (0.25 × 15 + 0.75 × 9),
    // below the head's bottom at 7.5. closeSubpath adds the flat base along y 15.
    body.cubicTo(2, 9, 14, 9, 14, 15);
    body.closeSubpath();
    p.setBrush(kInk);
    p.drawPath(body);
}

void calendar(QPainter &p)
{
    p.setPen(QPen(kInk.darker(130), 0.8));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(kAccent);
    p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The grid is 3 rows by 4 columns of day squares. The last column spans 11.4 to 13.0 and the
    // last row 11.9 to 13.3, so every square stays inside the sheet, which ends at 14.5.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            p.drawRect(QRectF(3 + column * 2.8, 7.3 + row * 2.3, 1.6, 1.4));
    }
}

void card(QPainter &p)
{
    p.setPen(QPen(kInk.darker(130), 0.8));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1, 3, 14, 10), 1.5, 1.5);
    p.setBrush(kInk.lighter(150));
    p.drawEllipse(QRectF(3, 5, 4, 4));
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(8.5, 6), QPointF(13, 6));
    p.drawLine(QPointF(8.5, 8.5), QPointF(13, 8.5));
    p.drawLine(QPointF(3, 11), QPointF(13, 11));
}

void book(QPainter &p)
{
    p.setPen(QPen(kInk.darker(140), 0.8));
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 3.5, 7, 3));
    p.setPen(QPen(kAccent, 1.2));
    p.drawLine(QPointF(2.5, 12), QPointF(13.5, 12));
}

} // namespace

QPixmap senderIcon()
{
    return gridPicture(16, person);
}

QPixmap dateIcon()
{
    return gridPicture(16, calendar);
}

QPixmap recipientIcon()
{
    return gridPicture(16, card);
}

QPixmap senderPicture()
{
    return gridPicture(32, card);
}

QPixmap calendarPicture()
{
    return gridPicture(48, calendar);
}

QPixmap addressBookPicture()
{
    return gridPicture(80, book);
}

QPixmap rootNodeImage()
{
    return gridPicture(16, book);
}

QPixmap contactNodeImage()
{
    return gridPicture(16, person);
}

QPixmap buttonFace()
{
    QPixmap pixmap(1, 1);
    pixmap.fill(QColor(236, 243, 246));
    return pixmap;
}

} // namespace OfficePictures
