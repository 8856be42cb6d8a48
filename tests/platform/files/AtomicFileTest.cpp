/*
 * Checks writeFileAtomically, readWholeFile, the removal of unfinished saves, and FileLock on real
 * files in temporary folders. A save first writes a hidden pending file beside the target and then
 * puts it in the target's place. The tests look at the bytes, the permissions, the owner, the
 * inode and the list of files in the folder, which must never hold a leftover pending file.
 * PendingFile stops a save part-way, so clean-up can be tried while a save is in progress. The
 * lock tests pit a second holder against the first, one of them on another thread.
 */
#include "AtomicFile.h"
#include "FileLock.h"
#include "FolderSnapshot.h"
#include "OtherUser.h"
#include "UnusualFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace platform;

namespace {

// "<missing>" makes a comparison against a file that is absent fail visibly, instead of matching
// empty content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // The whole file is read, or the marker is returned when it cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates an empty file, or empties an existing one.
void touch(const QString &path)
{
    QFile file(path);
    // A failed assert only leaves this helper. The test goes on and its later checks report the
    // gap.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

QStringList filesIn(const QString &folder)
{
    // Hidden and System are included so that dot-named pending files and special entries are
    // counted too.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Checks the modes a save gives a new file and keeps on an existing one.
TEST(AtomicFileTest, ANewFileGetsItsPermissionsAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    // With no mode given, a new file gets read and write for the owner only.
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // The mask 0x0777 keeps the user, group and other bits. It drops the owner bits, which mirror
    // the user bits here.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_TRUE(writeFileAtomically(path, "new and longer"));
    EXPECT_EQ(fileBytes(path), QByteArray("new and longer"));

    // The mode its user gave the file stays, as editors keep it, whatever a new file would get.
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ReadOther;
    // The file is given a mode that includes group write and other read, unlike the one a new file
    // would get.
    ASSERT_TRUE(QFile::setPermissions(path, shared));
    const QString made = dir.filePath(QStringLiteral("made.txt"));
    // The same requested mode is applied to the existing file and to a new one.
    for (const QString &file : {path, made}) {
        ASSERT_TRUE(writeFileAtomically(file, "shared",
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        EXPECT_EQ(fileBytes(file), QByteArray("shared"));
    }
    // The existing file kept the group-writable mode it had been given, not the requested one.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                  | QFileDevice::ReadOther);
    // The new file took the requested mode.
    EXPECT_EQ(QFileInfo(made).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOther);
    // Only the two target files remain, so no pending file was left behind.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("LocalLibrary.xml"), QStringLiteral("made.txt")}));
}

// Root gives the new file the replaced one's owner and group, so a save run as root leaves a
// user's file the user's. A saver who may not keep them leaves the file as it is and says why.
TEST(AtomicFileTest, AReplacedFileKeepsItsOwnerOrIsLeftAsItIs)
{
    // Giving a file to another user needs root, so the test is skipped without it.
    const std::optional<OtherUser> nobody = OtherUser::nobody();
    if (!nobody)
        GTEST_SKIP() << "needs root, to give a file to another user";
    QTemporaryDir dir;
    // 0x7777 grants every flag to owner, user, group and other, so nobody may create the pending
    // file in this folder later.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString path = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // The file now belongs to nobody and its group, with mode 0640.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->uid, nobody->gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Records the inode so the test can tell whether the file was replaced or written in place.
    const ino_t before = inodeOf(path);

    ASSERT_TRUE(writeFileAtomically(path, "saved by root"));
    EXPECT_EQ(fileBytes(path), QByteArray("saved by root"));
    // The new file took the old file's owner, group and mode.
    EXPECT_EQ(ownership(path), ownership(nobody->uid, nobody->gid, 0640));
    // A new inode shows the file was replaced rather than written over.
    EXPECT_NE(inodeOf(path), before) << "replaced, not written over";

    // The file now belongs to root with mode 0666. Nobody may write to it, but could not hand a
    // new file to root.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    // A placeholder failure, overwritten by the save made inside the block.
    Result<> result = Result<>::failure(QString());
    {
        // The save in this block is made while acting as nobody.
        const ActingAs saver(*nobody);
        ASSERT_TRUE(saver.acting());
        result = writeFileAtomically(path, "taken from root");
    }
    // The save is refused rather than leaving a file with the wrong owner. The old content, the
    // ownership and the folder's list all stay as they were.
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message().contains(path) && result.message().contains(QStringLiteral("owner")))
        << qPrintable(result.message());
    EXPECT_EQ(fileBytes(path), QByteArray("saved by root"));
    EXPECT_EQ(ownership(path), ownership(0, 0, 0666));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("LocalLibrary.xml")});
}

TEST(AtomicFileTest, FailureSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    // The folder the file should go into does not exist.
    const QString path = dir.filePath(QStringLiteral("missing-folder/file.xml"));
    const Result<> result = writeFileAtomically(path, "x");
    EXPECT_FALSE(result);
    // The message names the missing folder, so the reader can see why the save failed.
    EXPECT_TRUE(result.message().contains(QStringLiteral("missing-folder"))) << qPrintable(result.message());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(AtomicFileTest, ASymbolicLinkStaysAndTheFileItPointsToIsReplaced)
{
    QTemporaryDir dir;
    // Builds one real file in the folder "real" and several links that lead to it.
    NamesOfOneFile names;
    makeNamesOfOneFile(dir.path(), "old", names);
    ASSERT_FALSE(HasFatalFailure());

    // A save through each link writes the real file, and the link itself stays a link.
    for (const QString &link : names.links) {
        SCOPED_TRACE(link.toStdString());
        const QByteArray bytes = "written through " + QFile::encodeName(link);
        ASSERT_TRUE(writeFileAtomically(link, bytes));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(fileBytes(names.file), bytes);
    }
    // The real file's folder holds that one file and no pending file.
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("LocalLibrary.xml")});

    // A loop of links names no file: nothing is written and the links stay.
    const QString loop = dir.filePath(QStringLiteral("loop.xml"));
    // A link to itself never resolves to any file.
    ASSERT_TRUE(QFile::link(loop, loop));
    const Result<> looped = writeFileAtomically(loop, "x");
    EXPECT_FALSE(looped);
    EXPECT_TRUE(looped.message().contains(loop)) << qPrintable(looped.message());
    // The failed save leaves the looping link in place.
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
}

// What outside input writes replaces a link that stands at its name, never what the link leads
// to, whether that is there or not.
TEST(AtomicFileTest, ASaveThatReplacesLinksLeavesWhatTheyLeadTo)
{
    // With AtLink::Replace, a link at the target name is itself replaced by a regular file, and
    // nothing outside the folder changes.
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    const QString forms = dir.filePath(QStringLiteral("Forms"));
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(forms));
    const QString victim = outside + QStringLiteral("/victim.ktf");
    ASSERT_TRUE(writeFileAtomically(victim, "the user's own"));
    const QString created = outside + QStringLiteral("/created.ktf");
    struct Case {
        const char *what;
        QString linkTo;
    };
    // The links lead to a file outside, a file that is not there, a folder, a file by a relative
    // path, and the link itself.
    const Case cases[] = {
        {"a link to a file out of the folder", victim},
        {"a link whose file is not there", created},
        {"a link to a folder", outside},
        {"a relative link", QStringLiteral("../outside/victim.ktf")},
        {"a link to itself", forms + QStringLiteral("/Form.ktf")},
    };
    const QString path = forms + QStringLiteral("/Form.ktf");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        // Each case starts from a fresh link at the target name, made after the previous file was
        // removed.
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkTo).constData(), QFile::encodeName(path).constData()), 0);
        // The outside folder's files and bytes are recorded before the save, to be compared after
        // it.
        const QMap<QString, QByteArray> before = snapshot(outside);

        // kOwnerOnly is the mode asked for the new file.
        const Result<> written = writeFileAtomically(path, "came from outside", kOwnerOnly, AtLink::Replace);

        ASSERT_TRUE(written) << qPrintable(written.message());
        // The name now holds a regular file rather than a link.
        EXPECT_EQ(fileTypeAt(path), S_IFREG);
        EXPECT_EQ(fileBytes(path), QByteArray("came from outside"));
        EXPECT_EQ(snapshot(outside), before);
        EXPECT_EQ(filesIn(forms), QStringList{QStringLiteral("Form.ktf")});
    }
    // The missing file that the dangling link led to was never created.
    EXPECT_FALSE(QFileInfo::exists(created));
}

TEST(AtomicFileTest, ReadWholeFileReadsOnlyARegularFileWithinTheCap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    // A file that does not exist reports Missing, and the message carries its path.
    const auto missing = readWholeFile(path);
    EXPECT_EQ(missing.status(), FileRead::Missing);
    EXPECT_TRUE(missing.message().contains(path)) << qPrintable(missing.message());

    ASSERT_TRUE(writeFileAtomically(path, "12345678"));
    // A cap of 8 holds the 8-byte file exactly, while a cap of 7 refuses it.
    const auto whole = readWholeFile(path, 8);
    EXPECT_EQ(whole.status(), FileRead::Ok);
    EXPECT_EQ(whole.value(), QByteArray("12345678"));
    const auto capped = readWholeFile(path, 7);
    EXPECT_EQ(capped.status(), FileRead::Unreadable);
    EXPECT_TRUE(capped.message().contains(path) && capped.message().contains(QStringLiteral("larger")))
        << qPrintable(capped.message());

    // Each kind of unusual file is made with the small content but claimed at one byte over
    // kMaxWholeFileBytes.
    for (const UnusualFileCase &unusual : kUnusualFiles) {
        SCOPED_TRACE(unusual.name);
        makeUnusualFile(unusual.kind, path, "<LocalLibrary/>", kMaxWholeFileBytes + 1);
        ASSERT_FALSE(HasFatalFailure());
        // A placeholder result, replaced by the read inside the lambda.
        auto read = Result<FileRead, QByteArray>::failure(FileRead::Missing, QString());
        // The read must return promptly, so no kind of file may keep it waiting.
        expectEndsPromptly(path, [&] { read = readWholeFile(path); });
        // Some kinds are readable and yield their content. The rest report Unreadable with no
        // bytes and a message that starts with the path.
        if (unusual.readable) {
            EXPECT_EQ(read.status(), FileRead::Ok);
            EXPECT_EQ(read.value(), QByteArray("<LocalLibrary/>"));
        } else {
            EXPECT_EQ(read.status(), FileRead::Unreadable);
            EXPECT_TRUE(read.value().isEmpty());
            EXPECT_TRUE(read.message().startsWith(QStringLiteral("Could not read ") + path))
                << qPrintable(read.message());
        }
    }
}

// Only pending files left by killed saves are removed. Lookalike names and a save still held open
// are left in place.
TEST(AtomicFileTest, OnlyAbandonedSavesAreRemovedNeverAUsersFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user-hive.txt"));
    // The target must exist so that the abandoned saves have a file to belong to.
    ASSERT_TRUE(writeFileAtomically(path, "kept"));
    // Files of the form only saves make, that no living writer holds: what killed saves leave.
    const QStringList abandoned{QStringLiteral(".tessaly-save-a1B2c3.user-hive.txt"),
                                QStringLiteral(".tessaly-save-ZZZZZZ.user-hive.txt")};
    // Those of other files.
    const QStringList otherFiles{QStringLiteral(".tessaly-save-a1B2c3.other.txt"),
                                 QStringLiteral(".tessaly-save-a1B2c3.user-hive.txt.mine")};
    // A user's copies and everything else that merely looks like one.
    const QStringList users{QStringLiteral("user-hive.txt.lock"),
                            QStringLiteral("user-hive.txt.bak"),
                            QStringLiteral("user-hive.txt.backup"),
                            QStringLiteral("user-hive.txt.mycopy"),
                            QStringLiteral("user-hive.txt.2024v1"),
                            QStringLiteral("user-hive.txt.bak.before"),
                            QStringLiteral("user-hive.txt.a1B2c3"),
                            QStringLiteral(".tessaly-save-a1B2.user-hive.txt"),
                            QStringLiteral(".tessaly-save-a1-2c3.user-hive.txt"),
                            QStringLiteral("tessaly-save-a1B2c3.user-hive.txt")};
    // All three groups are created as empty files before the clean-up runs.
    for (const QString &name : abandoned + users + otherFiles)
        touch(dir.filePath(name));
    // A save in progress, in this process as it could be in another.
    PendingFile inProgress(path);
    // Holds a pending file of this target open, as a live save would.
    ASSERT_TRUE(inProgress.open());
    ASSERT_TRUE(inProgress.write("half"));

    // Removes abandoned saves of this one target only. Those of other files and the held one stay.
    removeUnfinishedSaves(path);
    for (const QString &name : abandoned)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << qPrintable(name);
    for (const QString &name : users + otherFiles)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << qPrintable(name);
    EXPECT_TRUE(QFile::exists(inProgress.fileName()));

    // The folder's clean-up takes every abandoned save, of any file, and still nothing else.
    removeUnfinishedSavesIn(dir.path());
    // The folder-wide clean-up removes the abandoned saves of other files too.
    for (const QString &name : otherFiles)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << qPrintable(name);
    for (const QString &name : users)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << qPrintable(name);
    // The save held through both clean-ups can still complete with its content.
    ASSERT_TRUE(inProgress.commit());
    EXPECT_EQ(fileBytes(path), QByteArray("half"));
    // Only the user files and the target remain.
    EXPECT_EQ(filesIn(dir.path()).size(), users.size() + 1);
}

// The longest names a folder takes still save, and a pending file with a shortened name still
// counts as theirs.
TEST(AtomicFileTest, NamesUpToTheLongestAFolderTakesAreSavedAndCleanedUpAfter)
{
    // 255 bytes, and 253 bytes of which the pending name can keep only a part that does not end
    // on a whole character.
    const QString names[]
        = {QString(251, u'a') + QStringLiteral(".ktf"), QString(83, QChar(0x20AC)) + QStringLiteral(".ktf")};
    // The first name is 251 'a's plus ".ktf", which makes 255 bytes. The second is 83 three-byte
    // euro signs plus ".ktf", which makes 253 bytes, so shortening it must not split a character.
    for (const QString &name : names) {
        SCOPED_TRACE(name.size());
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const Result<> written = writeFileAtomically(path, "whole");
        ASSERT_TRUE(written) << qPrintable(written.message());
        EXPECT_EQ(fileBytes(path), QByteArray("whole"));

        // A held pending file shows the name a save gives it.
        PendingFile inProgress(path);
        ASSERT_TRUE(inProgress.open());
        // The file name alone, without its folder.
        const QString pending = QFileInfo(inProgress.fileName()).fileName();
        // The shortened pending name still ends with the last 20 characters of the target's name.
        EXPECT_TRUE(pending.endsWith(name.right(20))) << qPrintable(pending);
        // The pending name stays within the 255 bytes a folder takes.
        EXPECT_LE(QFile::encodeName(pending).size(), 255);
        // The same name with other random characters, held by nobody: a killed save of this file.
        const QString abandoned = QString(pending).replace(14, 6, QStringLiteral("Abc123"));
        // Positions 14 to 19 hold the six random characters, so changing only those makes another
        // pending name for this file that nobody holds.
        touch(dir.filePath(abandoned));
        // The clean-up should remove only that unheld file.
        removeUnfinishedSaves(path);
        const QStringList left = filesIn(dir.path());
        // Only the target and the held pending file remain.
        EXPECT_TRUE(left.size() == 2 && left.contains(name) && left.contains(pending));
    }
}

TEST(FileLockTest, OneHolderAtATimeAndReleasedOnUnlock)
{
    QTemporaryDir dir;
    // The lock path comes from the file it guards.
    const QString lockPath = FileLock::lockPathFor(dir.filePath(QStringLiteral("LocalLibrary.xml")));
    FileLock first(lockPath);
    FileLock second(lockPath);
    // A zero wait still succeeds while the lock is free.
    ASSERT_TRUE(first.tryLock(std::chrono::milliseconds(0)));
    // The second holder fails within 50 ms while the first holds the lock.
    EXPECT_FALSE(second.tryLock(std::chrono::milliseconds(50)));
    // Waiting out a lock someone else holds is not an error, so no error text is set.
    EXPECT_TRUE(second.error().isEmpty());
    // Unlocking the first holder lets the second take the lock at once.
    first.unlock();
    EXPECT_TRUE(second.tryLock(std::chrono::milliseconds(0)));
    // The lock file gets read and write for the owner only.
    EXPECT_EQ(QFileInfo(lockPath).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST(FileLockTest, ALockFileThatCannotBeUsedSaysWhyAtOnce)
{
    QTemporaryDir dir;
    const QString lockPath = FileLock::lockPathFor(dir.filePath(QStringLiteral("LocalLibrary.xml")));
    // A directory at the lock path makes the lock file impossible to use.
    ASSERT_TRUE(QDir().mkpath(lockPath));
    FileLock lock(lockPath);
    QElapsedTimer timer;
    timer.start();
    // The call is allowed 5 seconds to get the lock.
    EXPECT_FALSE(lock.tryLock(std::chrono::seconds(5)));
    // It must give up in under a second, because waiting cannot help.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(lock.error().contains(lockPath)) << qPrintable(lock.error());
    // The error names the lock path and says it is a directory.
    EXPECT_TRUE(lock.error().contains(QStringLiteral("directory"))) << qPrintable(lock.error());
}

// A waiter must get its turn even when the holder takes the lock again as soon as it lets go.
TEST(FileLockTest, AWaiterGetsItsTurnFromAHolderThatTakesTheLockAgainAtOnce)
{
    QTemporaryDir dir;
    const QString lockPath = FileLock::lockPathFor(dir.filePath(QStringLiteral("LocalLibrary.xml")));
    std::atomic<bool> stop = false;
    std::atomic<int> turns = 0;
    // Busy and alive: it lets go for no longer than it takes to ask again.
    std::thread holder([&] {
        // Each round makes a new lock, holds it for 5 ms, and releases it when the lock goes out
        // of scope.
        while (!stop) {
            FileLock lock(lockPath);
            // The holder's own long wait means it asks again at once whenever it loses a turn.
            if (lock.tryLock(std::chrono::seconds(30))) {
                ++turns;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    });
    // Waits until the holder has had the lock at least once, so the contest has really begun.
    while (turns == 0)
        std::this_thread::yield();
    int taken = 0;
    // Makes 100 attempts, each allowed up to two seconds.
    for (int i = 0; i < 100; ++i) {
        FileLock lock(lockPath);
        // The bool result adds 1 for every attempt that got the lock.
        taken += lock.tryLock(std::chrono::seconds(2));
    }
    stop = true;
    holder.join();
    // Every attempt must succeed, so the waiter is never starved by the busy holder.
    EXPECT_EQ(taken, 100);
}
