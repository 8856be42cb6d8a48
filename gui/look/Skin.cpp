/*
 * Draws the shared skin entirely in code: a Verdana font, two skin colours, a window background
 * with its title band, 16-pixel caption pictures, the button face and drop arrow, 48-pixel message
 * icons and decorative pictures. Most pictures start from a transparent square with antialiasing
 * on, and most take their shading from bandColour() or bodyColour(), so changing those two
 * recolours much of the set. centre() places a window rather than drawing one.
 */
#include "Skin.h"

#include "Twips.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include <functional>

namespace Skin {

namespace {

QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A 40-pixel disc in a 48-pixel square with a 4-pixel margin, filled across exactly the disc's
// height (y 4 to 44) and outlined in a darker bottom colour; mark then draws the symbol over the
// filled disc.
QPixmap roundIcon(const QColor &top, const QColor &bottom, const std::function<void(QPainter &)> &mark)
{
    QPixmap pixmap = blank(48);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 4, 0, 44);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(bottom.darker(140), 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(4, 4, 40, 40));
    mark(painter);
    return pixmap;
}

} // namespace

QFont font(qreal pointSize, bool bold)
{
    // The style hint lets Qt pick a sans-serif face where Verdana is not installed.
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setStyleHint(QFont::SansSerif);
    verdana.setPointSizeF(pointSize);
    verdana.setBold(bold);
    return verdana;
}

QColor bandColour()
{
    return QColor(56, 88, 160);
}

QColor bodyColour()
{
    return QColor(213, 223, 247);
}

void paintBackground(QPainter &painter, const QWidget &window)
{
    const QRect rect = window.rect();
    // save and restore leave the caller's pen, brush and other painter state as they were.
    painter.save();
    QLinearGradient body(rect.topLeft(), rect.bottomLeft());
    body.setColorAt(0, bodyColour().lighter(106));
    body.setColorAt(1, bodyColour());
    painter.fillRect(rect, body);

    // The band's pixel height is titleHeight converted along the vertical axis for this window, so
    // it grows with the screen's DPI.
    const QRect band(rect.left(), rect.top(), rect.width(),
                     platform::twipsToPixels(titleHeight, Qt::Vertical, &window));
    QLinearGradient bandFill(band.topLeft(), band.bottomLeft());
    bandFill.setColorAt(0, bandColour().lighter(135));
    bandFill.setColorAt(1, bandColour());
    painter.fillRect(band, bandFill);

    painter.setPen(bandColour().darker(130));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel at the right and bottom because a one-pixel outline of a QRect otherwise
    // falls just outside the widget there.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

QPixmap closePicture(bool hover)
{
    QPixmap pixmap = blank(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(hover ? QColor(214, 74, 58) : bandColour().lighter(120));
    // The half-pixel offset puts the one-pixel white outline on pixel centres so it stays sharp;
    // the fill is red under the pointer and a lightened band colour at rest.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(11, 11));
    painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    return pixmap;
}

QPixmap minimisePicture(bool hover)
{
    QPixmap pixmap = blank(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(hover ? bandColour().lighter(165) : bandColour().lighter(120));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 11), QPointF(11, 11));
    return pixmap;
}

QPixmap verticalGradient(const QColor &top, const QColor &bottom)
{
    // Not cleared to transparent: the gradient covers every pixel of the 4 by 32 strip, and a
    // button stretching it only needs the change from top to bottom.
    QPixmap pixmap(4, 32);
    QPainter painter(&pixmap);
    QLinearGradient fill(0, 0, 0, 32);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillRect(pixmap.rect(), fill);
    return pixmap;
}

QPixmap buttonFace()
{
    return verticalGradient(QColor(250, 252, 255), bodyColour());
}

QPixmap dropArrow()
{
    QPixmap pixmap(9, 5);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bandColour().darker(130));
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(9, 0), QPointF(4.5, 5)}));
    return pixmap;
}

QPixmap informationIcon()
{
    return roundIcon(QColor(110, 160, 240), QColor(30, 80, 180), [](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(21, 11, 6, 6));
        painter.drawRoundedRect(QRectF(21, 20, 6, 17), 2, 2);
    });
}

QPixmap criticalIcon()
{
    return roundIcon(QColor(240, 110, 100), QColor(170, 20, 20), [](QPainter &painter) {
        painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(17, 17), QPointF(31, 31));
        painter.drawLine(QPointF(31, 17), QPointF(17, 31));
    });
}

QPixmap lockPicture()
{
    QPixmap pixmap = blank(48);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 120, 130), 5));
    painter.setBrush(Qt::NoBrush);
    // The shackle is the upper half of a 20 by 26 ellipse (Qt counts 0 to 180 degrees in
    // sixteenths); its ends reach y 17, and the two short legs carry them to the body's top at y
    // 22.
    painter.drawArc(QRectF(14, 4, 20, 26), 0, 180 * 16);
    painter.drawLine(QPointF(14, 17), QPointF(14, 22));
    painter.drawLine(QPointF(34, 17), QPointF(34, 22));
    QLinearGradient body(0, 22, 0, 44);
    body.setColorAt(0, QColor(250, 210, 90));
    body.setColorAt(1, QColor(200, 140, 20));
    painter.setPen(QPen(QColor(150, 100, 10), 1.5));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(8, 22, 32, 22), 4, 4);
    painter.setBrush(QColor(90, 60, 10));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(21, 28, 6, 6));
    painter.drawRect(QRectF(23, 32, 2, 7));
    return pixmap;
}

QPixmap sealPicture()
{
    QPixmap pixmap = blank(48);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(190, 40, 40));
    // The ribbon tails are drawn first so the disc drawn next hides their top edge at y 28.
    QPainterPath ribbon;
    ribbon.moveTo(16, 28);
    ribbon.lineTo(12, 46);
    ribbon.lineTo(19, 42);
    ribbon.lineTo(24, 46);
    ribbon.lineTo(29, 42);
    ribbon.lineTo(36, 46);
    ribbon.lineTo(32, 28);
    painter.drawPath(ribbon);
    QRadialGradient disc(24, 18, 18);
    disc.setColorAt(0, QColor(255, 225, 120));
    disc.setColorAt(1, QColor(205, 150, 30));
    painter.setBrush(disc);
    painter.setPen(QPen(QColor(150, 100, 10), 1.5));
    painter.drawEllipse(QRectF(8, 2, 32, 32));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(16, 18), QPointF(22, 24), QPointF(32, 12)}));
    return pixmap;
}

QPixmap shieldPicture()
{
    QPixmap pixmap = blank(48);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(24, 3);
    shield.lineTo(42, 10);
    shield.cubicTo(42, 28, 34, 40, 24, 46);
    shield.cubicTo(14, 40, 6, 28, 6, 10);
    shield.closeSubpath();
    QLinearGradient fill(0, 3, 0, 46);
    fill.setColorAt(0, bandColour().lighter(150));
    fill.setColorAt(1, bandColour());
    painter.setPen(QPen(bandColour().darker(140), 1.5));
    painter.setBrush(fill);
    painter.drawPath(shield);
    painter.setPen(QPen(QColor(250, 200, 60), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(24, 14), QPointF(24, 28));
    painter.drawPoint(QPointF(24, 36));
    return pixmap;
}

void centre(QWidget *window, const QWidget *over)
{
    QRect area;
    // The owner's frame is used only while it is shown; otherwise its screen, then the primary
    // screen, gives the area, and with no screen at all the window stays where it is.
    if (over && over->isVisible()) {
        area = over->frameGeometry();
    } else {
        const QScreen *screen = over ? over->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->geometry();
    }
    const QSize size = window->frameGeometry().size();
    // Each axis adds half the spare room: an area 1000 pixels wide at x 0 and a window 400 wide
    // give x 300; a window larger than the area gets a negative share and overhangs both sides
    // equally.
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

} // namespace Skin
