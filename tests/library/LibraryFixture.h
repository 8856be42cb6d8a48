#pragma once

#include "CollectionSteps.h"
#include "FakeShell.h"
#include "FolderPicker.h"
#include "LibraryPrompts.h"
#include "LibraryServices.h"
#include "LibraryTreeModel.h"
#include "MemoryRegistry.h"
#include "ProgramExit.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "UpdateOffers.h"
#include "WebRequests.h"
#include "frmLibrary.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>
#include <optional>

// Answers the library's questions in place of a user and records what it was asked and shown.
class FakeLibraryPrompts : public Stackwell::LibraryPrompts {
public:
    QList<bool> answers; // the next answers to questions; No when used up
    QStringList questions;
    QStringList messages; // "title: text"
    int networkNotices = 0;
    int firewallNotices = 0;
    QStringList firewallCauses; // the cause each notice was shown with
    QList<UpdateDownload> downloads; // update mode and normal mode, in order
    std::function<void()> onFirewall;
    QList<bool> licenseAnswers; // the next answers of the licence window; Cancel when used up
    QStringList licenses; // "info: text" of each licence shown
    std::optional<Stackwell::SignedOnUser> signOnAnswer; // what the sign-on window gives
    QList<Stackwell::SignOnRequest> signOns;
    bool downloadAnswer = false; // Yes to going to the local library after a download

    bool ask(QWidget *, const QString &question) override
    {
        questions << question;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void showMessage(QWidget *, const QString &text, const QString &title) override
    {
        messages << title + QStringLiteral(": ") + text;
    }
    void showNetworking(QWidget *) override { ++networkNotices; }
    void showFirewall(QWidget *, const QString &cause) override
    {
        ++firewallNotices;
        firewallCauses << cause;
        if (onFirewall)
            onFirewall();
    }
    void showUpdateDownload(const UpdateDownload &download) override { downloads << download; }
    std::optional<Stackwell::SignedOnUser> signOn(QWidget *, const Stackwell::SignOnRequest &request) override
    {
        signOns << request;
        return signOnAnswer;
    }
    platform::Result<platform::Outcome, Stackwell::SignedOnUser>
    signOnWithoutUser(const Stackwell::SignOnRequest &request) override
    {
        using SignedOn = platform::Result<platform::Outcome, Stackwell::SignedOnUser>;
        signOns << request;
        if (!signOnAnswer)
            return SignedOn::failure(QStringLiteral("refused"));
        return SignedOn::success(*signOnAnswer);
    }
    bool acceptLicense(QWidget *, const QString &license, const QString &info) override
    {
        licenses << info + QStringLiteral(": ") + license;
        return licenseAnswers.isEmpty() ? false : licenseAnswers.takeFirst();
    }
    // The fetch runs as the window would run it; the answer is then the user's.
    platform::Result<platform::Outcome, Stackwell::LicenseAnswer>
    acceptFetchedLicense(QWidget *owner, const Stackwell::LicenseFetcher &fetch) override
    {
        using Answer = platform::Result<platform::Outcome, Stackwell::LicenseAnswer>;
        WebRequests requests;
        const LicenseFetch fetched = fetch(requests);
        if (fetched.status() == LicenseFetchStatus::Cancelled)
            return Answer::success(Stackwell::LicenseAnswer::Declined);
        if (!fetched)
            return Answer::failure(fetched.message(), Stackwell::LicenseAnswer::Declined);
        return Answer::success(acceptLicense(owner, fetched.value(), QString()) ? Stackwell::LicenseAnswer::Agreed
                                                                                : Stackwell::LicenseAnswer::Declined);
    }
    bool showDownload(QWidget *, const UpdateDownload &download) override
    {
        downloads << download;
        return downloadAnswer;
    }
};

// The folder picker as a user would answer it: the folder set here, or a cancel when it is empty.
class FakeFolderPicker : public platform::FolderPicker {
public:
    QString folder;
    QStringList titles;

    QString chooseFolder(QWidget *, const QString &title) override
    {
        titles << title;
        return folder;
    }
};

// The collection steps as a user and a collection file would answer them; records each call.
class FakeCollections : public Stackwell::CollectionSteps {
public:
    // What reading the file gives.
    CollectionRead read = CollectionRead::failure(CollectionFileStatus::Unreadable, QStringLiteral("not set"));
    bool acceptsLicense = true;
    bool signOnSucceeds = true;
    CollectionInstallResult result = CollectionInstallResult::success();
    QStringList calls; // in order; a password given appears only as "password given"
    QString lastPassword;
    std::function<void()> onInstall; // runs when the install is called

    CollectionRead ReadCollectionFile(const QString &path) override
    {
        calls << QStringLiteral("read %1").arg(path);
        return read;
    }
    bool acceptLicense(const QString &license) override
    {
        calls << QStringLiteral("licence %1").arg(license);
        return acceptsLicense;
    }
    platform::Result<> signOn(Stackwell::frmLibrary &window, const QString &collectionName, const QString &email,
                              const QString &password) override
    {
        lastPassword = password;
        calls << QStringLiteral("sign on %1 <%2> %3")
                     .arg(collectionName, email, password.isEmpty() ? "no password" : "password given");
        if (!signOnSucceeds)
            return platform::Result<>::failure(QStringLiteral("Invalid Login"));
        window.recordSignOn(email, 7);
        return platform::Result<>::success();
    }
    CollectionInstallResult InstallCollection(const QString &Name, const QString &Publisher, const QString &Version,
                                              const QString &Description, const QString &Path) override
    {
        calls << QStringLiteral("install %1|%2|%3|%4|%5").arg(Name, Publisher, Version, Description, Path);
        if (onInstall)
            onInstall();
        return result;
    }
};

// The library's services as the tests use them, built the way LibraryProgram builds the real ones:
// fakes for what leaves the process (questions, the desktop, the exit, the collection steps), real
// files for the rest. The library folder (LocalLibrary) is a temporary folder.
class LibraryFixture {
public:
    LibraryFixture()
    {
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::LocalLibrary, dir.path());
    }

    QString libraryPath() const { return dir.filePath(QStringLiteral("LocalLibrary.xml")); }
    void setServer(const QString &base)
    {
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server, base);
    }
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir dir;
    MemoryRegistry registry;
    Settings settings{registry};
    FakeLibraryPrompts prompts;
    int exits = 0;
    int exitCode = -1;
    ProgramExit exit{[this](int code) {
        ++exits;
        exitCode = code;
    }};
    FakeShell shell{dir.path()};
    FakeFolderPicker folders;
    FakeCollections collections;
    Stackwell::LibraryServices services{.registry = registry,
                                        .settings = settings,
                                        .prompts = prompts,
                                        .exit = exit,
                                        .shell = shell,
                                        .folders = folders,
                                        .collections = collections};
};

// The tree as text, one node a line, indented by depth: the text, the picture ("+" when the
// view shows it open), then a category's LocalLibName or a form's description.
inline QString outline(const Stackwell::frmLibrary &window)
{
    const Stackwell::LibraryTreeModel &model = window.treeModel();
    QString text;
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            const Stackwell::LibraryNode *node = model.node(index);
            text += QString(depth * 2, u' ') + node->text()
                + QStringLiteral(" [%1%2] ").arg(node->picture()).arg(window.trvLibrary()->isExpanded(index) ? "+" : "")
                + (node->isForm() ? node->entry().description : node->localLibName()) + u'\n';
            walk(index, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return text;
}
