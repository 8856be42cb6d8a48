#include "HeldFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

using namespace platform;

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

bool isOurs(std::string_view name)
{
    return name.starts_with(".ours-");
}

// A held file is in use: the clean-up leaves it, in this process as it would in another, and it
// goes with its holder; what nobody holds goes with the clean-up, and other names never do.
TEST(HeldFileTest, CleanUpsTakeOnlyOurFilesThatNobodyHolds)
{
    QTemporaryDir dir;
    const QString held = dir.filePath(QStringLiteral(".ours-held"));
    const QString abandoned = dir.filePath(QStringLiteral(".ours-abandoned"));
    const QString users = dir.filePath(QStringLiteral("ours-users"));
    for (const QString &path : {held, abandoned, users})
        touch(path);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".ours-folder")));

    HeldFile holder;
    ASSERT_TRUE(holder.hold(held));
    // Moved, it is held as much.
    HeldFile moved = std::move(holder);
    EXPECT_FALSE(holder.isHeld());
    EXPECT_EQ(moved.fileName(), held);

    removeUnheldFilesIn(dir.path(), isOurs);
    EXPECT_TRUE(QFile::exists(held));
    EXPECT_FALSE(QFile::exists(abandoned));
    EXPECT_TRUE(QFile::exists(users));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral(".ours-folder"))).exists());

    moved = HeldFile();
    EXPECT_FALSE(QFile::exists(held)) << "it goes with its holder";
}

TEST(HeldFileTest, HoldsOnlyARegularFileAndRemovesNoneThatReplacedIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form"));
    HeldFile file;
    EXPECT_FALSE(file.hold(path)) << "nothing there";
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), path));
    touch(dir.filePath(QStringLiteral("elsewhere")));
    EXPECT_FALSE(file.hold(path)) << "a link is not followed";
    ASSERT_TRUE(QFile::remove(path));

    // A file renamed over the held one is another file: its holder leaves it.
    touch(path);
    ASSERT_TRUE(file.hold(path));
    const QString replacement = dir.filePath(QStringLiteral("replacement"));
    touch(replacement);
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    file = HeldFile();
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
