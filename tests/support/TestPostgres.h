#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The throw-away PostgreSQL server that tests/support/with-postgres.sh starts for a test run,
// described by TESSALY_PG_HOST, _PORT, _DATABASE, _USER and _PASSWORD.
namespace testpostgres {

inline QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

inline bool available()
{
    return !env("TESSALY_PG_HOST").isEmpty();
}

// Opens a test's own connection to the server under the given name; false with *error when it
// does not open.
inline bool open(const QString &connectionName, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(env("TESSALY_PG_HOST"));
    db.setPort(env("TESSALY_PG_PORT").toInt());
    db.setDatabaseName(env("TESSALY_PG_DATABASE"));
    db.setUserName(env("TESSALY_PG_USER"));
    db.setPassword(env("TESSALY_PG_PASSWORD"));
    if (db.open())
        return true;
    *error = db.lastError().text();
    return false;
}

// The connection string a form's database action would give for this server.
inline QString connectionString(const QString &password = env("TESSALY_PG_PASSWORD"))
{
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;Password=\"%5\"")
        .arg(env("TESSALY_PG_HOST"), env("TESSALY_PG_PORT"), env("TESSALY_PG_DATABASE"), env("TESSALY_PG_USER"),
             password);
}

} // namespace testpostgres
