#include "DatabaseTarget.h"

#include "ConnectionString.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// A value written back into an ODBC string: braced when it could otherwise be misread.
QString odbcValue(const QString &value)
{
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value.trimmed() != value)
        return u'{' + QString(value).replace(u"}"_s, u"}}"_s) + u'}';
    return value;
}

// Qt's ODBC driver puts "DSN=" in front of a database name unless the name holds "DRIVER=" or
// "SERVER=" (or ".dsn"); a string that names only a DSN is therefore handed over as the DSN's name
// followed by the other pairs, which the driver turns back into the same string.
QString odbcDatabaseName(const QString &text, const ConnectionString &parsed)
{
    if (text.contains(u"DRIVER="_s, Qt::CaseInsensitive) || text.contains(u"SERVER="_s, Qt::CaseInsensitive))
        return text;
    QString name = odbcValue(parsed.value(u"DSN"_s));
    for (const auto &[key, value] : parsed.pairs()) {
        if (key.compare(u"DSN"_s, Qt::CaseInsensitive) != 0)
            name += u';' + key + u'=' + odbcValue(value);
    }
    return name;
}

// SQLite creates a missing file on open unless told otherwise; "mode=rw" in a file URI opens an
// existing file for reading and writing and fails on a missing one.
QString sqliteUri(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded) + u"?mode=rw"_s;
}

} // namespace

Result<Outcome, DatabaseTarget> DatabaseTarget::fromConnectionString(const QString &text)
{
    using Read = Result<Outcome, DatabaseTarget>;
    const auto fail = [](const QString &message) { return Read::failure(message); };
    const std::optional<ConnectionString> parsed = ConnectionString::parse(text);
    if (!parsed)
        return fail(u"The connection string could not be read."_s);

    DatabaseTarget target;
    target.secrets << text << parsed->value(u"Password"_s) << parsed->value(u"PWD"_s);
    target.secrets.removeAll(QString());

    const QString provider = parsed->value(u"Provider"_s);
    const bool hasProvider = parsed->contains(u"Provider"_s);
    const bool isOdbc = parsed->contains(u"Driver"_s) || parsed->contains(u"DSN"_s);

    if (provider.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0
        || (!hasProvider && !isOdbc && parsed->contains(u"Data Source"_s))) {
        const QString file = parsed->value(u"Data Source"_s);
        if (file.isEmpty())
            return fail(u"The connection string names no database."_s);
        target.driver = u"QSQLITE"_s;
        target.databaseName = sqliteUri(file);
        target.connectOptions = u"QSQLITE_OPEN_URI"_s;
        return Read::success(std::move(target));
    }
    if (provider.compare(u"PostgreSQL"_s, Qt::CaseInsensitive) == 0) {
        target.driver = u"QPSQL"_s;
        target.hostName = parsed->value(u"Host"_s);
        target.databaseName = parsed->value(u"Database"_s);
        target.userName = parsed->value(u"User ID"_s);
        target.password = parsed->value(u"Password"_s);
        if (parsed->contains(u"Port"_s)) {
            bool ok = false;
            target.port = parsed->value(u"Port"_s).toInt(&ok);
            if (!ok || target.port < 1 || target.port > 65535)
                return fail(u"The port in the connection string is not a port number."_s);
        }
        // A server that does not answer must not hold the form's window for long.
        target.connectOptions = u"connect_timeout=15"_s;
        return Read::success(std::move(target));
    }
    if (hasProvider)
        return fail(u"The database provider \"%1\" is not supported."_s.arg(provider));
    if (isOdbc) {
        target.driver = u"QODBC"_s;
        target.databaseName = odbcDatabaseName(text, *parsed);
        target.connectOptions = u"SQL_ATTR_LOGIN_TIMEOUT=15"_s;
        return Read::success(std::move(target));
    }
    return fail(u"The connection string names no database."_s);
}

} // namespace platform
