#pragma once

#include "HiveDocument.h"
#include "Registry.h"

#include <QMutex>

#include <array>
#include <chrono>

namespace platform {

// The registry kept in two text files, one a hive, that a person can read and edit (see
// HiveDocument for the format). Several processes share a hive: every change re-reads the file
// under a kernel lock (FileLock) and replaces it atomically, and every read reads the file afresh (hives are
// a few kilobytes, and file times are too coarse to tell two quick changes apart). A missing or
// unreadable hive reads as empty.
class FileRegistry : public Registry {
public:
    // The programs may only read the machine hive; a setup tool or a test may write it.
    enum class MachineAccess { ReadOnly, Writable };

    // Hives at their usual places: $XDG_CONFIG_HOME/tessaly/user-hive.txt and
    // $TESSALY_MACHINE_HIVE/machine-hive.txt (default /etc/tessaly/), taken when constructed.
    explicit FileRegistry(MachineAccess machineAccess = MachineAccess::ReadOnly);
    FileRegistry(const QString &userHiveFile, const QString &machineHiveFile,
                 MachineAccess machineAccess = MachineAccess::ReadOnly);

    static QString defaultUserHiveFile();
    static QString defaultMachineHiveFile();
    QString hiveFile(Hive hive) const;

    // How long a change waits for another process's lock before it gives up (see
    // FileLock::tryLock: a holder that outlasted one wait is not waited for again).
    void setLockTimeout(std::chrono::milliseconds timeout) { m_lockTimeout = timeout; }

    std::optional<RegistryValue> read(Hive hive, const QString &key, const QString &name) const override;
    Result<> write(Hive hive, const QString &key, const QString &name, const QByteArray &data) override;
    bool remove(Hive hive, const QString &key, const QString &name) override;
    QStringList valueNames(Hive hive, const QString &key) const override;

private:
    struct HiveState {
        QString path;
        bool writable = false;
        bool ownerOnly = false;
    };
    HiveDocument current(Hive hive) const;
    template <typename Change>
    Result<> change(Hive hive, Change &&edit);

    // Recursive: a change that waits for another program's lock lets the application's events
    // run, and one of them may read or change the registry in turn.
    mutable QRecursiveMutex m_mutex;
    std::array<HiveState, 2> m_hives;
    std::chrono::milliseconds m_lockTimeout{10000};
};

} // namespace platform
