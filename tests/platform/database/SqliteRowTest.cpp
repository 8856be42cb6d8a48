/*
 * Runs QtSqlDatabaseService::addRow against a SQLite file in a temporary folder. SetUp opens the
 * test's CheckConnection and creates tables with plain names, odd names and a name with quotes in
 * it, one NOT NULL table, and one whose trigger drops every insert. It then records the open
 * connection names. TearDown checks the service left none of its own connections open, and the
 * fixture's addRow keeps each message in m_error.
 */
#include "CheckConnection.h"
#include "QtSqlDatabaseService.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::QtSqlDatabaseService;
using Columns = QList<QPair<QString, QVariant>>;

namespace {

// A SQLite file with a few tables, and a connection of the test's own to look at it.
class SqliteRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The ';' in the file name would end an unquoted Data Source value, which is why addRow
        // wraps the path in double quotes.
        m_file = m_dir.filePath(u"forms; data.db"_s);
        {
            // The handle ends with this block, so CheckConnection reaches the open connection only
            // by its name.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, CheckConnection::kName);
            db.setDatabaseName(m_file);
            ASSERT_TRUE(db.open());
        }
        // Qty has INTEGER affinity, which one test checks through typeof.
        m_check.exec(u"CREATE TABLE Orders (id INTEGER PRIMARY KEY, Customer TEXT, Town TEXT, Qty INTEGER)"_s);
        m_check.exec(u"CREATE TABLE \"Odd \"\"name]; x\" (\"we\"\"ird]col\" TEXT)"_s);
        // This table's name contains the double quotes themselves.
        m_check.exec(u"CREATE TABLE \"\"\"Orders\"\"\" (Customer TEXT)"_s); // named with its quotes
        m_check.exec(u"CREATE TABLE Strict (id INTEGER PRIMARY KEY, Name TEXT NOT NULL, Note TEXT)"_s);
        m_check.exec(u"CREATE TABLE Silent (v TEXT)"_s);
        // RAISE(IGNORE) skips the insert without any error, so an insert into Silent appears to
        // succeed yet stores nothing.
        m_check.exec(u"CREATE TRIGGER drop_silent BEFORE INSERT ON Silent BEGIN SELECT RAISE(IGNORE); END"_s);
        // Taken after the check connection is open, so that connection is part of the expected
        // list.
        m_connections = QSqlDatabase::connectionNames();
    }

    void TearDown() override
    {
        // Every call removes its own connection.
        EXPECT_EQ(QSqlDatabase::connectionNames(), m_connections);
    }

    bool addRow(const QString &table, const Columns &columns)
    {
        // The data source is quoted because of the ';' and the space in the file name.
        const platform::Result<> added
            = m_service.addRow(u"Provider=SQLite;Data Source=\"%1\""_s.arg(m_file), table, columns);
        m_error = added.message();
        return bool(added);
    }

    QTemporaryDir m_dir;
    CheckConnection m_check;
    QString m_file;
    QStringList m_connections;
    QtSqlDatabaseService m_service;
    QString m_error;
};

TEST_F(SqliteRow, StoresBoundValuesVerbatim)
{
    // Quotes, a bracket and SQL in the value are stored exactly as given, which shows the value
    // was bound.
    const QString hostile = u"O'Brien \"Jr\"; ]); DROP TABLE Orders; --"_s;
    ASSERT_TRUE(addRow(u"Orders"_s, {{u"Customer"_s, hostile}, {u"Town"_s, u"Rome]"_s}, {u"Qty"_s, u"7"_s}}))
        << m_error.toStdString();
    // typeof gives integer, because the text "7" took the column's INTEGER affinity.
    EXPECT_EQ(m_check.rows(u"SELECT Customer, Town, Qty, typeof(Qty) FROM Orders"_s),
              QStringList{hostile + u"|Rome]|7|integer"_s});
}

TEST_F(SqliteRow, MatchesNamesWithoutRegardToCase)
{
    // The later of two values for one column wins, as setting a field twice would.
    ASSERT_TRUE(addRow(u"ORDERS"_s, {{u"customer"_s, u"Ann"_s}, {u"TOWN"_s, u"Oslo"_s}, {u"Customer"_s, u"Bo"_s}}))
        << m_error.toStdString();
    // "Bo" was given after "Ann" for the same column, and only Bo is stored.
    EXPECT_EQ(m_check.rows(u"SELECT Customer, Town FROM Orders"_s), QStringList{u"Bo|Oslo"_s});
}

TEST_F(SqliteRow, QuotesOddNamesThatTheDatabaseHolds)
{
    // The odd table and column are found despite a different case, and their quotes and ']' are
    // quoted correctly in the statement.
    ASSERT_TRUE(addRow(u"odd \"NAME]; x"_s, {{u"we\"ird]col"_s, u"v;1"_s}})) << m_error.toStdString();
    EXPECT_EQ(m_check.rows(u"SELECT * FROM \"Odd \"\"name]; x\""_s), QStringList{u"v;1"_s});

    // The driver would take this name as already quoted and write into Orders instead.
    EXPECT_FALSE(addRow(u"\"Orders\""_s, {{u"Customer"_s, u"x"_s}}));
    // The message shows the name exactly as given, with its quotes, inside the quotes of the
    // message.
    EXPECT_EQ(m_error, u"The table \"\"Orders\"\" does not exist."_s);
    // Orders is still empty, so the quoted name was not taken to mean Orders.
    EXPECT_EQ(m_check.rows(u"SELECT count(*) FROM Orders"_s), QStringList{u"0"_s});
}

TEST_F(SqliteRow, RefusesUnknownNamesByName)
{
    struct Case {
        QString table;
        Columns columns;
        QString error;
    };
    // The refused inputs are a table name with SQL, a bracketed name, an empty name with no
    // columns, and a column name with SQL given after a good one. The column errors name the table
    // as the database spells it, so "orders" is reported as "Orders".
    const Case cases[] = {
        {u"Orders]; DROP TABLE Orders; --"_s,
         {{u"Customer"_s, u"x"_s}},
         u"The table \"Orders]; DROP TABLE Orders; --\" does not exist."_s},
        {u"[Orders]"_s, {{u"Customer"_s, u"x"_s}}, u"The table \"[Orders]\" does not exist."_s},
        {QString(), {}, u"The table \"\" does not exist."_s},
        {u"orders"_s,
         {{u"Customer"_s, u"x"_s}, {u"Customer\") VALUES ('y'); --"_s, u"x"_s}},
         u"The column \"Customer\") VALUES ('y'); --\" does not exist in table \"Orders\"."_s},
        {u"Orders"_s, {{u"Nope"_s, u"x"_s}}, u"The column \"Nope\" does not exist in table \"Orders\"."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_FALSE(addRow(c.table, c.columns));
        EXPECT_EQ(m_error, c.error);
    }
    // None of the refused calls stored a row, not even the good column that came before the bad
    // one.
    EXPECT_EQ(m_check.rows(u"SELECT count(*) FROM Orders"_s), QStringList{u"0"_s});
}

TEST_F(SqliteRow, NeverCreatesAMissingFile)
{
    const QString missing = m_dir.filePath(u"missing.db"_s);
    // With or without Provider, and quoted or not, a path that does not exist makes the open fail.
    for (const QString &text : {u"Provider=SQLite;Data Source=%1"_s, u"Data Source='%1'"_s}) {
        const platform::Result<> added = m_service.addRow(text.arg(missing), u"Orders"_s, {{u"Customer"_s, u"x"_s}});
        EXPECT_FALSE(added);
        EXPECT_EQ(added.message(), u"The database could not be opened."_s);
        // A failed open must not leave a new, empty database file behind.
        EXPECT_FALSE(QFile::exists(missing));
    }
}

TEST_F(SqliteRow, ReportsARefusedRowAndStoresNothing)
{
    EXPECT_FALSE(addRow(u"Strict"_s, {{u"Note"_s, u"no name"_s}}));
    EXPECT_TRUE(m_error.startsWith(u"The row was refused by the database: "_s)) << m_error.toStdString();
    // The message carries SQLite's own words for the NOT NULL constraint after the fixed prefix.
    EXPECT_TRUE(m_error.contains(u"NOT NULL"_s)) << m_error.toStdString();
    EXPECT_EQ(m_check.rows(u"SELECT count(*) FROM Strict"_s), QStringList{u"0"_s});

    // A row that a trigger silently drops is not reported as stored.
    EXPECT_FALSE(addRow(u"Silent"_s, {{u"v"_s, u"x"_s}}));
    // The insert ran without an error, but no row was stored, and that is reported as a refusal.
    EXPECT_EQ(m_error, u"The row was refused by the database: no row was stored."_s);
}

TEST_F(SqliteRow, AddsARowOfDefaultsWhenNoColumnIsSet)
{
    // With no columns given, id is filled in by SQLite and every other column is NULL.
    ASSERT_TRUE(addRow(u"Orders"_s, {})) << m_error.toStdString();
    EXPECT_EQ(m_check.rows(u"SELECT Customer, Town FROM Orders"_s), QStringList{u"NULL|NULL"_s});
}

} // namespace
