#include "FileRegistry.h"

#include "AtomicFile.h"
#include "FileLock.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

namespace platform {

namespace {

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
    QString folder = qEnvironmentVariable("TESSALY_MACHINE_HIVE");
    if (folder.isEmpty())
        folder = QStringLiteral("/etc/tessaly");
    return QDir(folder).filePath(QStringLiteral("machine-hive.txt"));
}

QString FileRegistry::hiveFile(Hive hive) const
{
    return m_hives[index(hive)].path;
}

FileRegistry::LoadResult FileRegistry::loadFile(const QString &path, HiveDocument &document)
{
    document = HiveDocument();
    QByteArray bytes;
    QString message;
    switch (readWholeFile(path, bytes, message)) {
    case FileRead::Missing:
        return LoadResult::Missing;
    case FileRead::Unreadable:
        return LoadResult::Unreadable;
    case FileRead::Ok:
        break;
    }
    document = HiveDocument::parse(bytes);
    return LoadResult::Ok;
}

HiveDocument FileRegistry::current(Hive hive) const
{
    HiveDocument document;
    loadFile(m_hives[index(hive)].path, document);
    return document;
}

template <typename Change>
bool FileRegistry::change(Hive hive, Change &&edit)
{
    HiveState &state = m_hives[index(hive)];
    if (!state.writable)
        return false;
    const QString folder = QFileInfo(state.path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;

    FileLock lock(FileLock::lockPathFor(state.path));
    if (!lock.tryLock(m_lockTimeout))
        return false;
    removeUnfinishedSaves(state.path);

    // Read again inside the lock: another process may have changed the hive a moment ago.
    HiveDocument document;
    switch (loadFile(state.path, document)) {
    case LoadResult::Ok:
        break;
    case LoadResult::Missing:
        document = HiveDocument::empty();
        break;
    case LoadResult::Unreadable:
        // Writing now would replace values we could not read.
        return false;
    }
    if (!edit(document))
        return false;

    const auto permissions = state.ownerOnly
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return bool(writeFileAtomically(state.path, document.serialize(), permissions));
}

std::optional<RegistryValue> FileRegistry::read(Hive hive, const QString &key, const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    const HiveDocument document = current(hive);
    if (const QByteArray *data = document.find(key, name))
        return RegistryValue{*data};
    return std::nullopt;
}

bool FileRegistry::write(Hive hive, const QString &key, const QString &name, const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    return change(hive, [&](HiveDocument &document) { return document.set(key, name, data); });
}

bool FileRegistry::remove(Hive hive, const QString &key, const QString &name)
{
    QMutexLocker locker(&m_mutex);
    return change(hive, [&](HiveDocument &document) { return document.remove(key, name); });
}

QStringList FileRegistry::valueNames(Hive hive, const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return current(hive).valueNames(key);
}

} // namespace platform
