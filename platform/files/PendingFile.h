#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace platform {

struct FileIdentity;

// What the files of user data are made with: readable by their owner only.
inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// What a save does with a symbolic link that stands where it writes.
enum class AtLink {
    // Saves the file the link leads to, and the link stays, as editors do: a user's own file
    // (the settings, the library, a history) reached through a link of the user's.
    Follow,
    // Replaces the link itself: what outside input writes (a collection's or the server's files,
    // a form's written-out files) stays in its folder and never goes through a link out of it.
    Replace,
};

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
// A symbolic link at the target is followed or replaced, as `atLink` says. A file that is
// replaced through the links followed keeps its owner, group and mode, as editors keep them.
class PendingFile {
public:
    explicit PendingFile(const QString &target, AtLink atLink = AtLink::Follow);
    // A file that was not put in place is removed.
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Creates the file, empty. Where it is to replace a file (its links followed), it takes that
    // file's owner, group and mode; else it is the saver's, with these permissions.
    bool open(QFileDevice::Permissions permissions = kOwnerOnly);
    // The same, a new file taking as much of `like` as the saver may give: for a file that goes
    // with another, such as its backup.
    bool open(const FileIdentity &like);
    // Appends all the bytes, or fails.
    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the bytes on disk, as commit does first: for a caller that checks something last
    // between the two, so that the check is not made before a long wait for the disk, or that
    // commits later, when only the rename should be left to fail. On failure the file is removed.
    bool flush();
    // Puts the bytes on disk and renames the file over the target; on failure the file is removed
    // and the target is as it was.
    bool commit();

    // Where the bytes lie until the commit.
    QString fileName() const;
    // What went wrong, naming the target as it was given; empty while all went well.
    QString error() const { return m_error; }
    // Set when open failed because the file to replace is another user's, or of a group not the
    // saver's, which the saver may not give the new file: replacing it would take it from them.
    bool ownerNotKept() const { return m_ownerNotKept; }

private:
    bool create(const FileIdentity *like, unsigned mode);
    bool takeIdentity(const FileIdentity *like, unsigned mode);
    bool fail(const QString &what, int error);
    void discard();

    QString m_target; // as given, for messages
    AtLink m_atLink;
    QByteArray m_destination; // what the rename replaces: the target, its links followed when asked
    QByteArray m_name; // the pending file's path
    int m_fd = -1;
    bool m_flushed = false; // on disk, with nothing written since
    QString m_error;
    bool m_ownerNotKept = false;
};

// Lets the process hold `files` pending files open at once beside what it holds now, as far as the
// system allows, for work that keeps many open until it commits them together; gives how many of
// them it may hold (at least one), room kept for what else it opens meanwhile.
qsizetype allowOpenPendingFiles(qsizetype files);

// Removes the files that saves of `path` (made with `atLink`) left behind when they died before
// their rename: beside the file its links lead to, or, for AtLink::Replace, beside the name itself.
void removeUnfinishedSaves(const QString &path, AtLink atLink = AtLink::Follow);
// The same for the saves of every file in `folder`.
void removeUnfinishedSavesIn(const QString &folder);

} // namespace platform
