/*
 * Places widgets in twips, paints the skin background, and drags a window through the window
 * system or by following the pointer.
 */
#include "WindowChrome.h"

#include "Skin.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>
#include <QWindow>

void place(QWidget *widget, const platform::TwipsRect &twips)
{
    widget->setGeometry(platform::twipsToPixels(twips, widget));
}

void SkinBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Skin::paintBackground(painter, *this);
}

void WindowDrag::begin(QWidget &window)
{
    // When startSystemMove succeeds the window system runs the drag itself, so no manual state is
    // set.
    if (QWindow *handle = window.windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_offset = QCursor::pos() - window.pos();
}

void WindowDrag::move(QWidget &window, short button)
{
    if (!m_dragging)
        return;
    if (button == 0)
        m_dragging = false;
    else
        window.move(QCursor::pos() - m_offset);
}
