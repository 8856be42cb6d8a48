#include "ReaderSettings.h"

#include <QStandardPaths>

namespace {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tessaly/");
}

// Keys are ASCII in practice, where Latin-1 and Windows-1252 agree.
QByteArray machineKey(const Settings &settings, QLatin1StringView name, QLatin1StringView defaultKey)
{
    return settings.GetSetting(platform::Hive::Machine, ReaderRegistry::Key, name, defaultKey).toLatin1();
}

} // namespace

QString formsFolder(const Settings &settings)
{
    return settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath,
                               dataFolder() + QStringLiteral("Forms/"));
}

QString localLibraryFolder(const Settings &settings)
{
    return settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::LocalLibrary,
                               dataFolder());
}

QByteArray formFileKey(const Settings &settings)
{
    return machineKey(settings, ReaderRegistry::FormFileKey, QLatin1StringView("MoonTideFall"));
}

QByteArray collectionFlagsKey(const Settings &settings)
{
    return machineKey(settings, ReaderRegistry::CollectionFlagsKey, QLatin1StringView("Lunarbeck"));
}
