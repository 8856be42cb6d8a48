/*
 * Keeps each hive's path and write rights in a two-slot array indexed by hive. Reads parse the
 * whole file afresh through current(). Writes go through change(), which checks that the hive is
 * writable, makes its folder, and gives editFile a callback that parses the file's bytes, applies
 * the edit and serializes the document back. Every public method holds the recursive mutex, so
 * this process's threads never interleave a read with a change.
 */
#include "FileRegistry.h"

#include "AtomicFile.h"
#include "FileEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

namespace platform {

namespace {

// Slot of a hive in m_hives: Machine is 1, every other hive is 0.
int index(Hive hive)
{
    return hive == Hive::Machine ? 1 : 0;
}

} // namespace

FileRegistry::FileRegistry(MachineAccess machineAccess)
    : FileRegistry(defaultUserHiveFile(), defaultMachineHiveFile(), machineAccess)
{
}

FileRegistry::FileRegistry(const QString &userHiveFile, const QString &machineHiveFile, MachineAccess machineAccess)
{
    HiveState &user = m_hives[index(Hive::CurrentUser)];
    user.path = userHiveFile;
    // The user's hive is always writable by its own programs and is kept readable by its owner
    // only, unlike the machine hive below.
    user.writable = true;
    user.ownerOnly = true;
    HiveState &machine = m_hives[index(Hive::Machine)];
    machine.path = machineHiveFile;
    // Every user of the machine reads the machine hive, so it keeps the usual permissions.
    machine.writable = machineAccess == MachineAccess::Writable;
}

QString FileRegistry::defaultUserHiveFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tessaly/user-hive.txt");
}

QString FileRegistry::defaultMachineHiveFile()
{
    // The variable names the folder, not the file; when it is empty or unset, /etc/tessaly is
    // used.
    QString folder = qEnvironmentVariable("TESSALY_MACHINE_HIVE");
    if (folder.isEmpty())
        folder = QStringLiteral("/etc/tessaly");
    return QDir(folder).filePath(QStringLiteral("machine-hive.txt"));
}

QString FileRegistry::hiveFile(Hive hive) const
{
    return m_hives[index(hive)].path;
}

HiveDocument FileRegistry::current(Hive hive) const
{
    const auto read = readWholeFile(m_hives[index(hive)].path);
    // A hive that cannot be read, a missing one included, parses as no values rather than an
    // error.
    if (!read)
        return HiveDocument();
    return HiveDocument::parse(read.value());
}

template <typename Change>
Result<> FileRegistry::change(Hive hive, Change &&edit)
{
    HiveState &state = m_hives[index(hive)];
    // This is checked before anything touches the disk, so a read-only hive's folder is never
    // created.
    if (!state.writable)
        return Result<>::failure(QStringLiteral("%1 is read-only for the programs").arg(state.path));
    const QString folder = QFileInfo(state.path).absolutePath();
    if (!QDir().mkpath(folder))
        return Result<>::failure(QStringLiteral("Could not make the folder %1").arg(folder));

    FileEditOptions options;
    options.lockTimeout = m_lockTimeout;
    // Owner-only hives get mode 0600; others add read for group and others (0644), since every
    // user reads the machine hive.
    options.permissions = state.ownerOnly
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // An unreadable hive is not replaced: that would lose the values that could not be read.
    const FileEditResult edited = editFile(state.path, options, [&](QByteArray &bytes, bool exists) {
        // A hive not yet on disk starts from HiveDocument::empty's commented header, so a new file
        // explains its own format.
        HiveDocument document = exists ? HiveDocument::parse(bytes) : HiveDocument::empty();
        // A refused edit, such as a key with a control character, is passed back as false and
        // nothing is serialized.
        if (!edit(document))
            return false;
        bytes = document.serialize();
        return true;
    });
    return edited ? Result<>::success() : Result<>::failure(edited.message());
}

std::optional<RegistryValue> FileRegistry::read(Hive hive, const QString &key, const QString &name) const
{
    // The lock is held for the whole read, so it cannot interleave with a change from another
    // thread.
    QMutexLocker locker(&m_mutex);
    const HiveDocument document = current(hive);
    if (const QByteArray *data = document.find(key, name))
        return RegistryValue{*data};
    return std::nullopt;
}

Result<> FileRegistry::write(Hive hive, const QString &key, const QString &name, const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    return change(hive, [&](HiveDocument &document) { return document.set(key, name, data); });
}

bool FileRegistry::remove(Hive hive, const QString &key, const QString &name)
{
    QMutexLocker locker(&m_mutex);
    // Only whether the change succeeded is kept; its message is dropped.
    return bool(change(hive, [&](HiveDocument &document) { return document.remove(key, name); }));
}

QStringList FileRegistry::valueNames(Hive hive, const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return current(hive).valueNames(key);
}

} // namespace platform
