#pragma once

#include "Settings.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <chrono>

// The registry key the programs keep their folders, trust decisions and version in, and the
// names of its subkeys and values.
namespace ReaderRegistry {
inline constexpr QLatin1StringView Key{"Software\\Tessaly\\Reader"};
inline constexpr QLatin1StringView TrustKey{"Software\\Tessaly\\Reader\\Trust"};
inline constexpr QLatin1StringView DigitalTrustKey{"Software\\Tessaly\\Reader\\DigitalTrust"};
inline constexpr QLatin1StringView HistoryKey{"Software\\Tessaly\\Reader\\History"};

// Values of Key in the user hive.
inline constexpr QLatin1StringView FormsPath{"FormsPath"};
inline constexpr QLatin1StringView LocalLibrary{"LocalLibrary"};
inline constexpr QLatin1StringView ScriptHost{"ScriptHost"};
inline constexpr QLatin1StringView ScriptTimeout{"ScriptTimeout"};
inline constexpr QLatin1StringView ContactsFolder{"ContactsFolder"};
inline constexpr QLatin1StringView Server{"Server"};
// Values of Key in the machine hive.
inline constexpr QLatin1StringView FormFileKey{"FormFileKey"};
inline constexpr QLatin1StringView CollectionFlagsKey{"CollectionFlagsKey"};

// The data of a trust decision under TrustKey or DigitalTrustKey.
inline constexpr QLatin1StringView Trusted{"Trusted"};
} // namespace ReaderRegistry

// The forms folder, under which each form has its own folder: FormsPath, else the per-user
// data folder's tessaly/Forms/ (the program's own folder is not writable here).
QString formsFolder(const Settings &settings);
// Makes the forms folder when it is our own default (FormsPath unset) and missing, so that a new
// profile can take a form's files. A folder the user configured is never made: the write-out
// writes nothing into one that does not exist.
void makeDefaultFormsFolder(const Settings &settings);
// The folder of the library file: LocalLibrary, else the per-user data folder's tessaly/.
QString localLibraryFolder(const Settings &settings);

// The user's own script host command line (blank: the host is found on the machine), and how
// long a form script may run: ScriptTimeout in seconds, 600 when unset or not a positive number.
QString scriptHostCommand(const Settings &settings);
std::chrono::seconds scriptTimeout(const Settings &settings);

// The cipher keys of form files and of collection flags, as the cipher takes them: Windows-1252
// bytes. A machine may set its own in the machine hive.
QByteArray formFileKey(const Settings &settings);
QByteArray collectionFlagsKey(const Settings &settings);
