/*
 * Reads the reader's per-user folders and script settings, and the per-machine cipher keys,
 * through Settings, each with a fallback when the value is unset. Folder and script values come
 * from the current-user hive. Keys come from the machine hive and leave as Windows-1252 bytes.
 */
#include "ReaderSettings.h"

#include "Cipher.h"
#include "DataFolder.h"
#include "Windows1252.h"

#include <QDir>

#include <algorithm>
#include <limits>

namespace {

QString defaultFormsFolder()
{
    return platform::dataFolder() + QStringLiteral("Forms/");
}

// The key as the cipher takes it: one Windows-1252 byte a character (Latin-1 would turn the
// code page's own characters, such as the euro sign, into "?"). A character the code page lacks
// becomes "?".
QByteArray machineKey(const Settings &settings, QLatin1StringView name, const QByteArray &defaultKey)
{
    // The byte default is decoded to text so that it can serve as GetSetting's fallback, and the
    // result, stored or default, is then encoded back to bytes.
    return windows1252::encodeLossy(
        settings.GetSetting(platform::Hive::Machine, ReaderRegistry::Key, name, windows1252::decode(defaultKey)));
}

} // namespace

QString formsFolder(const Settings &settings)
{
    return settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath,
                               defaultFormsFolder());
}

void makeDefaultFormsFolder(const Settings &settings)
{
    // This checks whether a value exists, not what its text is, so a FormsPath stored with any
    // content still stops the folder from being made.
    if (!settings.registry().read(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath))
        QDir().mkpath(defaultFormsFolder());
}

QString localLibraryFolder(const Settings &settings)
{
    return settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::LocalLibrary,
                               platform::dataFolder());
}

QString scriptHostCommand(const Settings &settings)
{
    return settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::ScriptHost, QString());
}

std::chrono::seconds scriptTimeout(const Settings &settings)
{
    constexpr std::chrono::seconds fallback{600};
    const QString text = settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                             ReaderRegistry::ScriptTimeout, QString());
    bool ok = false;
    // Blanks around the number are allowed. Text such as "10s", an empty value, or zero falls back
    // to 600.
    const qint64 seconds = text.trimmed().toLongLong(&ok);
    if (!ok || seconds <= 0)
        return fallback;
    // The wait's timer counts milliseconds in an int.
    return std::chrono::seconds(std::min<qint64>(seconds, std::numeric_limits<int>::max() / 1000));
}

QByteArray formFileKey(const Settings &settings)
{
    // Each key name is paired with its own built-in default.
    return machineKey(settings, ReaderRegistry::FormFileKey, kFormFileKey);
}

QByteArray collectionFlagsKey(const Settings &settings)
{
    return machineKey(settings, ReaderRegistry::CollectionFlagsKey, kCollectionFlagsKey);
}
