/*
 * Draws the library window's pictures with QPainter, each one through gridPicture at the pixel
 * size its caller picks. Small private helpers draw the shared shapes, such as the folder, page,
 * star, arrows, cross, help mark and user. Several of them take their outline or fill from the
 * skin's band colour, so those pictures follow the skin. The public functions put these shapes
 * together into the tree's list, the tip line's list, the command and button pictures, the logo
 * and the hint bulb. All shape coordinates lie between 0 and 16 on both axes, the 32 and 48 pixel
 * pictures included.
 */
#include "LibraryPictures.h"

#include "GridPicture.h"
#include "Skin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Stackwell::LibraryPictures {

namespace {

QColor ink()
{
    // darker(120) divides the band colour's value by 1.2; page, shortcut box, download bar and
    // user all draw their outline with this one colour.
    return Skin::bandColour().darker(120);
}

// The back is a tabbed outline from x 1 to 15, filled one step darker than colour. A closed folder
// covers it with a flat front from y 6. An open one draws a front whose top edge runs from x 3 to
// 16, past the back's right side, so the front looks tipped forward.
void folder(QPainter &painter, bool open, const QColor &colour)
{
    painter.setPen(QPen(colour.darker(150), 0.8));
    painter.setBrush(colour.darker(110));
    QPainterPath back;
    back.moveTo(1, 3);
    back.lineTo(6, 3);
    back.lineTo(7.5, 4.5);
    back.lineTo(15, 4.5);
    back.lineTo(15, 13.5);
    back.lineTo(1, 13.5);
    back.closeSubpath();
    painter.drawPath(back);
    painter.setBrush(colour);
    if (open)
        painter.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(16, 7), QPointF(14, 13.5), QPointF(1, 13.5)}));
    else
        painter.drawRect(QRectF(1, 6, 14, 7.5));
}

void page(QPainter &painter, const QColor &lines)
{
    painter.setPen(QPen(ink(), 0.8));
    painter.setBrush(Qt::white);
    // The outline cuts the top right corner from (10, 1) to (13, 4), and the polyline draws the
    // fold there. The four lines at y 6.5, 8.5, 10.5 and 12.5 are drawn in the caller's colour.
    QPainterPath sheet;
    sheet.moveTo(3, 1);
    sheet.lineTo(10, 1);
    sheet.lineTo(13, 4);
    sheet.lineTo(13, 15);
    sheet.lineTo(3, 15);
    sheet.closeSubpath();
    painter.drawPath(sheet);
    painter.drawPolyline(QPolygonF({QPointF(10, 1), QPointF(10, 4), QPointF(13, 4)}));
    painter.setPen(QPen(lines, 1));
    for (qreal y : {6.5, 8.5, 10.5, 12.5})
        painter.drawLine(QPointF(5, y), QPointF(11, y));
}

// A publisher's folder: the folder in the publisher's colour with its initial on it.
void publisherFolder(QPainter &painter, const QColor &colour, QChar initial)
{
    folder(painter, false, colour);
    painter.setPen(Qt::white);
    // setPixelSize replaces the point size asked of Skin::font, so the letter is 7 units tall. It
    // is centred in the same rectangle as the closed folder's front.
    QFont font = Skin::font(6, true);
    font.setPixelSize(7);
    painter.setFont(font);
    painter.drawText(QRectF(1, 6, 14, 7.5), Qt::AlignCenter, QString(initial));
}

void star(QPainter &painter)
{
    QPolygonF points;
    // Ten points, 36 degrees apart and starting straight up, alternate between radius 7 (tips) and
    // 3 (notches). y is subtracted because screen y grows downward. For example, point 0 is (8 +
    // 0, 8.5 - 7) = (8, 1.5), the top tip.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? 3 : 7;
        const qreal angle = M_PI / 2 + i * M_PI / 5;
        points << QPointF(8 + radius * std::cos(angle), 8.5 - radius * std::sin(angle));
    }
    painter.setPen(QPen(QColor(190, 120, 0), 0.8));
    painter.setBrush(QColor(255, 200, 40));
    painter.drawPolygon(points);
}

void runArrow(QPainter &painter)
{
    painter.setPen(QPen(QColor(20, 110, 40), 0.8));
    painter.setBrush(QColor(60, 170, 80));
    painter.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}));
}

void shortcutArrow(QPainter &painter)
{
    painter.setPen(QPen(ink(), 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 1.5, 13, 13));
    painter.setPen(QPen(QColor(30, 90, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A diagonal from (5, 11) to (11, 5) and a corner through (6.5, 5), (11, 5) and (11, 9.5) make
    // an arrow pointing up and right inside the white box.
    painter.drawLine(QPointF(5, 11), QPointF(11, 5));
    painter.drawPolyline(QPolygonF({QPointF(6.5, 5), QPointF(11, 5), QPointF(11, 9.5)}));
}

void deleteCross(QPainter &painter)
{
    painter.setPen(QPen(QColor(200, 40, 30), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void helpMark(QPainter &painter)
{
    painter.setPen(QPen(Qt::white, 0.8));
    painter.setBrush(Skin::bandColour());
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(Qt::white);
    QFont font = Skin::font(8, true);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

void user(QPainter &painter)
{
    painter.setPen(QPen(ink(), 0.8));
    painter.setBrush(QColor(250, 210, 170));
    painter.drawEllipse(QRectF(5, 1.5, 6, 6));
    painter.setBrush(Skin::bandColour().lighter(140));
    painter.drawRoundedRect(QRectF(2.5, 8.5, 11, 7), 3, 3);
}

} // namespace

QList<QPixmap> treePictures()
{
    // The tree model reads picture number n from position n - 1 of this list, so each entry's
    // place here fixes its number. The entries are the closed folder, open folder, page, two
    // publisher folders, a grey page with a circle, a plain grey page and the star.
    const QColor folderColour(245, 200, 90);
    return {
        gridPicture(16, [&](QPainter &p) { folder(p, false, folderColour); }),
        gridPicture(16, [&](QPainter &p) { folder(p, true, folderColour); }),
        gridPicture(16, [](QPainter &p) { page(p, Skin::bandColour().lighter(130)); }),
        gridPicture(16, [](QPainter &p) { publisherFolder(p, QColor(140, 60, 150), u'T'); }),
        gridPicture(16, [](QPainter &p) { publisherFolder(p, QColor(40, 130, 120), u'D'); }),
        gridPicture(16,
                    [](QPainter &p) {
                        // The circle is centred at (11, 11), where both short lines start, over
                        // the lower right of the grey page.
                        page(p, QColor(200, 200, 200));
                        p.setPen(QPen(QColor(200, 120, 0), 1.2));
                        p.setBrush(QColor(255, 240, 200));
                        p.drawEllipse(QRectF(7, 7, 8, 8));
                        p.drawLine(QPointF(11, 11), QPointF(11, 8.5));
                        p.drawLine(QPointF(11, 11), QPointF(13, 12));
                    }),
        gridPicture(16, [](QPainter &p) { page(p, QColor(200, 200, 200)); }),
        gridPicture(16, [](QPainter &p) { star(p); }),
    };
}

QPixmap productLogo()
{
    return gridPicture(48, [](QPainter &painter) {
        // A stack of three books with a well's arch over it.
        const QColor covers[] = {QColor(190, 50, 40), QColor(40, 120, 70), Skin::bandColour()};
        // Each book sits 3 units above the one before (top 11, 8 and 5 for i = 0, 1 and 2). The
        // middle book shifts right by 1 through i % 2, and a short line near each book's right end
        // is drawn on its cover.
        for (int i = 0; i < 3; ++i) {
            const qreal top = 11 - 3 * i;
            painter.setPen(QPen(covers[i].darker(150), 0.5));
            painter.setBrush(covers[i]);
            painter.drawRoundedRect(QRectF(1.5 + (i % 2), top, 13, 2.8), 0.6, 0.6);
            painter.setPen(QPen(QColor(250, 245, 230), 0.6));
            painter.drawLine(QPointF(12.5 + (i % 2), top + 0.7), QPointF(12.5 + (i % 2), top + 2.1));
        }
        painter.setPen(QPen(QColor(250, 200, 60), 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree, so the arch starts at 20 degrees and
        // sweeps 140 over the top book.
        painter.drawArc(QRectF(2.5, 0.8, 11, 8), 20 * 16, 140 * 16);
    });
}

QPixmap commandPicture(int index, int size)
{
    return gridPicture(size, [index](QPainter &painter) {
        // The indices follow the header's button order, and UserPicture (4) draws the user. Any
        // other index draws nothing on the picture.
        switch (index) {
        case 0:
            runArrow(painter);
            break;
        case 1:
            shortcutArrow(painter);
            break;
        case 2:
            deleteCross(painter);
            break;
        case 3:
            helpMark(painter);
            break;
        case UserPicture:
            user(painter);
            break;
        default:
            break;
        }
    });
}

QList<QPixmap> tipPictures()
{
    QList<QPixmap> pictures;
    // The loop runs up to and including UserPicture, so the list holds five pictures, numbered 0
    // to 4 as in commandPicture.
    for (int i = 0; i <= UserPicture; ++i)
        pictures.append(commandPicture(i, 32));
    return pictures;
}

QPixmap runFormPicture()
{
    // Uses the same run arrow as command 0, passed straight in as the drawing function.
    return gridPicture(16, runArrow);
}

QPixmap downloadPicture()
{
    return gridPicture(16, [](QPainter &painter) {
        painter.setPen(QPen(QColor(20, 80, 170), 0.8));
        painter.setBrush(QColor(70, 140, 230));
        // The shaft runs from x 6 to 10 down to y 7, then widens to a head from x 2.5 to 13.5 that
        // ends at (8, 12.5). The line at y 14.5 lies under the head.
        painter.drawPolygon(QPolygonF({QPointF(6, 1), QPointF(10, 1), QPointF(10, 7), QPointF(13.5, 7),
                                       QPointF(8, 12.5), QPointF(2.5, 7), QPointF(6, 7)}));
        painter.setPen(QPen(ink(), 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
    });
}

QPixmap signOnPicture()
{
    return gridPicture(16, [](QPainter &painter) {
        // A key.
        painter.setPen(QPen(QColor(150, 100, 10), 0.8));
        painter.setBrush(QColor(250, 200, 60));
        // The bow is a circle 7 across at (1, 4). The shaft runs right from x 7.5, and the bit
        // hangs under it between x 12 and 13.5. The white circle drawn last is the hole in the
        // bow.
        painter.drawEllipse(QRectF(1, 4, 7, 7));
        painter.drawRect(QRectF(7.5, 6.5, 7.5, 2));
        painter.drawRect(QRectF(12, 8.5, 1.5, 2.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(3, 6.5, 2, 2));
    });
}

QPixmap hintPicture()
{
    return gridPicture(32, [](QPainter &painter) {
        // A lit bulb.
        QRadialGradient glass(8, 6, 6);
        glass.setColorAt(0, QColor(255, 250, 200));
        glass.setColorAt(1, QColor(250, 210, 60));
        painter.setPen(QPen(QColor(180, 130, 0), 0.6));
        painter.setBrush(glass);
        painter.drawEllipse(QRectF(3.5, 1, 9, 9));
        painter.setBrush(QColor(160, 160, 170));
        painter.drawRoundedRect(QRectF(5.5, 10, 5, 4), 1, 1);
        painter.setPen(QPen(QColor(110, 110, 120), 0.6));
        painter.drawLine(QPointF(5.5, 11.5), QPointF(10.5, 11.5));
        painter.drawLine(QPointF(5.5, 13), QPointF(10.5, 13));
    });
}

} // namespace Stackwell::LibraryPictures
