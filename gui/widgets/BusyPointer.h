#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass for as long as the object lives; done() puts the pointer back before that, for a
// message that follows the work.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { done(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

    void done()
    {
        if (m_shown) {
            m_shown = false;
            QGuiApplication::restoreOverrideCursor();
        }
    }

private:
    bool m_shown = true;
};
