#include "FileEdit.h"

#include "AtomicFile.h"
#include "FileLock.h"
#include "PendingFile.h"

#include <QLocale>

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
    if (!lock.tryLock(options.lockTimeout))
        return lock.error().isEmpty() ? ended(FileEditStatus::Busy) : ended(FileEditStatus::LockUnusable, lock.error());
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
    if (bytes.size() > kMaxWholeFileBytes)
        return ended(FileEditStatus::TooLarge,
                     QStringLiteral("%1 was left as it was: the change would make it larger than the %2 such a file "
                                    "may have")
                         .arg(path, QLocale::c().formattedDataSize(kMaxWholeFileBytes, 0)));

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
