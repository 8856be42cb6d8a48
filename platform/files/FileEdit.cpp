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

// Puts `bytes` in place of the file at `path`, whose lock the caller holds. A new file replaces
// it whole and keeps its owner, group and mode; where they cannot be kept (another user's file in
// a folder the saver may write), the bytes are written over its content instead, so that it stays
// the file it was. Where there was no file, the new one gets `permissions`, or as much of
// `like`'s identity as the saver may give.
Result<> saveLocked(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                    const std::optional<FileIdentity> &like = std::nullopt)
{
    PendingFile file(path);
    if ((like ? file.open(*like) : file.open(permissions)) && file.write(bytes) && file.commit())
        return Result<>::success();
    if (file.ownerNotKept())
        return overwriteInPlace(path, bytes);
    return Result<>::failure(file.error());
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

    FileLock lock(FileLock::lockPathFor(path), identity);
    if (!lock.tryLock(options.lockTimeout)) {
        if (!lock.error().isEmpty())
            return ended(FileEditStatus::LockUnusable, lock.error());
        return ended(FileEditStatus::Busy, QStringLiteral("%1 is busy: another program keeps it locked").arg(path));
    }
    removeUnfinishedSaves(path);
    if (!options.backupPath.isEmpty())
        removeUnfinishedSaves(options.backupPath);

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
    const std::optional<FileIdentity> beforeIdentity = FileIdentity::of(final.path);
    if (!edit(bytes, exists))
        return ended(FileEditStatus::Declined);
    if (bytes.size() > kMaxWholeFileBytes)
        return ended(FileEditStatus::TooLarge,
                     QStringLiteral("%1 was left as it was: the change would make it larger than the %2 such a file "
                                    "may have")
                         .arg(path, QLocale::c().formattedDataSize(kMaxWholeFileBytes, 0)));

    if (const Result<> saved = saveLocked(path, bytes, options.permissions); !saved)
        return ended(FileEditStatus::SaveFailed, saved.message());
    FileEdited edited;
    if (!options.backupPath.isEmpty() && exists) {
        if (const Result<> backup = saveLocked(options.backupPath, before, options.permissions, beforeIdentity);
            !backup)
            edited.backupError = backup.message();
    }
    return FileEditResult::success(std::move(edited));
}

} // namespace platform
