#include "FileEdit.h"
#include "AtomicFile.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "KilledWriter.h"
#include "LockRemover.h"
#include "OtherUser.h"
#include "UnusualFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr char kName[] = "LocalLibrary.xml";

// What the file holds now.
QByteArray fileBytes(const QString &path)
{
    const auto read = readWholeFile(path);
    return read ? read.value() : QByteArray("<missing>");
}

// An edit that adds " edited" (or grows the bytes to `size`) and says what it was given.
struct Appender {
    int calls = 0;
    bool sawFile = false;
    bool write = true;
    qsizetype size = -1;

    FileEditor editor()
    {
        return [this](QByteArray &bytes, bool exists) {
            ++calls;
            sawFile = exists;
            if (size < 0)
                bytes += " edited";
            else
                bytes.resize(size, 'x');
            return write;
        };
    }
};

// An edit that puts `content` in place of whatever was there.
FileEditor replaceWith(const QByteArray &content)
{
    return [content](QByteArray &bytes, bool) {
        bytes = content;
        return true;
    };
}

void makeLink(const QString &target, const QString &link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << qPrintable(link);
}

// A folder of its own for a file that several users share (`shared`), and one for the saver's
// links and backups (`own`), both open to everyone so that another user may write there.
class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nobody = OtherUser::nobody();
        if (!m_nobody)
            GTEST_SKIP() << "needs root, to give files to another user and act as one";
        for (const QString &folder : {m_dir.path(), shared(), own()}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        }
    }
    QString shared() const { return m_dir.filePath(QStringLiteral("shared")); }
    QString own() const { return m_dir.filePath(QStringLiteral("own")); }
    QString sharedFile() const { return shared() + u'/' + QString::fromLatin1(kName); }
    QString link() const { return own() + u'/' + QString::fromLatin1(kName); }

    // The shared file, holding `bytes`, owned as given, and the saver's link to it.
    void makeSharedFile(const QByteArray &bytes, uid_t owner, gid_t group, mode_t mode)
    {
        ASSERT_TRUE(writeFileAtomically(sharedFile(), bytes));
        ASSERT_EQ(::chown(QFile::encodeName(sharedFile()).constData(), owner, group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(sharedFile()).constData(), mode), 0);
        QFile::remove(link());
        makeLink(sharedFile(), link());
    }

    QTemporaryDir m_dir;
    std::optional<OtherUser> m_nobody;
};

} // namespace

TEST(FileEditTest, EditsTheFileReadUnderTheLockAndKeepsABackupOfWhatWasThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kName));
    const QString backup = path + QStringLiteral(".bak");
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // What killed saves of the file and of its backup left.
    const QStringList abandoned{QStringLiteral(".tessaly-save-a1B2c3.") + QString::fromLatin1(kName),
                                QStringLiteral(".tessaly-save-a1B2c3.") + QString::fromLatin1(kName)
                                    + QStringLiteral(".bak")};
    for (const QString &name : abandoned)
        ASSERT_TRUE(writeFileAtomically(dir.filePath(name), "half"));

    FileEditOptions options;
    options.backupPath = backup;
    Appender edit;
    const FileEditResult result = editFile(path, options, edit.editor());

    EXPECT_EQ(result.status(), FileEditStatus::Ok) << qPrintable(result.message());
    EXPECT_TRUE(result.message().isEmpty());
    EXPECT_TRUE(result->backupError.isEmpty());
    EXPECT_EQ(edit.calls, 1);
    EXPECT_TRUE(edit.sawFile);
    EXPECT_EQ(fileBytes(path), QByteArray("old edited"));
    EXPECT_EQ(fileBytes(backup), QByteArray("old"));
    for (const QString &file : {path, backup})
        EXPECT_EQ(QFileInfo(file).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QString::fromLatin1(kName), QString::fromLatin1(kName) + QStringLiteral(".bak"),
                           QString::fromLatin1(kName) + QStringLiteral(".lock")}));
}

TEST(FileEditTest, AMissingFileGoesToTheEditAsNoneOrEndsTheEdit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kName));
    FileEditOptions options;
    options.backupPath = path + QStringLiteral(".bak");
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;

    options.editMissing = false;
    Appender refused;
    const FileEditResult missing = editFile(path, options, refused.editor());
    EXPECT_EQ(missing.status(), FileEditStatus::Missing);
    EXPECT_TRUE(missing.message().contains(path)) << qPrintable(missing.message());
    EXPECT_EQ(refused.calls, 0);
    EXPECT_FALSE(QFile::exists(path));

    options.editMissing = true;
    Appender made;
    const FileEditResult created = editFile(path, options, made.editor());
    EXPECT_EQ(created.status(), FileEditStatus::Ok) << qPrintable(created.message());
    EXPECT_FALSE(made.sawFile);
    EXPECT_EQ(fileBytes(path), QByteArray(" edited"));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    EXPECT_FALSE(QFile::exists(options.backupPath)) << "there was nothing to back up";
}

// Whatever stops an edit before its rename leaves the file as it was and no file of the save
// behind: each case starts from the same file.
TEST(FileEditTest, WhatStopsAnEditLeavesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kName));
    const QString lockPath = FileLock::lockPathFor(path);
    const QByteArray old(200, 'o');

    struct Case {
        const char *name;
        std::function<void()> prepare; // sets the fault up; runs after the file is in place
        bool editWrites;
        qsizetype editSize; // what the edit makes of the file; -1 adds " edited"
        FileEditStatus status;
        bool editCalled;
        QString errorNames; // what the error names; empty when there is no error
    };
    std::optional<FileLock> holder;
    std::optional<FileSizeLimit> fullDisk;
    const Case cases[] = {
        {"another writer holds the lock",
         [&] {
             holder.emplace(lockPath);
             ASSERT_TRUE(holder->tryLock(std::chrono::milliseconds(0)));
         },
         true, -1, FileEditStatus::Busy, false, path},
        {"the lock file is a folder", [&] { ASSERT_TRUE(QDir().mkpath(lockPath)); }, true, -1,
         FileEditStatus::LockUnusable, false, lockPath},
        {"the edit declines", [] {}, false, -1, FileEditStatus::Declined, true, QString()},
        // The old file is 200 bytes; the new one may not pass 100.
        {"the disk is full", [&] { fullDisk.emplace(100); }, true, -1, FileEditStatus::SaveFailed, true, path},
        // Saved, no program of ours could read the file again.
        {"the edit passes what the readers take", [] {}, true, kMaxWholeFileBytes + 1, FileEditStatus::TooLarge, true,
         path},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(lockPath);
        ASSERT_TRUE(writeFileAtomically(path, old));
        c.prepare();
        ASSERT_FALSE(HasFatalFailure());

        FileEditOptions options;
        options.lockTimeout = std::chrono::milliseconds(50);
        Appender edit;
        edit.write = c.editWrites;
        edit.size = c.editSize;
        QElapsedTimer timer;
        timer.start();
        const FileEditResult result = editFile(path, options, edit.editor());
        fullDisk.reset();
        holder.reset();
        QDir(lockPath).removeRecursively();

        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(result.status(), c.status) << qPrintable(result.message());
        EXPECT_EQ(edit.calls, c.editCalled ? 1 : 0);
        if (c.errorNames.isEmpty())
            EXPECT_TRUE(result.message().isEmpty()) << qPrintable(result.message());
        else
            EXPECT_TRUE(result.message().contains(c.errorNames)) << qPrintable(result.message());
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_TRUE(unfinishedSaves(dir.path(), QString::fromLatin1(kName)).isEmpty());
    }
}

// What stands where the file should be is never waited on, read without end or replaced; a
// link to a file is followed and stays.
TEST(FileEditTest, OnlyARegularFileIsEdited)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kName));
    for (const UnusualFileCase &unusual : kUnusualFiles) {
        SCOPED_TRACE(unusual.name);
        makeUnusualFile(unusual.kind, path, "<LocalLibrary/>", kMaxWholeFileBytes + 1);
        ASSERT_FALSE(HasFatalFailure());
        const mode_t type = fileTypeAt(path);
        Appender edit;
        FileEditResult result = FileEditResult::failure(FileEditStatus::SaveFailed, QString());
        expectEndsPromptly(path, [&] { result = editFile(path, FileEditOptions{}, edit.editor()); });
        EXPECT_EQ(fileTypeAt(path), type);
        if (unusual.readable) {
            EXPECT_EQ(result.status(), FileEditStatus::Ok) << qPrintable(result.message());
            EXPECT_EQ(fileBytes(path), QByteArray("<LocalLibrary/> edited"));
        } else {
            EXPECT_EQ(result.status(), FileEditStatus::Unreadable);
            EXPECT_EQ(edit.calls, 0);
            EXPECT_TRUE(result.message().startsWith(QStringLiteral("Could not read ") + path))
                << qPrintable(result.message());
        }
    }
    // Nor is a lock file made beside what a link leads to when that is no file of ours.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/zero.lock")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".fifo.lock")));
}

// The largest file the readers take may be written, and is read back.
TEST(FileEditTest, AnEditMayGrowTheFileToWhatTheReadersTake)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kName));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    Appender edit;
    edit.size = kMaxWholeFileBytes;
    EXPECT_EQ(editFile(path, FileEditOptions{}, edit.editor()).status(), FileEditStatus::Ok);
    EXPECT_EQ(fileBytes(path).size(), kMaxWholeFileBytes);
}

TEST(FileEditTest, ABackupThatCannotBeWrittenIsSaidAfterTheSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kName));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    FileEditOptions options;
    options.backupPath = dir.filePath(QStringLiteral("no-such-folder/backup"));
    Appender edit;
    const FileEditResult result = editFile(path, options, edit.editor());
    EXPECT_EQ(result.status(), FileEditStatus::Ok);
    EXPECT_TRUE(result->backupError.contains(options.backupPath)) << qPrintable(result->backupError);
    EXPECT_EQ(fileBytes(path), QByteArray("old edited"));
}

// Every name of a file leads to one lock, beside the file itself: two profiles whose library files
// are links to one file take turns with it.
TEST(FileEditTest, EveryNameOfAFileIsEditedUnderOneLock)
{
    QTemporaryDir dir;
    NamesOfOneFile names;
    makeNamesOfOneFile(dir.path(), "shared", names);
    ASSERT_FALSE(HasFatalFailure());

    const QString lockPath = FileLock::lockPathFor(names.file);
    EXPECT_EQ(lockPath, names.file + QStringLiteral(".lock"));
    for (const QString &name : names.links) {
        SCOPED_TRACE(name.toStdString());
        FileLock holder(lockPath);
        ASSERT_TRUE(holder.tryLock(std::chrono::milliseconds(0)));
        EXPECT_EQ(QFileInfo(FileLock::lockPathFor(name)).canonicalFilePath(), QFileInfo(lockPath).canonicalFilePath());
        FileEditOptions options;
        options.lockTimeout = std::chrono::milliseconds(20);
        Appender edit;
        EXPECT_EQ(editFile(name, options, edit.editor()).status(), FileEditStatus::Busy);
        holder.unlock();
        EXPECT_EQ(editFile(name, options, edit.editor()).status(), FileEditStatus::Ok);
        EXPECT_TRUE(QFileInfo(name).isSymLink());
    }
    EXPECT_EQ(fileBytes(names.file), QByteArray("shared edited edited edited edited"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("LocalLibrary.xml"), QStringLiteral("LocalLibrary.xml.lock")}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".lock")), QStringList());
}

// What opens through a path can be edited through it, and what cannot says why, by the same
// limit: the kernel's, 40 links.
TEST(FileEditTest, ReadingAndEditingFollowLinksAlike)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        int links; // a chain of this many to a file; 0 for a loop
        bool follows;
    };
    const Case cases[] = {{"40 links", 40, true}, {"41 links", 41, false}, {"a loop", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFileAtomically(folder + QStringLiteral("/file"), "old"));
        QString path = folder + QStringLiteral("/file");
        for (int i = 0; i < c.links; ++i) {
            const QString next = folder + QStringLiteral("/link%1").arg(i);
            makeLink(QFileInfo(path).fileName(), next);
            path = next;
        }
        if (c.links == 0) {
            path = folder + QStringLiteral("/loop");
            makeLink(QStringLiteral("round"), path);
            makeLink(QStringLiteral("loop"), folder + QStringLiteral("/round"));
        }
        ASSERT_FALSE(HasFatalFailure());
        const QStringList before
            = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        const auto read = readWholeFile(path);
        Appender edit;
        const FileEditResult edited = editFile(path, FileEditOptions{}, edit.editor());

        if (c.follows) {
            EXPECT_EQ(read.status(), FileRead::Ok) << qPrintable(read.message());
            EXPECT_EQ(edited.status(), FileEditStatus::Ok) << qPrintable(edited.message());
            EXPECT_EQ(fileBytes(folder + QStringLiteral("/file")), QByteArray("old edited"));
            continue;
        }
        EXPECT_EQ(read.status(), FileRead::Unreadable);
        EXPECT_EQ(edited.status(), FileEditStatus::Unreadable);
        EXPECT_EQ(edit.calls, 0);
        for (const QString &why : {read.message(), edited.message()}) {
            EXPECT_TRUE(why.contains(path) && why.contains(QStringLiteral("Too many levels of symbolic links")))
                << qPrintable(why);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  before);
        EXPECT_EQ(fileBytes(folder + QStringLiteral("/file")), QByteArray("old"));
    }
}

// Root saving another user's file through a link leaves it theirs, with their group and mode; its
// new backup and lock file go with it, so that the user may go on using them.
TEST_F(SharedFileTest, ASaveKeepsTheFilesOwnerGroupAndModeAndItsNewBackupAndLockTakeThem)
{
    makeSharedFile("old", m_nobody->uid, m_nobody->gid, 0664);
    ASSERT_FALSE(HasFatalFailure());
    FileEditOptions options;
    options.backupPath = link() + QStringLiteral(".bak");

    for (const QByteArray &content : {QByteArray("new"), QByteArray("newer")}) {
        ASSERT_EQ(editFile(link(), options, replaceWith(content)).status(), FileEditStatus::Ok);
        EXPECT_TRUE(QFileInfo(link()).isSymLink());
        EXPECT_EQ(fileBytes(sharedFile()), content);
        EXPECT_EQ(ownership(sharedFile()), ownership(m_nobody->uid, m_nobody->gid, 0664));
        EXPECT_EQ(ownership(options.backupPath), ownership(m_nobody->uid, m_nobody->gid, 0664));
    }
    EXPECT_EQ(fileBytes(options.backupPath), QByteArray("new"));
    // Those who may write the file may take its lock, and no one else.
    EXPECT_EQ(ownership(FileLock::lockPathFor(link())), ownership(m_nobody->uid, m_nobody->gid, 0660));
    EXPECT_EQ(QDir(shared()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QString::fromLatin1(kName), QString::fromLatin1(kName) + QStringLiteral(".lock")}));
}

// A saver who may not give a new file the owner of the one it would replace writes over its
// content instead, under the lock: the file stays the one it was, longer or shorter.
TEST_F(SharedFileTest, AnotherUsersFileIsWrittenInPlaceAndStaysTheirs)
{
    makeSharedFile(QByteArray(200, 'o'), 0, m_nobody->gid, 0664);
    ASSERT_FALSE(HasFatalFailure());
    const ino_t inode = inodeOf(sharedFile());
    FileEditOptions options;
    options.backupPath = link() + QStringLiteral(".bak");

    for (const QByteArray &content : {QByteArray(300, 'l'), QByteArray("short")}) {
        SCOPED_TRACE(content.size());
        FileEditResult result = FileEditResult::failure(FileEditStatus::SaveFailed, QString());
        {
            const ActingAs saver(*m_nobody);
            ASSERT_TRUE(saver.acting());
            result = editFile(link(), options, replaceWith(content));
        }
        EXPECT_EQ(result.status(), FileEditStatus::Ok) << qPrintable(result.message());
        EXPECT_TRUE(result->backupError.isEmpty()) << qPrintable(result->backupError);
        EXPECT_EQ(fileBytes(sharedFile()), content);
        EXPECT_EQ(inodeOf(sharedFile()), inode);
        EXPECT_EQ(ownership(sharedFile()), ownership(0, m_nobody->gid, 0664));
        EXPECT_TRUE(unfinishedSaves(shared(), QString::fromLatin1(kName)).isEmpty());
    }
    // The backup is the saver's own, beside the saver's link, with the file's group and mode.
    EXPECT_EQ(fileBytes(options.backupPath), QByteArray(300, 'l'));
    EXPECT_EQ(ownership(options.backupPath), ownership(m_nobody->uid, m_nobody->gid, 0664));
}

// A write in place that does not fit (a full disk) puts the old content back.
TEST_F(SharedFileTest, AnInPlaceWriteThatDoesNotFitLeavesTheOldContent)
{
    const QByteArray old(200, 'o');
    makeSharedFile(old, 0, m_nobody->gid, 0664);
    ASSERT_FALSE(HasFatalFailure());
    const ino_t inode = inodeOf(sharedFile());
    FileEditResult result = FileEditResult::failure(FileEditStatus::SaveFailed, QString());
    {
        const ActingAs saver(*m_nobody);
        ASSERT_TRUE(saver.acting());
        const FileSizeLimit fullDisk(250);
        result = editFile(link(), FileEditOptions{}, replaceWith(QByteArray(300, 'n')));
    }
    EXPECT_EQ(result.status(), FileEditStatus::SaveFailed);
    EXPECT_TRUE(result.message().contains(link())) << qPrintable(result.message());
    EXPECT_EQ(fileBytes(sharedFile()), old);
    EXPECT_EQ(inodeOf(sharedFile()), inode);
    EXPECT_EQ(ownership(sharedFile()), ownership(0, m_nobody->gid, 0664));
}

// Another program that removes the lock file, or puts a new one in its place, again and again
// while writers take turns: each writer locks what the name holds when it takes its turn, so no
// two edits overlap and every edit that was saved is there at the end.
TEST(FileEditTest, ALockFileRemovedOrReplacedWhileHeldLetsNoTwoEditsOverlap)
{
    constexpr int kWriters = 3;
    constexpr int kEach = 150;
    const std::pair<const char *, LockRemover::Way> cases[]
        = {{"removed", LockRemover::Way::Remove}, {"replaced", LockRemover::Way::Replace}};
    for (const auto &[what, way] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kName));
        ASSERT_TRUE(writeFileAtomically(path, QByteArray()));

        LockRemover remover(FileLock::lockPathFor(path), way);
        std::vector<QByteArrayList> saved(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < kEach; ++i) {
                    const QByteArray line = QByteArray::number(w) + '-' + QByteArray::number(i) + '\n';
                    // A moment between reading and saving, as a real edit takes.
                    const FileEditResult result = editFile(path, FileEditOptions{}, [&](QByteArray &bytes, bool) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        bytes += line;
                        return true;
                    });
                    // The lock is taken again, not given up.
                    EXPECT_TRUE(result) << qPrintable(result.message());
                    if (result)
                        saved[size_t(w)] << line.chopped(1);
                }
            });
        }
        for (std::thread &writer : writers)
            writer.join();
        remover.stop();

        const QByteArrayList lines = fileBytes(path).split('\n');
        for (const QByteArrayList &mine : saved) {
            for (const QByteArray &line : mine)
                EXPECT_TRUE(lines.contains(line)) << line.constData() << " was saved and is gone";
        }
        EXPECT_GT(remover.taken(), 20) << "the lock file was taken away while the writers ran";
    }
}
