/*
 * Runs the test forms server as a child process that is configured only through a JSON file in a
 * temporary folder. Each setter updates its member and rewrites the whole file, so a running
 * server picks up the change on its next request. start() writes the file, launches the server
 * with its path, and reads the port the server prints as its first line. The request and
 * closed-connection logs sit beside the file and are read back as lines. ServerFault builds the
 * fault objects that setFault stores, each tagged with a "kind".
 */
#include "LocalFormsServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

LocalFormsServer::LocalFormsServer()
{
    // Created up front so that the served root exists even before any file is added.
    QDir().mkpath(folder());
}

LocalFormsServer::~LocalFormsServer()
{
    stop();
}

void LocalFormsServer::addFile(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = folder() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void LocalFormsServer::addAccount(const QString &email, const QString &password, int userId)
{
    // Appended as given; adding the same email twice leaves two entries.
    m_accounts.append(QJsonObject{
        {QStringLiteral("email"), email}, {QStringLiteral("password"), password}, {QStringLiteral("userId"), userId}});
    writeConfig();
}

void LocalFormsServer::setServiceHost(const QString &host)
{
    m_serviceHost = host;
    writeConfig();
}

void LocalFormsServer::setHang(bool hang)
{
    m_hang = hang;
    writeConfig();
}

void LocalFormsServer::setFault(const QString &target, const QJsonObject &fault)
{
    // One fault per target: a later call replaces the earlier one, and an empty object deletes it.
    if (fault.isEmpty())
        m_faults.remove(target);
    else
        m_faults.insert(target, fault);
    writeConfig();
}

void LocalFormsServer::writeConfig() const
{
    QJsonObject faults;
    // The configuration is rebuilt from every member on each call, so the file always reflects the
    // current state as a whole.
    for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it)
        faults.insert(it.key(), it.value());
    QJsonArray accounts;
    for (const QJsonObject &account : m_accounts)
        accounts.append(account);
    QJsonObject config{{QStringLiteral("root"), folder()},
                       {QStringLiteral("log"), m_dir.path() + QStringLiteral("/requests.log")},
                       {QStringLiteral("closedLog"), m_dir.path() + QStringLiteral("/closed.log")},
                       {QStringLiteral("accounts"), accounts},
                       {QStringLiteral("faults"), faults}};
    // Left out while at its default, so the server then uses its own default host.
    if (!m_serviceHost.isEmpty())
        config.insert(QStringLiteral("serviceHost"), m_serviceHost);
    if (m_hang)
        config.insert(QStringLiteral("hang"), true);
    // Whole or not at all: the server reads the file for every request.
    QSaveFile file(m_dir.path() + QStringLiteral("/server.json"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(config).toJson());
        // commit() puts the complete file in place; if it fails, the previous file stays.
        file.commit();
    }
}

bool LocalFormsServer::start(QString *error)
{
    // Stops any running instance first, so calling start() again restarts the server with a fresh
    // port.
    stop();
    writeConfig();
    // Records the message and stops the process, so a failed start leaves no process running and
    // port() at 0.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        stop();
        return false;
    };
    m_process.setProgram(QStringLiteral(TESSALY_FORMS_SERVER));
    m_process.setArguments({m_dir.path() + QStringLiteral("/server.json")});
    // The server's stderr goes to the test's output, while stdout stays readable for the port
    // line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return fail(QStringLiteral("The forms server did not start: %1").arg(m_process.errorString()));
    // One 10-second budget is shared across all the waits; qMax keeps each wait at least 1 ms.
    const QDeadlineTimer deadline(10000);
    while (!m_process.canReadLine() && !deadline.hasExpired())
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    bool ok = false;
    // A first line such as "40123\n" gives 40123; an empty, non-numeric or zero line counts as a
    // failure.
    m_port = m_process.readLine().trimmed().toUShort(&ok);
    if (!ok || m_port == 0)
        return fail(QStringLiteral("The forms server gave no port."));
    return true;
}

void LocalFormsServer::stop()
{
    // Cleared before the state check, so port() is 0 after stop() even if the server never ran.
    m_port = 0;
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The server ends when its standard input closes.
    m_process.closeWriteChannel();
    // If the server has not exited after 5 seconds, it is killed and waited for once more.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString LocalFormsServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList LocalFormsServer::requests() const
{
    return logLines(QStringLiteral("requests.log"));
}

QStringList LocalFormsServer::closedConnections() const
{
    return logLines(QStringLiteral("closed.log"));
}

QStringList LocalFormsServer::logLines(const QString &name) const
{
    QFile file(m_dir.path() + QLatin1Char('/') + name);
    // A log that has not been written yet, because no requests have arrived, reads as an empty
    // list.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace ServerFault {

namespace {

QJsonObject kind(const char *name, QJsonObject options = {})
{
    // Inserted last, so it overrides any "kind" key in options.
    options.insert(QStringLiteral("kind"), QLatin1String(name));
    return options;
}

} // namespace

QJsonObject status(int code)
{
    return kind("status", {{QStringLiteral("status"), code}});
}

QJsonObject status(int code, const QString &reason)
{
    return kind("status", {{QStringLiteral("status"), code}, {QStringLiteral("reason"), reason}});
}

QJsonObject lengths(const QList<qint64> &lengths)
{
    QJsonArray values;
    for (const qint64 length : lengths)
        values.append(length);
    return kind("lengths", {{QStringLiteral("lengths"), values}});
}

QJsonObject cutAfter(qint64 bytes)
{
    // cutAfter and stallAfter share the "after" key and differ only in kind.
    return kind("cut", {{QStringLiteral("after"), bytes}});
}

QJsonObject stallAfter(qint64 bytes)
{
    return kind("stall", {{QStringLiteral("after"), bytes}});
}

QJsonObject lyingLength(qint64 declared)
{
    return kind("lyingLength", {{QStringLiteral("length"), declared}});
}

QJsonObject chunked()
{
    return kind("chunked");
}

QJsonObject slow(int chunkBytes, int delayMs, bool declareLength)
{
    return kind("slow",
                {{QStringLiteral("chunk"), chunkBytes},
                 {QStringLiteral("delayMs"), delayMs},
                 {QStringLiteral("declareLength"), declareLength}});
}

QJsonObject trickle(int intervalMs)
{
    // The interval is stored under "delayMs", the same key that slow() uses.
    return kind("trickle", {{QStringLiteral("delayMs"), intervalMs}});
}

QJsonObject endless()
{
    return kind("endless");
}

QJsonObject endlessHeaders()
{
    return kind("endlessHeaders");
}

QJsonObject endlessHeaderLine()
{
    return kind("endlessHeaderLine");
}

QJsonObject endlessChunkSize()
{
    return kind("endlessChunkSize");
}

QJsonObject silent()
{
    return kind("silent");
}

QJsonObject redirect(const QString &location, int status, bool endlessBody)
{
    return kind("redirect",
                {{QStringLiteral("location"), location},
                 {QStringLiteral("status"), status},
                 {QStringLiteral("endlessBody"), endlessBody}});
}

QJsonObject notXml()
{
    return kind("notXml");
}

QJsonObject deepNesting(int depth)
{
    return kind("deepNesting", {{QStringLiteral("depth"), depth}});
}

QJsonObject soapFault()
{
    return kind("soapFault");
}

QJsonObject foreignEndpoint(const QString &host)
{
    return kind("foreignEndpoint", {{QStringLiteral("host"), host}});
}

} // namespace ServerFault
