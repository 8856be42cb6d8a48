#pragma once

#include <QObject>
#include <QString>

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <thread>

class QUrl;

// The proxy that the user's settings name for one address, from Qt's system proxy lookup:
// http_proxy, https_proxy and no_proxy, the desktop's proxy settings, and automatic configuration
// where those settings ask for it. Handed to curl for each request, so that this lookup alone
// decides and curl reads no proxy variables of its own.
class WebProxy {
public:
    static WebProxy forAddress(const QUrl &url);

    bool isNone() const { return m_host.isEmpty(); }
    // "host:port", for messages; never its user or password.
    QString shown() const;
    void applyTo(CURL *easy) const;

private:
    QString m_host;
    int m_port = 0;
    bool m_socks = false;
    QByteArray m_user;
    QByteArray m_password;
};

// The proxy lookup of one address on a thread of its own: the system's lookup may run an automatic
// configuration script or search the network for one, and would freeze the window meanwhile. The
// answer is handed to `answered` from the calling thread's event loop; `answered` must not drop
// the lookup. Dropped before it has answered, the lookup is left to finish on its own: it cannot
// be interrupted, and it waits without spinning, as a name lookup that curl leaves behind does.
// Its answer then goes nowhere.
class WebProxyLookup {
public:
    using Answered = std::function<void(const WebProxy &proxy)>;

    // `wait` runs on the lookup's thread before the lookup, for tests that hold it back.
    WebProxyLookup(const QUrl &url, const std::function<void()> &wait, Answered answered);
    ~WebProxyLookup();
    Q_DISABLE_COPY_MOVE(WebProxyLookup)

private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    QObject m_receiver; // on the calling thread, where the answer is handed over
    Answered m_answered;
    std::thread m_thread;
};
