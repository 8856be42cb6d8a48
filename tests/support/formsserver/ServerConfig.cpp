/*
 * Reads the JSON configuration into a local ServerConfig and copies it to *config only after every
 * check passes, so a failed load leaves the caller's value as it was. Missing or wrongly typed
 * fields fall back to empty, zero or the struct's defaults. Only four things fail: an unreadable
 * file, a document that is not an object, a port outside 0..65535, or an empty root.
 */
#include "ServerConfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

bool ServerConfig::load(const QString &path, ServerConfig *config, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    const QJsonObject object = document.object();
    ServerConfig loaded;
    loaded.root = object.value(QLatin1String("root")).toString();
    loaded.log = object.value(QLatin1String("log")).toString();
    loaded.closedLog = object.value(QLatin1String("closedLog")).toString();
    // An absent or non-numeric port reads as 0, which listen takes as any free port. The range
    // check keeps 70000 or -1 from wrapping when cast to quint16.
    const int port = object.value(QLatin1String("port")).toInt(0);
    if (port < 0 || port > 65535) {
        *error = QStringLiteral("%1 names no port: %2").arg(path).arg(port);
        return false;
    }
    loaded.port = quint16(port);
    loaded.serviceHost = object.value(QLatin1String("serviceHost")).toString(loaded.serviceHost);
    loaded.hang = object.value(QLatin1String("hang")).toBool(false);
    const QJsonArray accounts = object.value(QLatin1String("accounts")).toArray();
    for (const QJsonValue &value : accounts) {
        const QJsonObject account = value.toObject();
        loaded.accounts.append({account.value(QLatin1String("email")).toString(),
                                account.value(QLatin1String("password")).toString(),
                                account.value(QLatin1String("userId")).toInt()});
    }
    const QJsonObject faults = object.value(QLatin1String("faults")).toObject();
    for (auto it = faults.begin(); it != faults.end(); ++it)
        loaded.faults.insert(it.key(), it.value().toObject());
    if (loaded.root.isEmpty()) {
        *error = QStringLiteral("%1 names no root folder").arg(path);
        return false;
    }
    *config = loaded;
    return true;
}
