#pragma once

#include <QString>

#include <curl/curl.h>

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
