#pragma once

#include "ReaderServices.h"
#include "ScriptRunner.h"
#include "SkinnedWindow.h"
#include "WebRequests.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ActionRunner;
class EventLabel;
class FormButtons;
class QLabel;
class QMenu;
class frmMenu;
struct LoadedForm;

namespace Glintel {
class GlintCtl;
}
namespace Pellucid {
class GlintCtl;
}
namespace platform {
class ControlArray;
class ControlSite;
class ControlSites;
} // namespace platform

// The reader's main window: borderless and skinned. The start-up shows the loaded form on it;
// afterwards it switches tabs, runs the form's actions and buttons through its action runner and
// script runner, starts the library program and the help through the shell, and keeps the hover
// looks of its image buttons. It takes what it needs of the reader's services by reference.
// Control arrays keep one objectName for all elements (e.g. "cmbTab") and tell them apart by the
// dynamic property "Index". Chrome is placed in twips, as the form's controls are.
class frmReader : public SkinnedWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmReader)

public:
    static constexpr auto DesignCaption = "Corvane - ";
    static constexpr auto NoFormText = "No Form Loaded...";
    static constexpr auto LibraryFailedText = "Stackwell could not be started.";
    static constexpr auto HelpMissingText = "The Corvane help could not be found.";
    static constexpr auto HelpFailedText = "The Corvane help could not be opened.";
    static constexpr auto NoHistoryText = "This form doesn't support history.";
    static constexpr auto NewestVersionText = "You have the newest version of Corvane installed.";
    static constexpr auto NewVersionText = "There is a new version of the Corvane available.";
    static constexpr auto ConnectErrorText = "Unable to connect to server, please try again later.";
    static constexpr auto ConnectError = "ConnectError";
    static constexpr auto FavoritesTitle = "Tessaly Stackwell";
    static constexpr auto FavoritesFailedText = "The form could not be added to the library favorites: %1";
    static constexpr auto NotWebAddressText = "This link cannot be opened: \"%1\" is not an http or https address.";
    static constexpr auto BrowserFailedText = "The web browser could not be opened on %1.";
    static constexpr int TabCount = 6;
    static constexpr int ToolBarCount = 5;

    explicit frmReader(const ReaderServices &services, QWidget *parent = nullptr);
    ~frmReader() override;

    // Index of the selected tab, and the next free element of the form-button array.
    int CurrentTab() const { return m_currentTab; }
    int NextButtonIndex() const { return m_nextButtonIndex; }

    // Fills the design-state window from a form whose publisher is trusted, which is unlocked and
    // whose files are written: its name and logo, its controls on the tab pages, its link, the
    // tab strip, the first page and the captions. Once per window. The form must outlive the
    // window, which reads it (its actions, its controls' descriptions) for as long as it runs.
    void showForm(const LoadedForm &form);

    QString buildCaption() const;
    QString currentFormCaption() const;

    // The window's commands.
    void cmbTab_Click(int index);
    // Selects the next tab when its button exists and is visible ("Form.NextTab").
    void selectNextTab();
    void cmdToolBar_Click(int index);
    void cmdButton_Click(int index);
    void cmbProcess_Click();
    void cmbAction_Click();
    void obtFormMenu_Click();
    // The form's link (lblMore): the browser on its address, else OpenURL.
    void lblMore_Click();

    // The reader's command line as it was given: the form's location for the favourites.
    void setCommandLine(const QString &commandLine) { m_commandLine = commandLine; }

    // Puts a history entry's field-data string back into the form's controls.
    void LoadHistory(const QString &sData);

    // Enters the loaded form in the library file sLibrary as a favourite under sLibraryPath
    // (sFileName is not used). Only a library that another program keeps locked too long is
    // reported, in the platform's message box, and a save that failed; a missing or damaged
    // library file is left alone silently.
    void AddToLocalLibrary(const QString &sLibrary, const QString &sFormLocation, const QString &sFileName,
                           const QString &sLibraryPath, const QString &sDescription, const QString &sPublisher,
                           const QString &sVersion = QString());

    // The download address of a newer sAppName than sVersion on the update feed sURL, empty
    // when there is none, or "ConnectError" when the feed could not be fetched or read (after
    // telling the user, unless the window was closed meanwhile). The window stays usable while
    // the feed comes; closing it cancels the check.
    QString CheckForUpdate(const QString &sURL, const QString &sAppName, const QString &sVersion);

    // Opens an http or https address in the user's browser; false for any other address and when
    // the browser could not be opened.
    bool OpenInBrowser(const QString &address);
    // The same, telling the user (in a message owned by owner) when it could not.
    void openLink(QWidget *owner, const QString &address);

    // The action runner's ProcessAction: the Process button runs action 1. While an action or a
    // form button's script runs, Process, Actions, the form buttons and closing the window wait.
    void ProcessAction(int nActionIndex);

    // The form's controls by name, its form buttons, and the runner of its scripts.
    platform::ControlSites &formControls() { return *m_formControls; }
    // Form button `index` (1 to NextButtonIndex - 1; its Tag is the control's output mark), or nullptr.
    platform::ControlSite *formButton(int index) const;
    ScriptRunner &scriptRunner() { return m_scripts; }
    bool isBusy() const { return m_busy; }

    // The window's own controls, for tests.
    Pellucid::GlintCtl *cmbTab(int index) const;
    platform::ControlSite *cmbTabSite(int index) const;
    QWidget *fraTab(int index) const;
    QLabel *lblTab(int index) const;
    Glintel::GlintCtl *cmdToolBar(int index) const;
    QPixmap tabSelectedPicture() const { return m_imgTabSelected; }
    QPixmap tabNotSelectedPicture() const { return m_imgTabNotSelected; }

protected:
    void backgroundMoved() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Distances the commands use, in twips: the gap between tabs, and how much lower the selected
    // tab sits, so that it covers the page's edge. The layout's own table is in frmReaderLayout.cpp.
    static constexpr double kTabGap = 45;
    static constexpr double kTabSelectedDrop = 10;

    // Made once by the constructor, in frmReaderLayout.cpp.
    void createChrome();
    void createTabStrip();
    void createToolBar();
    void placeTabLabel(int index);
    platform::ControlSite *loadFormButton(int index);
    void showFormName(const QString &name);
    void showFormLogo(const QString &path);
    void buildFormControls(const LoadedForm &form);
    void showDisplayLink(const QString &text, const QString &link);
    void layoutTabStrip();
    void showFirstPage();
    void applyFormCaptions(const QString &name);

    void resetAllLooks();
    void tabMouseMove(int index);
    void toolBarMouseMove(int index);
    void toolBarLostFocus();
    void clearToolBar(int except = -1);
    void showTip(int index);
    void hideTip();
    void runBusy(const std::function<void()> &work);

    // The commands of the menus, the history and the update check, in frmReaderMenus.cpp.
    void popUpMenu(QMenu *(frmMenu::*menu)() const, const QWidget *under, double belowTop);
    void showHistory();
    void addToFavorites();
    void showFormDetails();
    void checkForUpdates();
    void showLinkFailure(QWidget *owner, const QString &address);
    void showFailure(const QString &text);

    ReaderServices m_services;
    const LoadedForm *m_form = nullptr;
    std::unique_ptr<platform::ControlSites> m_formControls;
    ScriptRunner m_scripts;
    // Made by showForm; a window without a form has no action and no form button to run.
    std::unique_ptr<ActionRunner> m_actions;
    std::unique_ptr<FormButtons> m_buttons;
    int m_currentTab = 0;
    int m_nextButtonIndex = 1;
    QString m_commandLine;
    WebRequests m_requests;
    bool m_checkingUpdates = false;
    bool m_busy = false;
    bool m_closePending = false;

    QPixmap m_imgTabSelected, m_imgTabNotSelected;

    EventLabel *m_lblBuild = nullptr;
    EventLabel *m_imgCVLogo = nullptr;
    EventLabel *m_imfFormIcon = nullptr;
    Glintel::GlintCtl *m_obtFormMenu = nullptr;
    EventLabel *m_lblCurrentForm = nullptr;
    EventLabel *m_imgCurrentFormDrop = nullptr;
    Glintel::GlintCtl *m_cmbProcess = nullptr;
    EventLabel *m_lblProcess = nullptr;
    Glintel::GlintCtl *m_cmbAction = nullptr;
    EventLabel *m_imgActionDropDown = nullptr;
    std::array<Pellucid::GlintCtl *, TabCount> m_cmbTab{};
    std::array<platform::ControlSite *, TabCount> m_cmbTabSite{};
    std::array<EventLabel *, TabCount> m_lblTab{};
    std::array<EventLabel *, TabCount> m_fraTab{};
    std::unique_ptr<platform::ControlArray> m_cmdButton;
    std::array<Glintel::GlintCtl *, ToolBarCount> m_cmdToolBar{};
    std::array<QLabel *, ToolBarCount> m_lblToolBar{};
    QLabel *m_imgTip = nullptr;
    QLabel *m_lblTip = nullptr;
    EventLabel *m_lblMore = nullptr;
};
