#pragma once

#include <QObject>

// The web requests of one window or one piece of work, so that they can be ended together. A
// window hands it to the requests it makes; its Cancel button, or its closing, calls cancel(),
// which ends the running request at once (its call returns with WebReply::cancelled) and makes
// every later request fail at once as well, until reset(). Destroying it ends the running
// request the same way, so a request never outlives the window that made it.
class WebRequests : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebRequests)

public:
    explicit WebRequests(QObject *parent = nullptr) : QObject(parent) { }

    void cancel();
    // Lets requests run again, as when a closed window is shown anew.
    void reset() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelRequested();

private:
    bool m_cancelled = false;
};
