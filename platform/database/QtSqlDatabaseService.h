#pragma once

#include "DatabaseService.h"

namespace platform {

// Adds rows through Qt SQL: SQLite files, PostgreSQL servers and ODBC data sources (see
// DatabaseTarget for the connection strings). Each call opens its own connection and removes it
// before returning. Table and column names are matched against the database's own lists,
// exactly first and then without regard to letter case, and quoted by the driver; values are
// always bound. A SQLite file that does not exist is never created.
class QtSqlDatabaseService : public DatabaseService {
public:
    Result<> addRow(const QString &connectionString, const QString &table,
                    const QList<QPair<QString, QVariant>> &columns) override;
};

} // namespace platform
