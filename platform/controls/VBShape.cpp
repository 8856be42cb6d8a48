/*
 * Stores each shape setting only when it is in range, and repaints; painting builds the outline in
 * the control, or in a centred square for the square kinds, and a second outline inset by the
 * border width, then fills the inside and the ring between them.
 */
#include "VBShape.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {

enum ShapeKind { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };

// Indexed by FillStyle; 1 is NoBrush, so a new shape fills nothing.
constexpr std::array<Qt::BrushStyle, 8> kFillPatterns = {
    Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
    Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern,
};

QPainterPath outline(int shape, const QRectF &box, qreal corner)
{
    QPainterPath path;
    // A border as wide as half the box leaves an empty inner path, so the whole shape fills with
    // BorderColor.
    if (box.isEmpty())
        return path;
    switch (shape) {
    case Oval:
    case Circle:
        path.addEllipse(box);
        break;
    case RoundedRectangle:
    case RoundedSquare:
        path.addRoundedRect(box, corner, corner);
        break;
    // Rectangle, Square and any other value.
    default:
        path.addRect(box);
    }
    return path;
}

} // namespace

VBShape::VBShape(QWidget *parent) : VBGraphic(parent) { }

void VBShape::setInRange(int &field, int value, int first, int last)
{
    if (value < first || value > last)
        return;
    field = value;
    update();
}

void VBShape::setShape(int shape)
{
    setInRange(m_shape, shape, Rectangle, RoundedSquare);
}

void VBShape::setBackStyle(int style)
{
    setInRange(m_backStyle, style, 0, 1);
}

void VBShape::setFillStyle(int style)
{
    setInRange(m_fillStyle, style, 0, int(kFillPatterns.size()) - 1);
}

void VBShape::setFillColor(int oleColor)
{
    m_fillColor = oleColor;
    update();
}

// The border lies inside the control, so a wide border never spills over its edge.
void VBShape::paintEvent(QPaintEvent *)
{
    QRectF box = rect();
    if (m_shape == Square || m_shape == Circle || m_shape == RoundedSquare) {
        const qreal side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    // A quarter of the shorter side: a 100 by 60 box gives corners of 15, and the inner corner is
    // that less the border, not below 0.
    const qreal corner = std::min(box.width(), box.height()) / 4;
    const qreal border = BorderWidth();
    const QPainterPath outer = outline(m_shape, box, corner);
    const QPainterPath inner
        = outline(m_shape, box.adjusted(border, border, -border, -border), std::max<qreal>(corner - border, 0));

    QPainter painter(this);
    // BackColor goes down first so the gaps in the pattern show it.
    if (m_backStyle == 1)
        painter.fillPath(inner, platform::colorFromOle(BackColor()));
    painter.fillPath(inner, QBrush(platform::colorFromOle(m_fillColor), kFillPatterns[size_t(m_fillStyle)]));
    painter.fillPath(outer.subtracted(inner), platform::colorFromOle(BorderColor()));
}
