/*
 * Runs QtSqlDatabaseService::addRow against a live PostgreSQL server and checks how table and
 * column names are matched, how values are bound, and how refusals are reported. SetUp opens a
 * CheckConnection under its fixed name and drops and recreates four tables, so each test starts
 * with them empty. The fixture's addRow keeps the service's message in m_error for the checks that
 * follow it.
 */
#include "CheckConnection.h"
#include "QtSqlDatabaseService.h"
#include "TestPostgres.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::QtSqlDatabaseService;
using Columns = QList<QPair<QString, QVariant>>;

namespace {

// The server that tests/support/with-postgres.sh starts; the tests skip without one.
class PostgresRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test in this fixture is skipped when no server is configured.
        if (!testpostgres::available())
            GTEST_SKIP() << "no PostgreSQL server (TESSALY_PG_* not set)";
        QString error;
        ASSERT_TRUE(testpostgres::open(CheckConnection::kName, &error)) << error.toStdString();
        // Keeps the server's notices about tables that DROP IF EXISTS did not find out of the
        // output.
        m_check.exec(u"SET client_min_messages TO WARNING"_s);
        m_check.exec(u"DROP TABLE IF EXISTS \"Orders\", \"Dup\", dup, strict"_s);
        // The quoted names "Orders" and "Customer" keep their capitals in PostgreSQL, while town
        // and qty fold to lower case.
        m_check.exec(u"CREATE TABLE \"Orders\" (id serial PRIMARY KEY, \"Customer\" text, town text, qty integer)"_s);
        // "Dup" and dup are two separate tables whose names differ only in case. Only "Dup" has
        // upper_only.
        m_check.exec(u"CREATE TABLE \"Dup\" (v text, upper_only text)"_s);
        m_check.exec(u"CREATE TABLE dup (v text)"_s);
        // The NOT NULL column on name lets a test provoke a refusal from the server itself.
        m_check.exec(u"CREATE TABLE strict (name text NOT NULL, note text)"_s);
    }

    bool addRow(const QString &table, const Columns &columns)
    {
        const platform::Result<> stored = m_service.addRow(testpostgres::connectionString(), table, columns);
        m_error = stored.message();
        // No message may contain the password taken from the environment.
        EXPECT_FALSE(m_error.contains(testpostgres::env("TESSALY_PG_PASSWORD")));
        return bool(stored);
    }

    CheckConnection m_check;
    QtSqlDatabaseService m_service;
    QString m_error;
};

TEST_F(PostgresRow, StoresBoundValuesInAMixedCaseTable)
{
    // The value holds quotes, a bracket and SQL. It is stored as given only if it is bound rather
    // than spliced into the statement.
    const QString hostile = u"O'Brien \"Jr\"; ]); DROP TABLE \"Orders\"; --"_s;
    // Names given in another case are found: orders for "Orders", customer for "Customer", Town
    // for town, and QTY for qty.
    ASSERT_TRUE(addRow(u"orders"_s, {{u"customer"_s, hostile}, {u"Town"_s, u"Rome]"_s}, {u"QTY"_s, u"7"_s}}))
        << m_error.toStdString();
    // The text "7" sent for the integer qty column reads back as 7.
    EXPECT_EQ(m_check.rows(u"SELECT \"Customer\", town, qty FROM \"Orders\""_s), QStringList{hostile + u"|Rome]|7"_s});
}

TEST_F(PostgresRow, PrefersTheExactNameOverOneOfAnotherCase)
{
    // Each call picks the table whose name matches exactly. The upper_only column exists only in
    // "Dup", so that row could not go into dup.
    ASSERT_TRUE(addRow(u"Dup"_s, {{u"v"_s, u"upper"_s}, {u"upper_only"_s, u"x"_s}})) << m_error.toStdString();
    ASSERT_TRUE(addRow(u"dup"_s, {{u"v"_s, u"lower"_s}})) << m_error.toStdString();
    EXPECT_EQ(m_check.rows(u"SELECT v FROM \"Dup\""_s), QStringList{u"upper"_s});
    EXPECT_EQ(m_check.rows(u"SELECT v FROM dup"_s), QStringList{u"lower"_s});
}

TEST_F(PostgresRow, RefusesUnknownNamesAndRefusedRows)
{
    // The name with a quote and SQL in it is only looked up as a name. The message quotes it as it
    // was given.
    EXPECT_FALSE(addRow(u"Orders\"; DROP TABLE dup; --"_s, {{u"Customer"_s, u"x"_s}}));
    EXPECT_EQ(m_error, u"The table \"Orders\"; DROP TABLE dup; --\" does not exist."_s);
    EXPECT_FALSE(addRow(u"Orders"_s, {{u"Nope"_s, u"x"_s}}));
    EXPECT_EQ(m_error, u"The column \"Nope\" does not exist in table \"Orders\"."_s);

    // The server refuses the row because name is NOT NULL, and its own text follows the fixed
    // prefix.
    EXPECT_FALSE(addRow(u"strict"_s, {{u"note"_s, u"no name"_s}}));
    EXPECT_TRUE(m_error.startsWith(u"The row was refused by the database: "_s)) << m_error.toStdString();
    EXPECT_TRUE(m_error.contains(u"not-null"_s)) << m_error.toStdString();
    EXPECT_EQ(m_check.rows(u"SELECT count(*) FROM strict"_s), QStringList{u"0"_s});
    // None of the refused calls left a row in "Orders".
    EXPECT_EQ(m_check.rows(u"SELECT count(*) FROM \"Orders\""_s), QStringList{u"0"_s});
}

TEST_F(PostgresRow, AWrongPasswordNeverShowsInTheMessage)
{
    const QString wrong = u"wrong-Secret-4711"_s;
    // A connection string with the wrong password fails to open, and the message says no more than
    // that.
    const platform::Result<> added
        = m_service.addRow(testpostgres::connectionString(wrong), u"Orders"_s, {{u"Customer"_s, u"x"_s}});
    EXPECT_FALSE(added);
    EXPECT_EQ(added.message(), u"The database could not be opened."_s);
}

} // namespace
