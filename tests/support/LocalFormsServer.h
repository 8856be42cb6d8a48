#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The test forms server (tests/support/formsserver) run as its own process on 127.0.0.1 at a
// free port: a folder of files, the sign-on service's accounts and per-request failures, all
// written into its configuration. Being another process, it answers while a test waits
// synchronously on a client. Stopped on destruction.
class LocalFormsServer {
public:
    LocalFormsServer();
    ~LocalFormsServer();
    LocalFormsServer(const LocalFormsServer &) = delete;
    LocalFormsServer &operator=(const LocalFormsServer &) = delete;

    // The folder served at "/": forms go under folder() + "/forms".
    QString folder() const { return m_dir.path() + QStringLiteral("/site"); }
    // Writes a file under the served folder ("forms/OnlineLibrary.xml"), making its folders.
    void addFile(const QString &relativePath, const QByteArray &bytes);
    void addAccount(const QString &email, const QString &password, int userId);
    // The host name in the sign-on service's namespace (default "127.0.0.1").
    void setServiceHost(const QString &host);
    // A server that accepts every connection and never reads from it or answers; such requests
    // are not in requests().
    void setHang(bool hang);
    // The failure for one request target: a decoded path, with "?" and the query when there is
    // one ("/TessalyProcess/Process.asmx?wsdl"). An empty object removes it. Takes effect for
    // the next request, also while the server runs.
    void setFault(const QString &target, const QJsonObject &fault);

    // Starts the server and reads its port; false with a message when it does not come up.
    bool start(QString *error = nullptr);
    void stop();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:port", the value a profile's Server setting takes.
    QString baseAddress() const;
    QString url(const QString &path) const { return baseAddress() + path; }
    // "METHOD target" for every request so far, oldest first.
    QStringList requests() const;
    // The same for every request whose connection has ended, closed by the server or the client.
    QStringList closedConnections() const;

private:
    void writeConfig() const;
    QStringList logLines(const QString &name) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_serviceHost;
    bool m_hang = false;
    QList<QJsonObject> m_accounts;
    QMap<QString, QJsonObject> m_faults;
};

// The failures the server can give, for LocalFormsServer::setFault.
namespace ServerFault {

// An answer with that status and a short text body; with a reason phrase of its own, which may
// be empty (none at all on the status line).
QJsonObject status(int code);
QJsonObject status(int code, const QString &reason);
// The whole body under one Content-Length line for each of `lengths`.
QJsonObject lengths(const QList<qint64> &lengths);
// The true Content-Length, then only the first `bytes` of the body, then the connection closes.
QJsonObject cutAfter(qint64 bytes);
// The same, but the connection stays open and nothing more comes.
QJsonObject stallAfter(qint64 bytes);
// Declares `declared` bytes, sends the real (shorter) body and closes.
QJsonObject lyingLength(qint64 declared);
// A chunked answer that declares no length.
QJsonObject chunked();
// The body in pieces of `chunkBytes` every `delayMs` milliseconds; as chunks of an answer that
// declares no length unless declareLength.
QJsonObject slow(int chunkBytes, int delayMs, bool declareLength = true);
// The true Content-Length at once, then one byte of the body every `intervalMs` milliseconds.
QJsonObject trickle(int intervalMs);
// A chunked answer that never ends: the body (or a block of "x") again and again, as fast as the
// client takes it.
QJsonObject endless();
// Answers that never get past their head, as fast as the client takes them: header line after
// header line; one header line that never ends; a chunked answer whose first chunk-size line
// never ends.
QJsonObject endlessHeaders();
QJsonObject endlessHeaderLine();
QJsonObject endlessChunkSize();
// The request is read and never answered.
QJsonObject silent();
// An answer with that status sending the client on to location; with endlessBody, its body is
// chunks that never end, as endless() sends.
QJsonObject redirect(const QString &location, int status = 302, bool endlessBody = false);
// Sign-on service answers: not XML, nested `depth` elements deep, a SOAP fault (status 500).
QJsonObject notXml();
QJsonObject deepNesting(int depth);
QJsonObject soapFault();
// A service description whose port address names another host.
QJsonObject foreignEndpoint(const QString &host);

} // namespace ServerFault
