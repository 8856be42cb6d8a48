#include "FileEdit.h"

#include "AtomicFile.h"
#include "FileLock.h"
#include "PendingFile.h"

namespace platform {

namespace {

FileEditResult ended(FileEditStatus status, const QString &error = QString())
{
    FileEditResult result;
    result.status = status;
    result.error = error;
    return result;
}

} // namespace

FileEditResult editFile(const QString &path, const FileEditOptions &options, const FileEditor &edit)
{
    FileLock lock(FileLock::lockPathFor(path));
    if (!lock.tryLock(options.lockTimeout)) {
        if (!lock.error().isEmpty())
            return ended(FileEditStatus::LockUnusable, lock.error());
        return ended(FileEditStatus::Busy, QStringLiteral("%1 is busy: another program keeps it locked").arg(path));
    }
    removeUnfinishedSaves(path);
    if (!options.backupPath.isEmpty())
        removeUnfinishedSaves(options.backupPath);

    QByteArray bytes;
    QString message;
    bool exists = true;
    switch (readWholeFile(path, bytes, message)) {
    case FileRead::Ok:
        break;
    case FileRead::Missing:
        if (!options.editMissing)
            return ended(FileEditStatus::Missing, message);
        exists = false;
        break;
    case FileRead::Unreadable:
        return ended(FileEditStatus::Unreadable, message);
    }
    const QByteArray before = bytes; // shared until the edit changes it
    if (!edit(bytes, exists))
        return ended(FileEditStatus::Declined);

    if (const AtomicWriteResult saved = writeFileAtomically(path, bytes, options.permissions); !saved)
        return ended(FileEditStatus::SaveFailed, saved.error);
    FileEditResult result = ended(FileEditStatus::Saved);
    if (!options.backupPath.isEmpty() && exists) {
        if (const AtomicWriteResult backup = writeFileAtomically(options.backupPath, before, options.permissions);
            !backup)
            result.backupError = backup.error;
    }
    return result;
}

} // namespace platform
