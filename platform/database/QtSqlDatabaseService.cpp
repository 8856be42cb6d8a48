#include "QtSqlDatabaseService.h"

#include "DatabaseTarget.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The database's own spelling of a name: the exact name when it is listed, else the first listed
// name that differs only in letter case, else nothing.
QString matchName(const QStringList &names, const QString &wanted)
{
    if (names.contains(wanted))
        return wanted;
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// A driver leaves a name that already looks quoted as it is; such a name cannot be used safely.
bool quote(const QSqlDriver *driver, const QString &name, QSqlDriver::IdentifierType type, QString *quoted)
{
    *quoted = driver->escapeIdentifier(name, type);
    return !name.isEmpty() && *quoted != name;
}

QString refusal(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return u"The row was refused by the database: %1"_s.arg(text);
}

QString withoutSecrets(QString text, QStringList secrets)
{
    // Longest first, so that a password inside the connection string does not break up the string.
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &secret : std::as_const(secrets)) {
        if (!secret.isEmpty())
            text.replace(secret, u"****"_s);
    }
    return text;
}

Result<> insertRow(QSqlDatabase &db, const QString &table, const QList<QPair<QString, QVariant>> &columns)
{
    // The driver's text may repeat parts of the connection; the user gets the plain fact.
    if (!db.open())
        return Result<>::failure(u"The database could not be opened."_s);
    const QSqlDriver *driver = db.driver();
    const QString tableName = matchName(db.tables(QSql::Tables), table);
    QString quotedTable;
    if (tableName.isEmpty() || !quote(driver, tableName, QSqlDriver::TableName, &quotedTable))
        return Result<>::failure(u"The table \"%1\" does not exist."_s.arg(table));
    // Some drivers fold an unquoted name to lower case when they look it up.
    QSqlRecord record = db.record(tableName);
    if (record.isEmpty())
        record = db.record(quotedTable);
    QStringList columnNames;
    for (int i = 0; i < record.count(); ++i)
        columnNames << record.fieldName(i);

    QStringList names;
    QStringList quotedNames;
    QList<QVariant> values;
    for (const auto &[column, value] : columns) {
        const QString name = matchName(columnNames, column);
        QString quoted;
        if (name.isEmpty() || !quote(driver, name, QSqlDriver::FieldName, &quoted))
            return Result<>::failure(u"The column \"%1\" does not exist in table \"%2\"."_s.arg(column, tableName));
        const qsizetype at = names.indexOf(name);
        if (at >= 0) {
            values[at] = value;
        } else {
            names << name;
            quotedNames << quoted;
            values << value;
        }
    }

    QString sql = u"INSERT INTO "_s + quotedTable;
    if (names.isEmpty()) {
        sql += u" DEFAULT VALUES"_s;
    } else {
        QStringList marks(names.size(), u"?"_s);
        sql += u" ("_s + quotedNames.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u')';
    }

    const bool inTransaction = driver->hasFeature(QSqlDriver::Transactions) && db.transaction();
    bool stored = false;
    QString error;
    // The statement lives until the transaction has ended: freeing it inside a failed
    // transaction fails in its turn.
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        error = refusal(query.lastError());
    } else {
        for (const QVariant &value : std::as_const(values))
            query.addBindValue(value);
        if (!query.exec())
            error = refusal(query.lastError());
        else if (query.numRowsAffected() == 0) // a trigger or rule dropped the row
            error = u"The row was refused by the database: no row was stored."_s;
        else
            stored = true;
    }
    query.finish();
    if (inTransaction) {
        if (stored && !db.commit()) {
            error = refusal(db.lastError());
            stored = false;
        }
        if (!stored)
            db.rollback();
    }
    return stored ? Result<>::success() : Result<>::failure(error);
}

} // namespace

Result<> QtSqlDatabaseService::addRow(const QString &connectionString, const QString &table,
                                      const QList<QPair<QString, QVariant>> &columns)
{
    const auto target = DatabaseTarget::fromConnectionString(connectionString);
    if (!target)
        return Result<>::failure(target.message());
    if (!QSqlDatabase::isDriverAvailable(target->driver))
        return Result<>::failure(u"The database could not be opened."_s);
    Result<> stored = Result<>::success();
    const QString connectionName = u"tessaly-database-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(target->driver, connectionName);
        db.setDatabaseName(target->databaseName);
        db.setHostName(target->hostName);
        if (target->port > 0)
            db.setPort(target->port);
        db.setUserName(target->userName);
        db.setPassword(target->password);
        db.setConnectOptions(target->connectOptions);
        stored = insertRow(db, table, columns);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!stored)
        return Result<>::failure(withoutSecrets(stored.message(), target->secrets));
    return stored;
}

} // namespace platform
