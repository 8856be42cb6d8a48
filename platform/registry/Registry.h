#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The two registry roots the programs use.
enum class Hive { CurrentUser, Machine };

// A stored value exactly as the hive holds it: the data bytes, including a terminating NUL
// when the value was stored with one (as every value written by the programs is).
struct RegistryValue {
    QByteArray data;
};

// Text-valued key/value store standing in for the Windows registry. Key paths and value names
// compare without regard to letter case; a value name is arbitrary text (it may hold '/' or '\').
// The empty value name is the key's default (unnamed) value.
class Registry {
public:
    virtual ~Registry() = default;

    // The value, or nothing when the key or the value does not exist.
    virtual std::optional<RegistryValue> read(Hive hive, const QString &key, const QString &name) const = 0;
    // Creates the key as needed and stores the bytes as they are. Fails when nothing was written
    // (the machine hive is read-only for the programs; a hive that is busy or cannot be written),
    // with why, naming the hive's file where there is one; the message may be empty.
    virtual Result<> write(Hive hive, const QString &key, const QString &name, const QByteArray &data) = 0;
    // Removes one value; false when it did not exist or could not be removed.
    virtual bool remove(Hive hive, const QString &key, const QString &name) = 0;
    // Names of the values under a key, in stored order (empty when the key does not exist).
    virtual QStringList valueNames(Hive hive, const QString &key) const = 0;
};

} // namespace platform
