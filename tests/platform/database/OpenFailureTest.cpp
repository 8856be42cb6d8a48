#include "QtSqlDatabaseService.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList g_logged;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logged << message;
}

// Databases that cannot be reached fail with the plain fact, and neither the message nor anything
// that Qt logs on the way holds the password or the connection string.
TEST(DatabaseOpenFailure, SaysNothingOfTheConnection)
{
    const QString secret = u"Secret-pw-4711"_s;
    const QString strings[] = {
        u"Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=x;User ID=ann;Password=%1"_s.arg(secret),
        u"DSN=tessaly-no-such-source;UID=ann;PWD={%1}"_s.arg(secret),
        u"Driver={Tessaly No Such Driver};Database=x;PWD=%1"_s.arg(secret),
    };
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    for (const QString &text : strings) {
        SCOPED_TRACE(text.toStdString());
        platform::QtSqlDatabaseService service;
        const platform::Result<> added = service.addRow(text, u"t"_s, {{u"c"_s, u"v"_s}});
        EXPECT_FALSE(added);
        EXPECT_EQ(added.message(), u"The database could not be opened."_s);
    }
    qInstallMessageHandler(previous);
    for (const QString &line : std::as_const(g_logged))
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

} // namespace
