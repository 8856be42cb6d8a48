#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace platform {

// A new file written beside the file it is to replace, and renamed over it once complete, so
// that a reader or a crash sees the old file or the whole new one.
//
// Its name is of a form that only this class makes: ".tessaly-save-", six random letters or
// digits, ".", and the target's name (its front cut off when the whole would be too long for a
// file name), so the target's extension stays at the end. From its creation until it is renamed
// or removed its writer holds a kernel lock (flock) on it, which the kernel drops when the writer
// dies: the clean-ups below take only such files that nobody holds, so they never remove a user's
// file or a save still in progress.
//
// When the target is a symbolic link, the file it points to is replaced and the link stays, as
// editors do.
class PendingFile {
public:
    explicit PendingFile(const QString &target);
    // A file that was not put in place is removed.
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Creates the file, empty, with these permissions.
    bool open(QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Appends all the bytes, or fails.
    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the bytes on disk and renames the file over the target; on failure the file is removed
    // and the target is as it was.
    bool commit();

    // Where the bytes lie until the commit.
    QString fileName() const;
    // What went wrong, naming the target as it was given; empty while all went well.
    QString error() const { return m_error; }

private:
    bool fail(const QString &what, int error);
    void discard();

    QString m_target; // as given, for messages
    QByteArray m_destination; // the file the rename replaces: the target with its links followed
    QByteArray m_name; // the pending file's path
    int m_fd = -1;
    QString m_error;
};

// Removes the files that saves of `path` left behind when they died before their rename.
void removeUnfinishedSaves(const QString &path);
// The same for the saves of every file in `folder`.
void removeUnfinishedSavesIn(const QString &folder);

} // namespace platform
