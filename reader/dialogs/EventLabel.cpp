/*
 * Turns a label's mouse input into button-style MouseDown, MouseMove and Click signals, with
 * button and shift states as bit masks and positions in twips. Mouse tracking is on, so moves
 * arrive even with no button held.
 */
#include "EventLabel.h"

#include "Twips.h"

#include <QMouseEvent>

namespace {

// Left 1, right 2, middle 4; left and middle held together give 5.
short buttonBits(Qt::MouseButtons buttons)
{
    short bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= 1;
    if (buttons & Qt::RightButton)
        bits |= 2;
    if (buttons & Qt::MiddleButton)
        bits |= 4;
    return bits;
}

short shiftBits(Qt::KeyboardModifiers modifiers)
{
    short bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & Qt::ControlModifier)
        bits |= 2;
    if (modifiers & Qt::AltModifier)
        bits |= 4;
    return bits;
}

} // namespace

EventLabel::EventLabel(QWidget *parent) : QLabel(parent)
{
    setMouseTracking(true);
}

EventLabel::EventLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setMouseTracking(true);
}

void EventLabel::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // button() names only the button that went down, while the move event below reports every
    // button held through buttons().
    emit MouseDown(buttonBits(event->button()), shiftBits(event->modifiers()), twips(at.x(), Qt::Horizontal), twips(at.y(), Qt::Vertical));
}

void EventLabel::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    emit MouseMove(buttonBits(event->buttons()), shiftBits(event->modifiers()), twips(at.x(), Qt::Horizontal), twips(at.y(), Qt::Vertical));
}

void EventLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button released inside the label, so a press dragged off it and let
    // go outside emits none.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

float EventLabel::twips(qreal pixels, Qt::Orientation orientation) const
{
    return float(platform::pixelsToTwips(qRound(pixels), orientation, this));
}
