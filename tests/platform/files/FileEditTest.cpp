#include "FileEdit.h"
#include "AtomicFile.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "KilledWriter.h"
#include "UnusualFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace platform;

namespace {

constexpr char kName[] = "LocalLibrary.xml";

// What the file holds now.
QByteArray fileBytes(const QString &path)
{
    QByteArray bytes;
    QString message;
    return readWholeFile(path, bytes, message) == FileRead::Ok ? bytes : QByteArray("<missing>");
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

    EXPECT_EQ(result.status, FileEditStatus::Saved) << qPrintable(result.error);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(result.backupError.isEmpty());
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
    EXPECT_EQ(missing.status, FileEditStatus::Missing);
    EXPECT_TRUE(missing.error.contains(path)) << qPrintable(missing.error);
    EXPECT_EQ(refused.calls, 0);
    EXPECT_FALSE(QFile::exists(path));

    options.editMissing = true;
    Appender made;
    const FileEditResult created = editFile(path, options, made.editor());
    EXPECT_EQ(created.status, FileEditStatus::Saved) << qPrintable(created.error);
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
         true, -1, FileEditStatus::Busy, false, QString()},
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
        EXPECT_EQ(result.status, c.status) << qPrintable(result.error);
        EXPECT_EQ(edit.calls, c.editCalled ? 1 : 0);
        if (c.errorNames.isEmpty())
            EXPECT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
        else
            EXPECT_TRUE(result.error.contains(c.errorNames)) << qPrintable(result.error);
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
        FileEditResult result;
        expectEndsPromptly(path, [&] { result = editFile(path, FileEditOptions{}, edit.editor()); });
        EXPECT_EQ(fileTypeAt(path), type);
        if (unusual.readable) {
            EXPECT_EQ(result.status, FileEditStatus::Saved) << qPrintable(result.error);
            EXPECT_EQ(fileBytes(path), QByteArray("<LocalLibrary/> edited"));
        } else {
            EXPECT_EQ(result.status, FileEditStatus::Unreadable);
            EXPECT_EQ(edit.calls, 0);
            EXPECT_TRUE(result.error.startsWith(QStringLiteral("Could not read ") + path)) << qPrintable(result.error);
        }
    }
}

// The largest file the readers take may be written, and is read back.
TEST(FileEditTest, AnEditMayGrowTheFileToWhatTheReadersTake)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kName));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    Appender edit;
    edit.size = kMaxWholeFileBytes;
    EXPECT_EQ(editFile(path, FileEditOptions{}, edit.editor()).status, FileEditStatus::Saved);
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
    EXPECT_EQ(result.status, FileEditStatus::Saved);
    EXPECT_TRUE(result.backupError.contains(options.backupPath)) << qPrintable(result.backupError);
    EXPECT_EQ(fileBytes(path), QByteArray("old edited"));
}
