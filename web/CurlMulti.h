#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

// One libcurl multi handle driven from the calling thread's Qt event loop: socket notifiers and a
// timer stand in for curl's own waiting, so curl works only when its sockets are ready or its
// timer is due, and never on a thread of its own. Every handle it holds is removed and every
// connection closed when it is destroyed.
class CurlMulti : public QObject {
    Q_OBJECT

public:
    // Told once a transfer has ended, after curl has returned: the handle may be removed then.
    using Done = std::function<void(CURL *easy, CURLcode result)>;
    // Told after each time curl has worked, to see how far a transfer has come.
    using Worked = std::function<void()>;

    CurlMulti(Done done, Worked worked);
    ~CurlMulti() override;
    Q_DISABLE_COPY_MOVE(CurlMulti)

    void add(CURL *easy);
    // Ends the transfer where it stands and closes its connection; not from within a curl callback.
    void remove(CURL *easy);
    // Whether a socket curl waits on has reached its peer: the connection is up while a secure
    // layer or a proxy's tunnel is still being set up over it.
    bool hasConnectedSocket() const;

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int socketChanged(CURL *easy, curl_socket_t socket, int what, void *self, void *);
    static int timerChanged(CURLM *, long milliseconds, void *self);
    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);
    void act(curl_socket_t socket, int events);
    void rest(curl_socket_t socket);
    void wake();
    void takeMessages();

    CURLM *m_multi;
    Done m_done;
    Worked m_worked;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    bool m_acting = false; // within curl_multi_socket_action
    bool m_timeoutMissed = false; // the timer fired meanwhile
};
