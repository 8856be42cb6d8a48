/*
 * Draws the main window's small pictures with QPainter at run time, so they take their colours
 * from the shared skin. Each 16 x 16 picture starts from a transparent pixmap and is painted
 * antialiased, while the tab backgrounds come straight from the skin's vertical gradient.
 */
#include "ReaderPictures.h"

#include "Skin.h"

#include <QPainter>
#include <QPainterPath>

namespace ReaderPictures {

namespace {

// A fully transparent pixmap, so whatever a picture leaves unpainted shows what lies behind it.
QPixmap blank(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap productLogo()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(250, 200, 60));
    // The half-pixel offsets put the one-pixel white outline on pixel centres, which keeps it
    // sharp under antialiasing: the sheet spans x 1.5 to 13.5 and y 0.5 to 15.5.
    painter.drawRoundedRect(QRectF(1.5, 0.5, 12, 15), 2, 2);
    painter.setPen(QPen(Skin::bandColour().darker(120), 1.2));
    for (qreal y : {4.5, 7.5, 10.5})
        painter.drawLine(QPointF(4, y), QPointF(11, y));
    painter.setPen(QPen(QColor(190, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 14), QPointF(15, 8));
    return pixmap;
}

QPixmap tabSelected()
{
    return Skin::verticalGradient(Skin::bodyColour().lighter(104), Qt::white);
}

QPixmap tabNotSelected()
{
    return Skin::verticalGradient(Skin::bodyColour(), Skin::bodyColour().darker(112));
}

// An index outside 0 to 4 falls to the default case and returns the blank transparent pixmap.
QPixmap toolbarIcon(int index)
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Skin::bandColour().darker(120);
    switch (index) {
    case 0: // a clock
        painter.setPen(QPen(ink, 1.4));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.drawLine(QPointF(8, 8), QPointF(8, 4));
        painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case 1: // three books
        painter.setPen(QPen(ink, 1));
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(QColor::fromHsv(210 + 40 * i, 140, 220));
            // The books step right by 4 from x 2.5; the middle one (i = 1) starts 2 lower and is 2
            // shorter (y 4.5, height 9), so all three end at y 13.5.
            painter.drawRect(QRectF(2.5 + 4 * i, 2.5 + (i == 1 ? 2 : 0), 3, 11 - (i == 1 ? 2 : 0)));
        }
        break;
    case 2: { // a globe
        painter.setPen(QPen(ink, 1.2));
        painter.setBrush(QColor(170, 210, 250));
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(5, 1.5, 6, 13));
        painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        break;
    }
    case 3: { // a round arrow
        painter.setPen(QPen(QColor(40, 140, 60), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt takes arc angles in sixteenths of a degree: the arc starts at 60 degrees and sweeps
        // 280 anticlockwise, leaving an 80 degree gap between 340 and 60 degrees, at the upper
        // right where the arrowhead polygon sits.
        painter.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 140, 60));
        painter.drawPolygon(QPolygonF({QPointF(9, 0), QPointF(14, 3.5), QPointF(9, 6.5)}));
        break;
    }
    case 4: // a question mark
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Skin::bandColour());
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        painter.setPen(Qt::white);
        painter.setFont(Skin::font(8, true));
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default:
        break;
    }
    return pixmap;
}

} // namespace ReaderPictures
