#pragma once

#include "EventLabel.h"
#include "Twips.h"

#include <QObject>
#include <QPoint>

class QWidget;

// Pieces of the skinned windows and surfaces: placing a widget in twips, the background picture,
// captions and pictures that lie on an image button, and dragging a window by its background.

// Puts a widget at its design place, so that a window's parts keep together at every DPI.
void place(QWidget *widget, const platform::TwipsRect &twips);

// The window's background picture: the shared skin, stretched over the whole window.
class SkinBackground : public EventLabel {
public:
    using EventLabel::EventLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A caption or picture lying on a button passes its mouse on, so the pair acts as one button.
template <typename Button>
void forwardTo(EventLabel *label, Button *button)
{
    QObject::connect(label, &EventLabel::Click, button, &Button::EventRaiseClick);
    QObject::connect(label, &EventLabel::MouseDown, button, &Button::EventRaiseMouseDown);
    QObject::connect(label, &EventLabel::MouseMove, button, &Button::EventRaiseMouseMove);
}

// Moves a borderless window with the pointer from a press on its background or title: the window
// system moves it where it can; else the window follows the pointer's moves until every button
// is up.
class WindowDrag {
public:
    void begin(QWidget &window);
    // A pointer move with these buttons held (the bit set of MouseMove).
    void move(QWidget &window, short button);

private:
    bool m_dragging = false;
    QPoint m_offset;
};
