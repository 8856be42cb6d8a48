#pragma once

#include "PendingFile.h"
#include "Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace platform {

// Replaces `path` with `bytes` so that a reader (or a crash at any moment) sees either the old
// file or the whole new one: the bytes go to a PendingFile beside it, are flushed to disk and then
// renamed over `path`. A symbolic link there is followed or replaced as `atLink` says; a file
// replaced through the links followed keeps its owner, group and mode, and one whose owner the
// saver may not keep is left as it is, with an error. A new file gets `permissions`. A short write
// or any failure removes the temporary file and leaves the old file as it was; its message says
// what went wrong.
Result<> writeFileAtomically(const QString &path, const QByteArray &bytes,
                             QFileDevice::Permissions permissions = kOwnerOnly, AtLink atLink = AtLink::Follow);

// How reading a whole file ended.
enum class FileRead { Ok, Missing, Unreadable };

// What readWholeFile reads at most unless told otherwise: far more than a settings, library or
// history file holds, far less than would exhaust the memory.
inline constexpr qint64 kMaxWholeFileBytes = qint64(64) << 20;

// The whole file at `path`; on failure the message says why, naming the file. Only a regular
// file is read (a symbolic link to one is followed): a pipe or a device in its place is refused
// at once rather than waited on or read without end, and so is a file larger than `maxBytes`.
Result<FileRead, QByteArray> readWholeFile(const QString &path, qint64 maxBytes = kMaxWholeFileBytes);
// The same for the file open as `fd`, read from where it stands, `path` naming it in messages: for
// a file that stays open to be written, such as one written over in place.
Result<FileRead, QByteArray> readWholeFile(int fd, const QString &path, qint64 maxBytes = kMaxWholeFileBytes);

} // namespace platform
