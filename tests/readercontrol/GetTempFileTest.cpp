#include "GetTempFile.h"
#include "ControlFolder.h"
#include "TempProfile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using readercontrol::GetTempFile;

namespace {

// Tests run as the files' owner, so the "user" bits are the owner's.
constexpr auto kOwnerOnlyFile = QFileDevice::ReadUser | QFileDevice::WriteUser;

TEST(GetTempFile, GivesANewPrivateFileEachTimeInTheControlsFolder)
{
    TempProfile profile;
    const QString folder = readercontrol::controlFolder();
    EXPECT_EQ(folder, profile.dataHome() + u"/tessaly/CorvaneX/"_s);

    const QString first = GetTempFile(u"ktf"_s, folder);
    const QString second = GetTempFile(u"ktf"_s, folder);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    for (const QString &path : {first, second}) {
        SCOPED_TRACE(qPrintable(path));
        const QFileInfo file(path);
        EXPECT_TRUE(file.isFile());
        EXPECT_EQ(file.size(), 0);
        EXPECT_EQ(file.absolutePath() + u'/', QDir(folder).absolutePath() + u'/');
        EXPECT_TRUE(file.fileName().startsWith(u".tessaly-temp-ktf"_s));
        EXPECT_TRUE(file.fileName().endsWith(u".tmp"_s));
        EXPECT_EQ(file.fileName().size(), 27);
        EXPECT_TRUE(readercontrol::isTempFileName(QFile::encodeName(file.fileName()).toStdString()));
        EXPECT_EQ(file.permissions() & 0x0777, kOwnerOnlyFile);
    }
    // The folder it had to make is the owner's alone.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST(GetTempFile, TakesThreeCharactersOfThePrefixAndFailsWithTheEmptyText)
{
    TempProfile profile;
    const QString folder = profile.root() + u"/temp"_s;
    EXPECT_TRUE(QFileInfo(GetTempFile(u"a/bcdef"_s, folder)).fileName().startsWith(u".tessaly-temp-a_b"_s));
    EXPECT_TRUE(GetTempFile(u"ktf"_s, QString()).isEmpty());

    const QString notAFolder = profile.root() + u"/file"_s;
    QFile(notAFolder).open(QIODevice::WriteOnly);
    EXPECT_TRUE(GetTempFile(u"ktf"_s, notAFolder).isEmpty());
    EXPECT_TRUE(GetTempFile(u"ktf"_s, notAFolder + u"/below"_s).isEmpty());
}

// Only names of the form GetTempFile makes are its files: the clean-ups of the control's folder
// take no other, and a user could have named a file like the temporary files of old, "ktf1A2b3C.tmp".
TEST(GetTempFile, TellsItsOwnNamesFromAUsers)
{
    for (const char *ours : {".tessaly-temp-ktf1A2b3C.tmp", ".tessaly-temp-a_bXXXXXX.tmp"})
        EXPECT_TRUE(readercontrol::isTempFileName(ours)) << ours;
    for (const char *users : {"ktf1A2b3C.tmp", "invoice.ktf", ".tessaly-temp-.tmp", ".tessaly-temp-ktf1A2b3C.tmp.bak",
                              "tessaly-temp-ktf1A2b3C.tmp", ".tessaly-save-1A2b3C.invoice.ktf"})
        EXPECT_FALSE(readercontrol::isTempFileName(users)) << users;
}

} // namespace
