/*
 * Checks the configured forms server text, keeps it as a base URL with no path, and builds the
 * fetch, file and browser addresses from that base.
 */
#include "ServerAddress.h"

#include "ReaderSettings.h"
#include "Text.h"

std::optional<ServerAddress> ServerAddress::parse(const QString &text)
{
    // StrictMode makes malformed text invalid instead of silently corrected, so the isValid check
    // refuses it.
    QUrl url(trimSpaces(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    // Clearing a lone "/" keeps base() without a trailing slash, so url("/forms/...") never yields
    // "//".
    url.setPath(QString());
    return ServerAddress(url);
}

QString ServerAddress::formFile(const QString &fileName) const
{
    // toPercentEncoding also encodes "/", so "a/b.kt" becomes "a%2Fb.kt", a single segment.
    return url(QStringLiteral("/forms/") + QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
}

QString ServerAddress::httpsAddress(const QString &path) const
{
    // Built by QUrl so that an IPv6 host keeps its brackets.
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    // The configured scheme and port are not carried over; only the host is.
    address.setHost(host());
    address.setPath(path);
    return address.toString(QUrl::FullyEncoded);
}

std::optional<ServerAddress> formsServer(const Settings &settings)
{
    return ServerAddress::parse(
        settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server, QString()));
}
