#pragma once

#include "Result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace platform {

// Adds rows to database tables named by a connection string (the ADO subset the action runner
// uses). Tests of the runner hand in a fake.
class DatabaseService {
public:
    virtual ~DatabaseService() = default;

    // Adds one row to the table with the given column values, in the given order; a column named
    // twice takes the later value. An empty list adds a row of the columns' defaults. Fails, with
    // a message for the user, when nothing was stored. Messages never hold the connection string
    // or a password from it.
    virtual Result<> addRow(const QString &connectionString, const QString &table,
                            const QList<QPair<QString, QVariant>> &columns)
        = 0;
};

} // namespace platform
