/*
 * Checks how connection strings of key=value pairs are read, and how a SQL driver and its settings
 * are chosen from them. ConnectionString::parse gives a set of values looked up without regard to
 * key case, or nothing when the text cannot be read. DatabaseTarget::fromConnectionString names a
 * Qt driver (QSQLITE, QPSQL or QODBC) with its database name, host, port and credentials, or fails
 * with a message that must never hold a password. Every table of cases runs under SCOPED_TRACE, so
 * a failure names its input.
 */
#include "ConnectionString.h"
#include "DatabaseTarget.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::ConnectionString;
using platform::DatabaseTarget;

namespace {

// One parse case: the text, a key to look up, and the value expected for it.
struct ValueCase {
    const char *text;
    const char *key;
    const char *expected;
};

TEST(ConnectionString, ReadsValuesAsAdoWritesThem)
{
    // The cases show keys and unquoted values trimmed, and keys matched in any case. Double- or
    // single-quoted values may hold ';', with a doubled quote standing for one. Braced values may
    // hold ';', with "}}" standing for one '}'. Empty segments are skipped, a repeated key keeps
    // its last value, only the first '=' splits, and a missing key reads as empty.
    const ValueCase cases[] = {
        {"Data Source=a.db", "data source", "a.db"},
        {"  Provider = SQLite ; DATA SOURCE =  /x y.db  ;", "Data Source", "/x y.db"},
        {"Password=\"a;b\"\"c\";User ID=ann", "password", "a;b\"c"},
        {"Password='it''s;x' ; User ID=ann", "Password", "it's;x"},
        {"Driver={My Driver; v2};DSN=x", "DRIVER", "My Driver; v2"},
        {"PWD={a}}b;c}", "pwd", "a}b;c"},
        {"Host= \" spaced \" ", "Host", " spaced "},
        {"A=1;;A=2;", "a", "2"},
        {"A=;B=2", "A", ""},
        {"A=x=y", "A", "x=y"},
        {"A=1", "Missing", ""},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ConnectionString::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->value(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected));
    }
    // contains() tells a key given with an empty value, such as A here, from a key never given.
    // value() returns an empty string for both.
    const auto parsed = ConnectionString::parse(u"A=;B=2"_s);
    EXPECT_TRUE(parsed->contains(u"a"_s));
    EXPECT_FALSE(parsed->contains(u"C"_s));
}

TEST(ConnectionString, RefusesTextItCannotRead)
{
    // Refused inputs: an unclosed quote or brace, a segment with no '=', an empty key, and text
    // after a closing quote before the next ';'.
    for (const char *text :
         {"Password=\"abc", "Driver={x;DSN=y", "NoEquals;A=1", "=value", "A=\"x\"y", "A='x' y;B=1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ConnectionString::parse(QString::fromUtf8(text)));
    }
    // Empty text is read as a string with no keys, not refused.
    EXPECT_TRUE(ConnectionString::parse(QString()));
}

// One target case. A refused case leaves driver empty and gives only `error`.
struct TargetCase {
    QString text;
    QString driver; // empty: the string is refused with `error`
    QString databaseName;
    QString host;
    // A port of -1 stands for none given.
    int port;
    QString user;
    QString password;
    QString error;
};

TEST(DatabaseTarget, NamesTheDriverAndItsSettings)
{
    // SQLite paths become file URIs with space, '#' and '?' percent-encoded. A bare Data Source is
    // also taken as SQLite. PostgreSQL's port must be numeric. Driver= or DSN= text goes to QODBC
    // as it stands, except that a leading "DSN=" is dropped. An unknown provider, an empty or
    // missing database and an unreadable string are refused.
    const TargetCase cases[] = {
        {u"Provider=SQLite;Data Source=/tmp/a b#?.db"_s,
         u"QSQLITE"_s,
         u"file:///tmp/a%20b%23%3F.db?mode=rw"_s,
         {},
         -1,
         {},
         {},
         {}},
        {u"data source=/tmp/x.db"_s, u"QSQLITE"_s, u"file:///tmp/x.db?mode=rw"_s, {}, -1, {}, {}, {}},
        {u"Provider=sqlite;Data Source="_s, {}, {}, {}, -1, {}, {}, u"The connection string names no database."_s},
        {u"Provider=PostgreSQL;Host=db.example;Port=5433;Database=forms;User ID=ann;Password='s3cret;1'"_s,
         u"QPSQL"_s,
         u"forms"_s,
         u"db.example"_s,
         5433,
         u"ann"_s,
         u"s3cret;1"_s,
         {}},
        {u"provider=postgresql;Host=h;Port=54x;Password=s3cret"_s,
         {},
         {},
         {},
         -1,
         {},
         {},
         u"The port in the connection string is not a port number."_s},
        {u"Driver={SQLite3};Database=/x.db;PWD=s3cret"_s,
         u"QODBC"_s,
         u"Driver={SQLite3};Database=/x.db;PWD=s3cret"_s,
         {},
         -1,
         {},
         {},
         {}},
        // The ODBC driver puts "DSN=" in front of a name without DRIVER= or SERVER=.
        {u"DSN=Sales;UID=ann;PWD={s3cret;}}x}"_s, u"QODBC"_s, u"Sales;UID=ann;PWD={s3cret;}}x}"_s, {}, -1, {}, {}, {}},
        {u"Provider=Other.OLEDB;Data Source=x.mdb;Password=s3cret"_s,
         {},
         {},
         {},
         -1,
         {},
         {},
         u"The database provider \"Other.OLEDB\" is not supported."_s},
        {u"Server=x;Password=s3cret"_s, {}, {}, {}, -1, {}, {}, u"The connection string names no database."_s},
        {u"Provider=\"SQLite;Password=s3cret"_s, {}, {}, {}, -1, {}, {}, u"The connection string could not be read."_s},
    };
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto target = DatabaseTarget::fromConnectionString(c.text);
        const QString error = target.message();
        // An empty driver marks a refusal. The message is compared whole and must not contain the
        // case's password.
        if (c.driver.isEmpty()) {
            EXPECT_FALSE(target);
            EXPECT_EQ(error, c.error);
            EXPECT_FALSE(error.contains(u"s3cret"_s));
            continue;
        }
        ASSERT_TRUE(target) << error.toStdString();
        EXPECT_EQ(target->driver, c.driver);
        EXPECT_EQ(target->databaseName, c.databaseName);
        EXPECT_EQ(target->hostName, c.host);
        EXPECT_EQ(target->port, c.port);
        EXPECT_EQ(target->userName, c.user);
        EXPECT_EQ(target->password, c.password);
        // The whole connection string is itself one of the secrets, since it carries the password
        // inside it.
        EXPECT_TRUE(target->secrets.contains(c.text));
    }
}

TEST(DatabaseTarget, KeepsPasswordsAmongTheSecrets)
{
    // The brace-quoted password stays inside the text passed to the ODBC driver. Its unquoted
    // value "p;w" is still recorded as a secret.
    const auto odbc = DatabaseTarget::fromConnectionString(u"DSN=x;PWD={p;w}"_s);
    ASSERT_TRUE(odbc);
    EXPECT_TRUE(odbc->secrets.contains(u"p;w"_s));
    EXPECT_TRUE(odbc->password.isEmpty()); // already in the string handed to the driver
    // For PostgreSQL the password is a separate setting, and it is recorded among the secrets as
    // well.
    const auto pg = DatabaseTarget::fromConnectionString(u"Provider=PostgreSQL;Password=pw1"_s);
    ASSERT_TRUE(pg);
    EXPECT_TRUE(pg->secrets.contains(u"pw1"_s));
}

} // namespace
