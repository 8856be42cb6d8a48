/*
 * Runs a form's database action against a real database, either a SQLite file or a PostgreSQL
 * server, and checks both the rows in the table and the event log. Each test adds text controls
 * through the fixture and calls run(), which adds one "Database" action and has ActionRunner
 * process it. The test then reads the table back through its own connection, kCheck. History saves
 * and prompts both append to events, so a test can check their order. SetUp must run first,
 * because exec() and rows() both use the connection it opens.
 */
#include "ActionRunner.h"
#include "FormWindowFixture.h"
#include "OoxmlWordApplication.h"
#include "QtSqlDatabaseService.h"
#include "TestPostgres.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Name under which the checking connection is registered with QSqlDatabase; TearDown removes it so
// the next test can add it again.
const QString kCheck = u"action-database-check"_s;

enum class Backend { SQLite, PostgreSQL };

void PrintTo(Backend backend, std::ostream *os)
{
    *os << (backend == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

// One table ActionOrders (Customer, Town, Note) in a real database: a SQLite file, or the
// PostgreSQL server of tests/support/with-postgres.sh.
class DatabaseActionTest : public FormWindowFixture, public ::testing::WithParamInterface<Backend> {
protected:
    QTemporaryDir dir;
    platform::QtSqlDatabaseService database;
    // A database action makes no document.
    platform::OoxmlWordApplication word{dir.filePath(u"Documents"_s), [](const QUrl &) { return false; }, {}};
    ScriptsTo scripts;
    HistoryTo history;
    LoggingPrompts prompts;
    // Filled in call order by the history hook set in run() and by the prompts pointed here in
    // SetUp.
    QStringList events;

    void SetUp() override
    {
        prompts.log = &events;
        // The PostgreSQL table outlives a test, so it is dropped before being recreated; lowering
        // client_min_messages hides the notice DROP TABLE IF EXISTS gives when there is no table.
        if (GetParam() == Backend::PostgreSQL) {
            if (!testpostgres::available())
                GTEST_SKIP() << "no PostgreSQL server (TESSALY_PG_* not set)";
            QString error;
            ASSERT_TRUE(testpostgres::open(kCheck, &error)) << error.toStdString();
            exec(u"SET client_min_messages TO WARNING"_s);
            exec(u"DROP TABLE IF EXISTS \"ActionOrders\""_s);
        } else {
            // The file lies in the temporary directory, so each test starts with an empty
            // database, and connection() hands the action the same path that rows() reads.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, kCheck);
            db.setDatabaseName(dir.filePath(u"orders.db"_s));
            ASSERT_TRUE(db.open());
        }
        // Quoted identifiers keep their mixed case in PostgreSQL, which would otherwise fold the
        // names to lower case.
        exec(u"CREATE TABLE \"ActionOrders\" (\"Customer\" TEXT, \"Town\" TEXT, \"Note\" TEXT)"_s);
        form.Name = u"Orders"_s;
        form.History = u"Name"_s;
    }

    void TearDown() override
    {
        // A skipped PostgreSQL run may leave no connection named kCheck, so there is nothing to
        // close.
        if (!QSqlDatabase::contains(kCheck))
            return;
        // Passing false fetches the connection without reopening it; it is closed before being
        // removed.
        QSqlDatabase::database(kCheck, false).close();
        QSqlDatabase::removeDatabase(kCheck);
    }

    void exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(kCheck));
        // EXPECT rather than ASSERT, so a failed statement reports the driver's error text and the
        // test goes on.
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    // One string per row in the form "Customer | Town | Note", with SQL NULL spelled out so that
    // it differs from an empty text; for example, ("Ann", "Rome", null) gives "Ann | Rome | NULL".
    QStringList rows()
    {
        QSqlQuery query(QSqlDatabase::database(kCheck));
        EXPECT_TRUE(query.exec(u"SELECT \"Customer\", \"Town\", \"Note\" FROM \"ActionOrders\""_s));
        QStringList out;
        while (query.next()) {
            out << QStringList{query.isNull(0) ? u"NULL"_s : query.value(0).toString(),
                               query.isNull(1) ? u"NULL"_s : query.value(1).toString(),
                               query.isNull(2) ? u"NULL"_s : query.value(2).toString()}
                       .join(u" | "_s);
        }
        return out;
    }

    // The default password comes from the environment; a test passes another one to make the
    // connection fail. SQLite ignores it.
    QString connection(const QString &password = testpostgres::env("TESSALY_PG_PASSWORD")) const
    {
        if (GetParam() == Backend::SQLite)
            return u"Provider=SQLite;Data Source=\"%1\""_s.arg(dir.filePath(u"orders.db"_s));
        return testpostgres::connectionString(password);
    }

    void run(const QString &connectionString, const QString &data)
    {
        (void)form.FormActions.Add(u"Store"_s, u"Database"_s, u"False"_s, connectionString, data, {}, {}, u"Store"_s);
        // Logs "history " plus the collected text, so tests can see the history was saved before
        // any error message.
        history.save = [this](const QString &text, const QString &) { events << u"history "_s + text; };
        ActionRunner(form, fieldData(),
                     {.scripts = scripts, .history = history, .word = word, .database = database, .prompts = prompts})
            .ProcessAction(1);
    }
};

// The data names the table before "~!~", then "column||field" pairs. Quotes, a semicolon and SQL
// text must land as plain data while the table survives.
TEST_P(DatabaseActionTest, StoresHostileValuesVerbatim)
{
    const QString hostile = u"O'Brien \"Jr\"; ]); DROP TABLE \"ActionOrders\"; --"_s;
    addText(u"Name"_s, hostile);
    addText(u"City"_s, u"Rome"_s);
    addText(u"Note"_s, u"a||b}{City||Paris"_s);

    run(connection(), u"ActionOrders~!~Customer||Name}{Town||City}{Note||Note}{"_s);

    // The history keeps the raw collected string, where Note's own separators show unescaped.
    EXPECT_EQ(events, QStringList{u"history Name||%1}{City||Rome}{Note||a||b}{City||Paris}{"_s.arg(hostile)});
    // The stored Note stays whole because its value comes from the control, not from re-splitting
    // the string.
    EXPECT_EQ(rows(), QStringList{hostile + u" | Rome | a||b}{City||Paris"_s});
}

TEST_P(DatabaseActionTest, MissingColumnIsShownAfterTheHistoryAndStoresNothing)
{
    addText(u"Name"_s, u"Ann"_s);
    // "Phone" is no column of the table, and no row may be stored, not even the valid Customer
    // part.
    run(connection(), u"ActionOrders~!~Customer||Name}{Phone||Name}{"_s);
    EXPECT_EQ(events,
              (QStringList{u"history Name||Ann}{"_s,
                           u"message! The column \"Phone\" does not exist in table \"ActionOrders\"."_s}));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_P(DatabaseActionTest, DatabaseThatDoesNotOpenIsShownWithoutItsConnection)
{
    addText(u"Name"_s, u"Ann"_s);
    // For SQLite, a file that doesn't exist in the temporary directory; for PostgreSQL, the right
    // server with a wrong password.
    const QString unreachable = GetParam() == Backend::SQLite
        ? u"Provider=SQLite;Data Source=\"%1\""_s.arg(dir.filePath(u"missing.db"_s))
        : connection(u"wrong-secret"_s);
    run(unreachable, u"ActionOrders~!~Customer||Name}{"_s);
    // ASSERT so that events[1] is in range before it is read.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0], u"history Name||Ann}{"_s);
    EXPECT_TRUE(events[1].startsWith(u"message! "_s));
    // The message must reveal neither the password nor the file name.
    EXPECT_FALSE(events[1].contains(u"wrong-secret"_s) || events[1].contains(u"missing.db"_s))
        << events[1].toStdString();
    EXPECT_TRUE(rows().isEmpty());
}

// Each test runs once per backend; the PostgreSQL runs skip when no server is configured.
INSTANTIATE_TEST_SUITE_P(RealDatabases, DatabaseActionTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL));

} // namespace
