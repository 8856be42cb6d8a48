#pragma once

#include "FileIdentity.h"

#include <QString>

#include <chrono>
#include <optional>

namespace platform {

// An exclusive lock shared by the processes that rewrite one file (the reader and the library
// program both write the user hive and the library file). It is a kernel lock (flock) on a
// companion file that stays in place: the kernel drops it when its holder exits or is killed, so
// a crashed writer never blocks the next one, however it died.
//
// The lock file is the system's own: it is never opened through a symbolic link, which could make
// or lock a file outside its folder, and a link at its name is refused. A lock file that another
// program removes or replaces while it is awaited or taken is locked again, as the name holds it
// then, so that two writers never hold locks on two files of one name.
class FileLock {
public:
    // Locks `lockPath`, created when missing: owner-only, or with as much of the owner, group and
    // read and write permissions of `lockedFile` (the file it guards) as the locker may give, so
    // that whoever may change that file may take its lock. Does not lock yet.
    explicit FileLock(QString lockPath, std::optional<FileIdentity> lockedFile = std::nullopt);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // The lock file used for `file`: beside the file that the path finally leads to (its links
    // followed), that file's path with ".lock" added, so that every name of one file shares one
    // lock.
    static QString lockPathFor(const QString &file);

    // Waits up to `timeout` for the lock, blocked on the kernel lock itself so that it wakes the
    // moment the holder lets go, however busy the holder is. False when another holder kept it
    // that long, or when the lock file cannot be used (a symbolic link at its name, say): then
    // error() says why, naming it.
    //
    // On the application's thread the wait runs the event loop, as every other wait does: windows
    // keep painting and taking input meanwhile, and a caller that must not be started twice
    // meanwhile guards itself; a lock of the same file that an event asks for meanwhile is not
    // waited for. Should the application be told to quit, the wait ends as at the time-out.
    // Elsewhere it blocks.
    //
    // A holder that outlasts a whole wait is taken for stuck: from then on, for the life of the
    // process, that lock file is only tried, without waiting, until its holder has let go. So a
    // program pays one time-out for a stuck holder, not one for each of its writes.
    bool tryLock(std::chrono::milliseconds timeout);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // Whether the lock is held and its path still names the locked file. False once another
    // program removed or replaced the lock file: a writer that comes then locks a file of its own,
    // so a change under this lock is no longer safe from it. Checked last before a change lands.
    bool stillHeld() const;
    // Why the last tryLock failed when another holder was not the reason; empty otherwise.
    QString error() const { return m_error; }

private:
    QString m_path;
    std::optional<FileIdentity> m_lockedFile;
    int m_fd = -1;
    QString m_error;
};

} // namespace platform
