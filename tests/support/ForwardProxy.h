#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A small forward proxy on 127.0.0.1 at a free port, in the test's own process (it answers while
// the test waits in a request's event loop): a plain request in absolute form is passed on to its
// server, and CONNECT opens a tunnel. It goes on only to loopback addresses and answers 502 for
// any other. It can refuse everything with 403, as a proxy's rules do, and ask for credentials.
class ForwardProxy : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForwardProxy)

public:
    ForwardProxy();

    bool start();
    quint16 port() const { return m_server.serverPort(); }
    // "http://[user:password@]127.0.0.1:port", the value of http_proxy.
    QString address(const QString &userInfo = {}) const;

    void setRefuse(bool refuse) { m_refuse = refuse; }
    // "user:password" a request must give in Proxy-Authorization; none when empty.
    void setCredentials(const QByteArray &credentials) { m_credentials = credentials; }

    // The request line of each request it took ("CONNECT 127.0.0.1:443 HTTP/1.1"), oldest first.
    QStringList requestLines() const { return m_requestLines; }
    // The heads of the plain requests it passed on, as the server received them.
    QList<QByteArray> forwardedHeads() const { return m_forwardedHeads; }

private:
    void takeConnection();

    QTcpServer m_server;
    bool m_refuse = false;
    QByteArray m_credentials;
    QStringList m_requestLines;
    QList<QByteArray> m_forwardedHeads;
};
