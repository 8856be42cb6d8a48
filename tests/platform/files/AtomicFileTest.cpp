#include "AtomicFile.h"
#include "FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(AtomicFileTest, ReplacesTheWholeFileWithItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    ASSERT_TRUE(writeFileAtomically(path, "new and longer"));
    EXPECT_EQ(fileBytes(path), QByteArray("new and longer"));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);

    ASSERT_TRUE(writeFileAtomically(path, "shared",
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LocalLibrary.xml")});
}

TEST(AtomicFileTest, FailureSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/file.xml"));
    const AtomicWriteResult result = writeFileAtomically(path, "x");
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(QStringLiteral("missing-folder"))) << qPrintable(result.error);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(AtomicFileTest, UnfinishedSavesAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user-hive.txt"));
    ASSERT_TRUE(writeFileAtomically(path, "kept"));
    const QStringList debris{QStringLiteral("user-hive.txt.a1B2c3"), QStringLiteral("user-hive.txt.ZZZZZZ")};
    const QStringList others{QStringLiteral("user-hive.txt.lock"), QStringLiteral("user-hive.txt.bak"),
                             QStringLiteral("user-hive.txt.a1-2c3"), QStringLiteral("user-hive.txt.abcdefg"),
                             QStringLiteral("other.txt.a1B2c3")};
    for (const QString &name : debris + others)
        touch(dir.filePath(name));

    removeUnfinishedSaves(path);
    for (const QString &name : debris)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << qPrintable(name);
    for (const QString &name : others)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << qPrintable(name);
    EXPECT_EQ(fileBytes(path), QByteArray("kept"));
}

TEST(FileLockTest, OneHolderAtATimeAndReleasedOnUnlock)
{
    QTemporaryDir dir;
    const QString lockPath = FileLock::lockPathFor(dir.filePath(QStringLiteral("LocalLibrary.xml")));
    FileLock first(lockPath);
    FileLock second(lockPath);
    ASSERT_TRUE(first.tryLock(std::chrono::milliseconds(0)));
    EXPECT_FALSE(second.tryLock(std::chrono::milliseconds(50)));
    first.unlock();
    EXPECT_TRUE(second.tryLock(std::chrono::milliseconds(0)));
    EXPECT_EQ(QFileInfo(lockPath).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}
