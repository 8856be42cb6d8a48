// The silent install of a collection that needs an account, end to end: the Stackwell program
// with its command line against the local forms server, in a throw-away profile.
#include "CollectionBuilder.h"
#include "FileRegistry.h"
#include "LocalFormsServer.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "Succeeded.h"
#include "TempProfile.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kEmail = QStringLiteral("user@example.com");
// The password is kept as bytes so it can be searched for directly in the program's output and in
// raw file contents.
const QByteArray kPassword = "secret";

// Every file below root whose bytes hold needle.
QStringList filesHolding(const QString &root, const QByteArray &needle)
{
    QStringList found;
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            found << path;
    }
    return found;
}

} // namespace

TEST(SilentSignOnTest, ACollectionThatNeedsAnAccountInstallsAfterTheSilentSignOnAndKeepsNoPassword)
{
    LocalFormsServer server;
    // Registers the account with id 12. The server must start before anything else, or the test
    // stops with its error.
    server.addAccount(kEmail, QString::fromLatin1(kPassword), 12);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    TempProfile profile;
    const QString forms = profile.dataHome() + QStringLiteral("/forms/");
    const QString libraryFolder = profile.dataHome() + QStringLiteral("/library/");
    ASSERT_TRUE(QDir().mkpath(forms) && QDir().mkpath(libraryFolder));
    // The local library starts with an empty Forms list, so a Member entry can only come from the
    // install.
    ASSERT_TRUE(
        writeBytes(libraryFolder + QStringLiteral("LocalLibrary.xml"), "<LocalLibrary><Forms/></LocalLibrary>"));
    {
        platform::FileRegistry registry;
        Settings settings(registry);
        // Points the program's server, forms folder and local library at the throw-away profile
        // and the local server.
        for (const auto &[name, value] : {std::pair{ReaderRegistry::Server, server.baseAddress()},
                                          {ReaderRegistry::FormsPath, forms},
                                          {ReaderRegistry::LocalLibrary, libraryFolder}})
            ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, name, value)));
    }

    QTemporaryDir outside;
    // The collection is kept outside the profile, so the scan at the end covers only what the
    // program wrote there.
    const QString collection = outside.filePath(QStringLiteral("Members.kpx"));
    CollectionSpec spec;
    spec.name = QStringLiteral("Members Forms");
    spec.flags = QStringLiteral("Acme Publishing|ACME-1|2.0|2024-01-01|True");
    spec.entries = entryXml(QStringLiteral("Member.ktf"), formBytes(QStringLiteral("Member")));
    ASSERT_TRUE(writeCollection(collection, spec));

    QProcess stackwell;
    stackwell.setProgram(QStringLiteral(TESSALY_STACKWELL));
    // Email, password and collection path all go in one argument, in the silent form shown.
    stackwell.setArguments({QStringLiteral("/S{1;%1;%2} %3").arg(kEmail, QString::fromLatin1(kPassword), collection)});
    stackwell.start();
    // Allows the program at most 60 seconds to finish.
    ASSERT_TRUE(stackwell.waitForFinished(60000));
    const QByteArray out = stackwell.readAllStandardOutput();
    const QByteArray err = stackwell.readAllStandardError();

    EXPECT_EQ(stackwell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stackwell.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(QFile::exists(forms + QStringLiteral("Member.ktf")));
    QFile library(libraryFolder + QStringLiteral("LocalLibrary.xml"));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    EXPECT_TRUE(library.readAll().contains("<Name>Member</Name>"));
    // There is exactly one login POST, so the silent sign-on was accepted on its first attempt.
    EXPECT_EQ(server.requests().count(QStringLiteral("POST /TessalyProcess/Process.asmx")), 1);

    // The password must be absent from both output streams and from every file in the profile.
    EXPECT_FALSE(out.contains(kPassword));
    EXPECT_FALSE(err.contains(kPassword));
    EXPECT_EQ(filesHolding(profile.root(), kPassword), QStringList());
}
