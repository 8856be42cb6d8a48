#include "FileEdit.h"

#include "AtomicFile.h"
#include "Descriptor.h"
#include "FileIdentity.h"
#include "FileLock.h"
#include "FinalPath.h"
#include "PendingFile.h"

#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace platform {

namespace {

FileEditResult ended(FileEditStatus status, const QString &error = QString())
{
    return FileEditResult::failure(status, error);
}

bool writeAllAt(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
}

// Writes `bytes` over the content of the file at `path` (its links followed), whose lock the
// caller holds, so that the file keeps its inode and with it its owner, group and mode. The lock
// keeps the other writers out; a reader that takes no lock may see a mixture while it runs, and
// so may everyone after a crash in the middle. A write that fails (a full disk) puts the old
// content back, so that the file is the old one or the new one.
Result<> overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    const auto failed = [&](int error) {
        return Result<>::failure(
            QStringLiteral("Could not write %1 in place: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    };
    const FinalPath final = finalPath(path);
    if (!final)
        return failed(final.error);
    const Descriptor file{::open(final.path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return failed(errno);
    // What it holds, to put back should the write fail.
    const auto read = readWholeFile(file.fd, path);
    if (!read)
        return Result<>::failure(read.message());
    const QByteArray &old = read.value();
    // Room for the longer content before any byte changes, where the file system can promise it.
    if (bytes.size() > old.size() && ::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS)
        return failed(errno);
    if (!writeAllAt(file.fd, bytes)) {
        const int error = errno;
        // The old content fitted where it lay.
        if (writeAllAt(file.fd, old) && ::ftruncate(file.fd, off_t(old.size())) == 0)
            ::fsync(file.fd);
        return failed(error);
    }
    if (::ftruncate(file.fd, off_t(bytes.size())) != 0 || ::fsync(file.fd) != 0)
        return failed(errno);
    return Result<>::success();
}

// How a save under the lock ended: LockTakenAway when another program removed or replaced the lock
// file before the bytes could land, so that nothing was put in place.
enum class SaveStatus { Ok, Failed, LockTakenAway };
using SaveResult = Result<SaveStatus>;

// Puts `bytes` in place of the file at `path`, under `lock` when given (checked last before the
// bytes land). A new file replaces it whole and keeps its owner, group and mode; where they cannot
// be kept (another user's file in a folder the saver may write), the bytes are written over its
// content instead, so that it stays the file it was. Where there was no file, the new one gets
// `permissions`, or as much of `like`'s identity as the saver may give. With AtLink::Replace (a
// side file of the system's own, such as a backup), whatever stands at the name is replaced and
// nothing is written through it, and the new file takes `like` or `permissions` alone.
SaveResult saveLocked(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                      const FileLock *lock, const std::optional<FileIdentity> &like = std::nullopt,
                      AtLink atLink = AtLink::Follow)
{
    const auto failed = [](const QString &message) { return SaveResult::failure(SaveStatus::Failed, message); };
    const auto lockTakenAway = [lock] { return lock && !lock->stillHeld(); };
    PendingFile file(path, atLink);
    if ((like ? file.open(*like) : file.open(permissions)) && file.write(bytes) && file.flush()) {
        if (lockTakenAway())
            return SaveResult::failure(SaveStatus::LockTakenAway, QString());
        if (file.commit())
            return SaveResult::success();
    } else if (file.ownerNotKept()) {
        if (lockTakenAway())
            return SaveResult::failure(SaveStatus::LockTakenAway, QString());
        const Result<> written = overwriteInPlace(path, bytes);
        return written ? SaveResult::success() : failed(written.message());
    }
    return failed(file.error());
}

// The edit's steps under `lock`: nothing when another program took the lock file away before the
// save, which then left the file as it was.
std::optional<FileEditResult> editLocked(const QString &path, const QByteArray &finalPath,
                                         const FileEditOptions &options, const FileEditor &edit, const FileLock &lock)
{
    removeUnfinishedSaves(path);
    if (!options.backupPath.isEmpty())
        removeUnfinishedSaves(options.backupPath, AtLink::Replace);

    auto read = readWholeFile(path);
    bool exists = true;
    switch (read.status()) {
    case FileRead::Ok:
        break;
    case FileRead::Missing:
        if (!options.editMissing)
            return ended(FileEditStatus::Missing, read.message());
        exists = false;
        break;
    case FileRead::Unreadable:
        return ended(FileEditStatus::Unreadable, read.message());
    }
    QByteArray bytes = std::move(read).value();
    // The file as it was, for its backup: its bytes (shared until the edit changes them), and
    // its owner, group and mode, which a new backup takes.
    const QByteArray before = bytes;
    const std::optional<FileIdentity> beforeIdentity = FileIdentity::of(finalPath);
    if (!edit(bytes, exists))
        return ended(FileEditStatus::Declined);
    if (bytes.size() > kMaxWholeFileBytes)
        return ended(FileEditStatus::TooLarge,
                     QStringLiteral("%1 was left as it was: the change would make it larger than the %2 such a file "
                                    "may have")
                         .arg(path, QLocale::c().formattedDataSize(kMaxWholeFileBytes, 0)));

    const SaveResult saved = saveLocked(path, bytes, options.permissions, &lock);
    if (saved.status() == SaveStatus::LockTakenAway)
        return std::nullopt;
    if (!saved)
        return ended(FileEditStatus::SaveFailed, saved.message());
    FileEdited edited;
    if (!options.backupPath.isEmpty() && exists) {
        // The backup is the system's own: a link at its name, perhaps planted in a shared folder,
        // is replaced, so that the old content goes nowhere but beside the file.
        if (const SaveResult backup
            = saveLocked(options.backupPath, before, options.permissions, nullptr, beforeIdentity, AtLink::Replace);
            !backup)
            edited.backupError = backup.message();
    }
    return FileEditResult::success(std::move(edited));
}

} // namespace

FileEditResult editFile(const QString &path, const FileEditOptions &options, const FileEditor &edit)
{
    // Every name of the file is locked, read and saved as the file it finally leads to.
    const FinalPath final = finalPath(path);
    if (!final)
        return ended(FileEditStatus::Unreadable, QStringLiteral("Could not read %1: %2").arg(path, final.text()));
    const std::optional<FileIdentity> identity = FileIdentity::of(final.path);
    // What is there but is no regular file is refused before the lock: no lock file goes beside
    // a device or a pipe that a link leads to.
    if (struct stat status; !identity && ::stat(final.path.constData(), &status) == 0) {
        if (const auto read = readWholeFile(path); read.status() == FileRead::Unreadable)
            return ended(FileEditStatus::Unreadable, read.message());
    }

    // Should another program take the lock file away between the lock and the save, a writer that
    // came meanwhile may have read the file too: the edit is done again, under the lock as it is
    // now, each time as a turn of its own, for as long as the lock would be waited for.
    const auto deadline = std::chrono::steady_clock::now() + options.lockTimeout;
    for (;;) {
        FileLock lock(FileLock::lockPathFor(path), identity);
        if (!lock.tryLock(options.lockTimeout)) {
            if (!lock.error().isEmpty())
                return ended(FileEditStatus::LockUnusable, lock.error());
            return ended(FileEditStatus::Busy, QStringLiteral("%1 is busy: another program keeps it locked").arg(path));
        }
        if (std::optional<FileEditResult> result = editLocked(path, final.path, options, edit, lock))
            return std::move(*result);
        if (std::chrono::steady_clock::now() >= deadline)
            return ended(FileEditStatus::LockUnusable,
                         QStringLiteral("%1 was left as it was: another program removed or replaced its lock file %2 "
                                        "each time it was taken")
                             .arg(path, FileLock::lockPathFor(path)));
    }
}

} // namespace platform
