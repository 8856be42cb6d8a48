#pragma once

#include "InstalledLibraries.h"
#include "LibraryFile.h"
#include "LibraryServices.h"
#include "SkinnedWindow.h"
#include "UpdateOffers.h"
#include "WebRequests.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class EventLabel;
class QLabel;
class QModelIndex;
class QTreeView;

namespace Glintel {
class GlintCtl;
}

namespace Stackwell {

class LibraryNode;
class LibraryTreeModel;

// The form the details panel shows: what the action button, the form runner and the download
// window work on.
struct SelectedForm {
    LibraryEntry entry; // the form node's fields
    QString text; // the node's text
    QString categoryLibName; // the LocalLibName of the category that holds it
};

// The library's main window: borderless and skinned. It shows one library at a time in its tree
// trvLibrary, the local library file or the forms server's online catalogue, with the selected
// form's details below and the action button that fits it; it switches libraries from its menu,
// offers updates of installed libraries, and keeps the hover looks and the tip line of its image
// buttons. Its network waits let the user work on: while one runs, the commands that would start
// another (the library menu, the logo, the action button, Delete) do nothing, and closing the
// window cancels it. It takes what it needs of the library's services by reference. Chrome is placed in
// twips; the toolbar's buttons share the objectName "cmdToolBar" and are told apart by the
// dynamic property "Index".
class frmLibrary : public SkinnedWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLibrary)

public:
    static constexpr auto LocalCaption = "Local Stackwell";
    static constexpr auto OnlineCaption = "Online Stackwell";
    static constexpr auto DescriptionCaption = "Description:";
    static constexpr auto PublisherCaption = "Publisher:";
    static constexpr auto HintText = "Expand a category and select a form.";
    static constexpr auto HelpHintText = "To learn more about Stackwell click help.";
    static constexpr auto UnreadableLibraryText = "The library file could not be read, so it was left as it is.";
    static constexpr auto UnreadableCatalogueText = "The online library from the server could not be read.";
    static constexpr auto CutEntriesText = "These entries hold more text than an entry may have, and are shown cut:";
    static constexpr auto ShortcutFolderTitle = "Select a Folder to place shortcut";
    static constexpr auto ReaderFailedText = "Corvane could not be started, so the form was not run.";
    static constexpr auto FormFileMissingText = "The form's file could not be found, so the form was not run:";
    static constexpr auto ShortcutFailedText = "The shortcut could not be created.";
    static constexpr auto DeleteFailedText = "\"%1\" could not be deleted from the library.";
    static constexpr auto DeleteNotFoundText
        = "\"%1\" is no longer in the library file, so nothing was deleted. Reopen the library to see it as it is.";
    static constexpr auto HelpMissingText = "The Stackwell help could not be found.";
    static constexpr auto HelpFailedText = "The Stackwell help could not be opened.";
    static constexpr int ToolBarCount = 4;
    // The toolbar's buttons by their index.
    enum ToolBarCommand { RunCommand = 0, ShortcutCommand = 1, DeleteCommand = 2, HelpCommand = 3 };

    explicit frmLibrary(const LibraryServices &services, QWidget *parent = nullptr);
    ~frmLibrary() override;

    // The sign-on of the running program: once signed on, it stays so until the program ends.
    bool bSignedOn() const { return m_signedOn; }
    const QString &sCurrentUser() const { return m_currentUser; }
    qint16 pnUserID() const { return m_userId; }
    void recordSignOn(const QString &user, qint16 userId);

    // The library switch.
    void LoadLocal();
    void LoadNetwork();
    void LoadOnline();

    // How loading a library document into the tree went.
    enum class TreeLoad {
        Read, // read, or a library file that is not there (an empty library): its nodes are in the tree
        NotFetched, // an address that could not be fetched: nothing was said, m_fetchFailure says why
        Refused, // the document came but could not be read: the user was told why
    };
    // Adds the nodes of a library document to the tree: a library file, or the online catalogue
    // at an http or https address. A library file also gives the installed libraries. An address
    // that cannot be fetched adds nothing and says nothing, so that the caller can react.
    TreeLoad LoadLibraryTree(const QString &sPath);
    // The details panel back to its hint.
    void ClearFormDetails();
    // The local library with the update offers: at start-up (the file restored from its backup
    // when it is missing) and after a click on the logo.
    void loadLocalWithOffers(bool restore);
    // The start-up's offers or online catalogue, loaded once the window is on screen, so that a
    // slow server delays only them.
    void offerUpdatesWhenShown();
    void loadOnlineWhenShown();
    // A wait of the window runs: for a server, or for the library file's lock.
    bool isWaiting() const { return m_waiting; }

    bool showsOnlineLibrary() const;
    // The installed libraries of the last local load; none after the online catalogue.
    const QList<InstalledLibrary> &installedLibraries() const { return m_installed; }
    // The form the details panel shows, if any.
    const std::optional<SelectedForm> &selectedForm() const { return m_selected; }
    // The node selected in the tree, a form or a category.
    const LibraryNode *currentNode() const;

    // The window's commands and events.
    void trvLibrary_NodeClick(const QModelIndex &index);
    void obtLibrary_Click();
    void Image7_Click();
    void cmbAction_Click();
    void cmdToolBar_Click(int index);
    void RunSelectedForm();

    // The window's own parts, for tests.
    QTreeView *trvLibrary() const { return m_trvLibrary; }
    LibraryTreeModel &treeModel() const { return *m_model; }
    Glintel::GlintCtl *obtLibrary() const { return m_obtLibrary; }
    Glintel::GlintCtl *cmbAction() const { return m_cmbAction; }
    Glintel::GlintCtl *cmdToolBar(int index) const { return m_cmdToolBar[size_t(index)]; }

protected:
    void backgroundMoved() override;
    void closeClicked() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Made once by the constructor, in frmLibraryLayout.cpp.
    void createChrome();
    void createToolBar();
    void createTree();
    void createDetails();

    void clearTree();
    // The action button's sign-on and download, in frmLibraryOnline.cpp.
    void signInFromButton();
    void downloadSelectedForm();
    void setLibraryCaption(const QString &caption);

    // The toolbar's commands, in frmLibraryCommands.cpp.
    const LibraryNode *selectedLocalForm() const;
    QString readerProgram() const;
    void createShortcut();
    void deleteSelected();
    void openHelp();
    // What the user hears of a library document that was read: why it could not be read, or
    // which entries are shown cut. The local file's problems are told once, not at every
    // reload of the same file.
    static QString loadProblems(const LibraryRead &read, bool online);
    void tellLoadProblems(const LibraryRead &read, bool online);

    void clearToolBar(int except = -1);
    void showTip(int index);
    void hideTip();
    void showUserTip();
    void resetLooks();

    LibraryServices m_services;
    WebRequests m_requests;
    // Why the last address could not be fetched: the transfer's message, naming the server.
    QString m_fetchFailure;
    bool m_waiting = false;
    // What the start-up left for the window's first showing.
    enum class ShownLoad { None, Offers, Online };
    ShownLoad m_shownLoad = ShownLoad::None;
    LibraryTreeModel *m_model;
    QList<InstalledLibrary> m_installed;
    QString m_toldLocalProblems; // what the last load of the local file told, or had to tell
    std::optional<SelectedForm> m_selected;
    bool m_signedOn = false;
    QString m_currentUser;
    qint16 m_userId = 0;

    QPixmap m_imgRunForm, m_imgDownload, m_imgSignOn;
    QList<QPixmap> m_imlTip;

    EventLabel *m_Image7 = nullptr;
    Glintel::GlintCtl *m_obtLibrary = nullptr;
    EventLabel *m_lblCurrentLibrary = nullptr;
    EventLabel *m_imgCurrentFormDrop = nullptr;
    std::array<Glintel::GlintCtl *, ToolBarCount> m_cmdToolBar{};
    QLabel *m_imgToolTip = nullptr;
    QLabel *m_lblToolTip = nullptr;
    QTreeView *m_trvLibrary = nullptr;
    QLabel *m_lblDescLBL = nullptr;
    QLabel *m_lblDescription = nullptr;
    QLabel *m_lblPubLBL = nullptr;
    QLabel *m_lblPublisher = nullptr;
    QLabel *m_lblCostDisplay = nullptr;
    QLabel *m_lblCost = nullptr;
    QLabel *m_imgTip = nullptr;
    Glintel::GlintCtl *m_cmbAction = nullptr;
    EventLabel *m_lblSignIn = nullptr;
};

} // namespace Stackwell
