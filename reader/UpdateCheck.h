#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

class Settings;
class WebRequests;

// The reader's update feed, AppUpdates.xml on the forms server:
//   <Updates><Apps><App><AppName>Corvane</AppName><AppVersion>2.1</AppVersion>
//   <AppDownload>https://...</AppDownload></App>...</Apps></Updates>
// Only the first Updates/Apps is read; its children's own names do not matter.

enum class UpdateFeedStatus {
    Ok,
    NotFetched, // the feed did not come: the transfer's own message names the server and what went wrong
    NotAFeed, // it came but is no feed: the message says what is wrong with it
};

// The download address of a newer version, empty when the feed offers none; a failure is never
// taken for "no newer version".
using UpdateFeed = platform::Result<UpdateFeedStatus, QString>;

// The download address of a newer version of appName, without the white space around it as its
// version is: of the last entry, in document order, whose AppName is appName exactly and whose
// AppVersion is newer than installedVersion. NotAFeed
// when the document is not well-formed XML or has no Updates/Apps. A feed declared Windows-1252
// is read in that code page.
UpdateFeed readUpdateFeed(const QByteArray &document, const QString &appName, const QString &installedVersion);

// Fetches the feed and reads it as above; NotFetched when it could not be fetched in time.
UpdateFeed fetchUpdate(const QString &feedUrl, const QString &appName, const QString &installedVersion,
                       WebRequests *requests = nullptr);

// The installed reader's version: the default value of the machine's Software\Tessaly\Reader,
// or the program's own version when that is blank (nothing installs one here).
QString installedReaderVersion(const Settings &settings);
