#pragma once

#include "PendingFile.h"
#include "Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <chrono>
#include <functional>

namespace platform {

// How a locked edit of a file ended, as far as its own steps go; what the edit itself found
// wrong with the bytes is its caller's to say.
enum class FileEditStatus {
    Ok, // saved: the edited bytes are in place
    Declined, // the edit chose to write nothing; the file is as it was
    // Another writer held the lock past the time-out, or still holds it after an earlier wait of
    // this process gave up on it (see FileLock::tryLock); nothing was read or written.
    Busy,
    LockUnusable, // the lock file could not be opened or locked; nothing was read or written
    Missing, // there is no file and the edit needs one; nothing was written
    // The file could not be read whole: a read error, not a regular file, or larger than a file
    // of ours may be. It is left as it is.
    Unreadable,
    SaveFailed, // the new bytes could not be put in place; the old file is as it was
    // The edited bytes are more than readWholeFile takes (kMaxWholeFileBytes): saved, the file
    // would shut out every program that reads it. Nothing was written.
    TooLarge,
};

// What a saved edit has to tell beside its status.
struct FileEdited {
    // Set when the new bytes are in place but the backup could not be refreshed.
    QString backupError;
};

// How the edit ended; the message says what went wrong with the lock (busy, too), the read or the
// save, naming the file, and is empty otherwise.
using FileEditResult = Result<FileEditStatus, FileEdited>;

struct FileEditOptions {
    std::chrono::milliseconds lockTimeout{10000};
    // A new file's. A file that is replaced keeps its own, and a new backup takes the file's.
    QFileDevice::Permissions permissions = kOwnerOnly;
    // A missing file goes to the edit as no bytes (it may make the first content), or ends the
    // edit with Missing.
    bool editMissing = true;
    // When set, replaced with the bytes from before (when there was a file) once the edited ones
    // are in place.
    QString backupPath;
};

// Turns the file's bytes (none, with `exists` false, when there is no file) into the bytes to
// save, in place; false leaves the file as it is. It may be called again, with the file read
// afresh, when another program took the lock away before the save; only the last call's bytes are
// saved, so what it tells its caller must come from that call alone.
using FileEditor = std::function<bool(QByteArray &bytes, bool exists)>;

// The one way a file that several processes change is changed (the user hive, the library file,
// a form's history): under a FileLock on it, the saves of it that died before their rename are
// cleared, the file is read afresh (another process may have changed it a moment ago), the edit
// changes the bytes, and a PendingFile puts them in place. A file that cannot be read is never
// replaced, and never replaced by more than readWholeFile reads back. The folder must exist. The
// lock is checked last before the bytes land: where another program removed or replaced the lock
// file meanwhile, the edit is done again under the lock as it is then, within the lock's time-out.
// The backup is the system's own file: a link at its name is replaced, never written through.
//
// A path that is a symbolic link is followed: the lock, the read and the save are those of the
// file it finally leads to, so every name of one file shares one lock. The saved file keeps its
// owner, group and mode; where the saver may not keep them (another user's file in a folder the
// saver may write), the new bytes are written over the file's content under the lock instead, so
// that the file stays the one it was. That write is not atomic: a reader that takes no lock, or a
// crash in the middle of it, may see a mixture; a write that fails puts the old content back.
FileEditResult editFile(const QString &path, const FileEditOptions &options, const FileEditor &edit);

} // namespace platform
