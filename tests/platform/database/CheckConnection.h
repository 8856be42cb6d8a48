#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

// A test's own connection to the database under test, to set it up and to look at what was stored.
class CheckConnection {
public:
    static inline const QString kName = QStringLiteral("database-test-check");

    ~CheckConnection()
    {
        if (!QSqlDatabase::contains(kName))
            return;
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }

    // True when the statement ran; a failure is reported to the test.
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(kName));
        const bool ran = query.exec(sql);
        EXPECT_TRUE(ran) << query.lastError().text().toStdString();
        return ran;
    }

    // Every row of the query, each as its values joined by '|' (NULL for a null).
    QStringList rows(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(kName));
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        QStringList result;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            result << values.join(u'|');
        }
        return result;
    }
};
