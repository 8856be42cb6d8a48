/*
 * Turns a label's mouse events into Click, MouseDown and MouseMove signals. Buttons and modifiers
 * are converted to bit sets, and the position is rounded to whole pixels and then converted to
 * twips for each axis.
 */
#include "EventLabel.h"

#include "MouseArgs.h"
#include "Twips.h"

#include <QMouseEvent>

EventLabel::EventLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Tracking is on so that MouseMove is emitted even when no button is held.
    setMouseTracking(true);
}

EventLabel::EventLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setMouseTracking(true);
}

void EventLabel::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // A press reports only the button that changed; a move reports every button held.
    emit MouseDown(platform::mouseButtonBits(event->button()), platform::shiftBits(event->modifiers()),
                   twips(at.x(), Qt::Horizontal), twips(at.y(), Qt::Vertical));
}

void EventLabel::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    emit MouseMove(platform::mouseButtonBits(event->buttons()), platform::shiftBits(event->modifiers()),
                   twips(at.x(), Qt::Horizontal), twips(at.y(), Qt::Vertical));
}

void EventLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label gives no Click, so dragging off the label cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

float EventLabel::twips(qreal pixels, Qt::Orientation orientation) const
{
    return float(platform::pixelsToTwips(qRound(pixels), orientation, this));
}
