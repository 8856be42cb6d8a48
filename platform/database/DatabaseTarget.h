#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What Qt SQL needs to open the database that a connection string names:
//   Provider=SQLite;Data Source=FILE (also any string with Data Source but no Provider, Driver or DSN)
//   Provider=PostgreSQL;Host=…;Port=…;Database=…;User ID=…;Password=…
//   Driver={…};… or DSN=…;… (ODBC, the string handed to the driver manager)
struct DatabaseTarget {
    QString driver; // a Qt SQL driver name: QSQLITE, QPSQL or QODBC
    QString databaseName;
    QString hostName;
    int port = -1;
    QString userName;
    QString password;
    QString connectOptions;
    // Texts that must never reach a message: the whole connection string and any password in it.
    QStringList secrets;

    // A failure, with a message for the user, when the string cannot be read or names no database
    // this system can open. The message never holds any part of the string.
    static Result<Outcome, DatabaseTarget> fromConnectionString(const QString &text);
};

} // namespace platform
