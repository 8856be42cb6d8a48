#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class Settings;
class WebRequests;

// The reader's update feed, AppUpdates.xml on the forms server:
//   <Updates><Apps><App><AppName>Corvane</AppName><AppVersion>2.1</AppVersion>
//   <AppDownload>https://...</AppDownload></App>...</Apps></Updates>
// Only the first Updates/Apps is read; its children's own names do not matter.

// The download address of a newer version of appName: of the last entry, in document order,
// whose AppName is appName exactly and whose AppVersion is newer than installedVersion.
// Empty when the feed offers none; nothing when the document is no feed (not well-formed XML, or
// no Updates/Apps), with what is wrong with it in *problem. A feed declared Windows-1252 is read
// in that code page.
std::optional<QString> readUpdateFeed(const QByteArray &document, const QString &appName,
                                      const QString &installedVersion, QString *problem = nullptr);

// Fetches the feed and reads it as above; nothing when it could not be fetched in time or is no
// feed, so a failure is never taken for "no newer version". *problem is set for a feed that came
// but is no feed; *fetchFailure, for a feed that did not come, to the transfer's own message,
// which names the server and what went wrong.
std::optional<QString> fetchUpdate(const QString &feedUrl, const QString &appName, const QString &installedVersion,
                                   WebRequests *requests = nullptr, QString *problem = nullptr,
                                   QString *fetchFailure = nullptr);

// The installed reader's version: the default value of the machine's Software\Tessaly\Reader,
// or the program's own version when that is blank (nothing installs one here).
QString installedReaderVersion(const Settings &settings);
