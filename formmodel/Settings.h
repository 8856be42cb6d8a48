#pragma once

#include "Registry.h"

#include <QString>

#include <functional>

// Shows an error that GetSetting trapped. The programs show it in a message box with the
// exclamation icon and their own title; the form model itself shows nothing.
using SettingsErrorReporter = std::function<void(const QString &message)>;

// Text values in the registry, read and written the way every program of the system does it:
// text is stored with one terminating NUL, and a missing key or value reads as the default.
class Settings {
public:
    explicit Settings(platform::Registry &registry, SettingsErrorReporter reporter = {});

    // The value's text without its one terminating NUL, or defaultValue when the key or the value
    // does not exist. A value with no data at all is reported as error 5 and reads as empty text.
    QString GetSetting(platform::Hive hive, const QString &key, const QString &name,
                       const QString &defaultValue = QString()) const;
    // Stores the text with a terminating NUL; empty text is stored as a single blank. A write that
    // fails leaves the registry as it was and shows nothing; the result says why, for a caller
    // whose user must hear of it.
    platform::Result<> SaveSetting(platform::Hive hive, const QString &key, const QString &name, const QString &data);

    platform::Registry &registry() const { return m_registry; }

private:
    platform::Registry &m_registry;
    SettingsErrorReporter m_reporter;
};
