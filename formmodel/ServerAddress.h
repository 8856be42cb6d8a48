#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class Settings;

// The forms server that every online feature talks to: a base address with its scheme and no
// path, such as "https://forms.example.com" or "http://127.0.0.1:8080". What is fetched goes
// over the address's own scheme; what only names the server (the sign-on service's namespace)
// or sends the user to it in a browser (the account pages) keeps "https://" and the host alone.
class ServerAddress {
public:
    // Nothing unless text is an http or https address with a host and no user, path (a lone "/"
    // aside), query or fragment.
    static std::optional<ServerAddress> parse(const QString &text);

    QString base() const { return m_base.toString(QUrl::FullyEncoded); }
    QString host() const { return m_base.host(); }
    bool isHttps() const { return m_base.scheme() == QLatin1String("https"); }
    // The base followed by path, which begins with "/".
    QString url(const QString &path) const { return base() + path; }

    QString onlineLibrary() const { return url(QStringLiteral("/forms/OnlineLibrary.xml")); }
    QString formUpdates() const { return url(QStringLiteral("/forms/FormUpdates.xml")); }
    // A file of the forms folder; the name is percent-encoded, so it stays one path segment.
    QString formFile(const QString &fileName) const;
    QString appUpdates() const { return url(QStringLiteral("/AppUpdates.xml")); }
    QString serviceDescription() const { return url(QStringLiteral("/TessalyProcess/Process.asmx?wsdl")); }
    QString firewallPage() const { return url(QStringLiteral("/Firewall.html")); }
    QString firewallArticle() const { return url(QStringLiteral("/KB/KB180104.html")); }

    QString serviceNamespace() const { return httpsAddress(QStringLiteral("/TessalyProcess/")); }
    QString createAccountPage() const { return httpsAddress(QStringLiteral("/user/Create.aspx")); }
    QString forgotPasswordPage() const { return httpsAddress(QStringLiteral("/user/GetPassword.aspx")); }

private:
    explicit ServerAddress(QUrl base) : m_base(std::move(base)) { }
    QString httpsAddress(const QString &path) const;

    QUrl m_base;
};

// Why an online feature could not connect when the user hive names no forms server.
inline constexpr char kNoServerText[]
    = "No forms server is set: the user-hive value Server under Software\\Tessaly\\Reader names none.";

// The user hive value Server; nothing when it is unset or not such an address, and the online
// features then say that they cannot connect, and why (kNoServerText).
std::optional<ServerAddress> formsServer(const Settings &settings);
