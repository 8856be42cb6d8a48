#include "WebProxy.h"

#include <QNetworkProxyFactory>

#include <mutex>

WebProxy WebProxy::forAddress(const QUrl &url)
{
    WebProxy proxy;
    // The first answer is the one to use; a list ends with "no proxy" as its fallback.
    const QList<QNetworkProxy> answers = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    if (answers.isEmpty())
        return proxy;
    const QNetworkProxy &first = answers.first();
    switch (first.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        break;
    case QNetworkProxy::Socks5Proxy:
        proxy.m_socks = true;
        break;
    default:
        return proxy;
    }
    proxy.m_host = first.hostName();
    proxy.m_port = first.port() != 0 ? first.port() : (proxy.m_socks ? 1080 : 8080);
    proxy.m_user = first.user().toUtf8();
    proxy.m_password = first.password().toUtf8();
    return proxy;
}

QString WebProxy::shown() const
{
    return m_host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2").arg(m_host).arg(m_port)
                                             : QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

void WebProxy::applyTo(CURL *easy) const
{
    if (isNone()) {
        // An empty proxy is none at all, whatever the environment says.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(easy, CURLOPT_PROXY, shown().toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, long(m_socks ? CURLPROXY_SOCKS5_HOSTNAME : CURLPROXY_HTTP));
    // The lookup has already weighed no_proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!m_user.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, m_user.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, m_password.constData());
    }
}

struct WebProxyLookup::Shared {
    std::mutex mutex;
    QObject *receiver = nullptr; // null once the lookup is dropped
    bool answered = false;
};

WebProxyLookup::WebProxyLookup(const QUrl &url, const std::function<void()> &wait, Answered answered)
    : m_shared(std::make_shared<Shared>()), m_answered(std::move(answered))
{
    m_shared->receiver = &m_receiver;
    m_thread = std::thread([this, shared = m_shared, url, wait] {
        if (wait)
            wait();
        const WebProxy proxy = WebProxy::forAddress(url);
        // Held while the answer is posted, so that the receiver, and this lookup, stay meanwhile.
        const std::lock_guard lock(shared->mutex);
        if (!shared->receiver)
            return;
        shared->answered = true;
        // Run only while the receiver lives: a lookup dropped meanwhile takes the answer along.
        QMetaObject::invokeMethod(
            shared->receiver,
            [this, proxy] {
                m_thread.join();
                m_answered(proxy);
            },
            Qt::QueuedConnection);
    });
}

WebProxyLookup::~WebProxyLookup()
{
    bool answered = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = nullptr;
        answered = m_shared->answered;
    }
    if (!m_thread.joinable())
        return;
    // An answered lookup's thread has only to return; one that has not answered may never do.
    if (answered)
        m_thread.join();
    else
        m_thread.detach();
}
