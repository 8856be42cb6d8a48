#include "WebProxy.h"

#include <QNetworkProxyFactory>
#include <QUrl>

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
