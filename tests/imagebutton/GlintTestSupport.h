#pragma once

#include "Glintel.h"
#include "Pellucid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

// Drives an image button of either variant through real events, as a window would.
namespace glinttest {

// The visible layers, front to back, as a readable line ("Icon Left Top Right Over").
template <class Ctl>
QString looks(const Ctl &ctl)
{
    static const char *const names[] = {"Icon", "Bottom", "Left", "Top", "Right", "Click", "Over", "Back"};
    QStringList shown;
    for (int i = 0; i < Ctl::LayerCount; ++i) {
        if (ctl.isLayerVisible(typename Ctl::Layer(i)))
            shown << QLatin1String(names[i]);
    }
    return shown.join(' ');
}

inline void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

inline void press(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, pos, button, button);
}

inline void release(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void move(QWidget *w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void key(QWidget *w, QEvent::Type type, int code, bool autoRepeat = false)
{
    QKeyEvent event(type, code, Qt::NoModifier, code == Qt::Key_Space ? QStringLiteral(" ") : QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &event);
}

inline void focus(QWidget *w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(type, reason);
    QCoreApplication::sendEvent(w, &event);
}

// Runs the control's paint, as an expose of the window would.
inline void paint(QWidget *w)
{
    (void)w->grab();
}

inline QPoint centre(const QWidget *w)
{
    return QPoint(w->width() / 2, w->height() / 2);
}

} // namespace glinttest
