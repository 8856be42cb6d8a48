#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class EventLabel;
class QLabel;
class QUrl;
class ReaderPrompts;
class ScriptRunner;
class Settings;
struct LoadedForm;

namespace Glintel {
class GlintCtl;
}
namespace Pellucid {
class GlintCtl;
}
namespace platform {
class ControlArray;
class ControlFactory;
class ControlSite;
class ControlSites;
} // namespace platform

// The reader's main window: borderless and skinned. The start-up fills it from the loaded form;
// afterwards it switches tabs, runs the Process button and the form's buttons through the
// handlers it is given, starts the library program and the help from its toolbar, and keeps the
// hover looks of its image buttons. Control arrays keep one objectName for all elements (e.g.
// "cmbTab") and tell them apart by the dynamic property "Index".
class frmReader : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmReader)

public:
    static constexpr auto DesignCaption = "Corvane - ";
    static constexpr auto NoFormText = "No Form Loaded...";
    static constexpr auto LibraryFailedText = "Stackwell could not be started.";
    static constexpr auto HelpMissingText = "The Corvane help could not be found.";
    static constexpr auto HelpFailedText = "The Corvane help could not be opened.";
    static constexpr int TabCount = 6;
    static constexpr int ToolBarCount = 5;

    struct Services {
        Settings &settings;
        ReaderPrompts &prompts;
        // Creates the form's controls by ProgID; must outlive the window.
        const platform::ControlFactory &controlFactory;
        // Makes the runner of the form's scripts; nextTab is the window's "Form.NextTab".
        std::function<std::unique_ptr<ScriptRunner>(std::function<void()> nextTab)> makeScriptRunner;
        // Starts another program with its arguments, without a shell; false when it did not start.
        std::function<bool(const QString &program, const QStringList &arguments)> startProcess;
        // Opens a document or page with the desktop's default application; false on failure.
        std::function<bool(const QUrl &url)> openUrl;
        // Where the program and its help lie.
        QString programFolder;
    };

    // The real process start and desktop opener.
    static bool startDetached(const QString &program, const QStringList &arguments);
    static bool openWithDesktop(const QUrl &url);

    explicit frmReader(Services services, QWidget *parent = nullptr);
    ~frmReader() override;

    // Index of the selected tab, and the next free element of the form-button array.
    int CurrentTab() const { return m_currentTab; }
    int NextButtonIndex() const { return m_nextButtonIndex; }

    // The start-up's steps on the window, in the order the start-up calls them.
    void resetForStartup();
    // The form this window runs; the window keeps a reference for its life.
    void attachForm(LoadedForm &form);
    void showFormName(const QString &name);
    // False when the file is not a picture; the window then shows no logo.
    bool showFormLogo(const QString &path);
    void buildFormControls(LoadedForm &form);
    void showDisplayLink(const QString &text, const QString &link);
    void layoutTabStrip();
    void showFirstPage();
    void applyFormCaptions(const QString &name);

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

    // For the form buttons and the action runner.
    platform::ControlSites &formControls() { return *m_formControls; }
    // Form button `index` (1 to NextButtonIndex - 1; its Tag is the control's output mark), or nullptr.
    platform::ControlSite *formButton(int index) const;
    LoadedForm *loadedForm() const { return m_form; }
    // nullptr when the window was made without a script runner.
    ScriptRunner *scriptRunner() const { return m_scriptRunner.get(); }
    // The Process button calls the action handler with 1; a form button's click calls the form
    // button handler with its index. While either runs, Process, Actions, the form buttons and
    // closing the window are ignored.
    void setActionHandler(std::function<void(int nActionIndex)> handler) { m_actionHandler = std::move(handler); }
    void setFormButtonHandler(std::function<void(int index)> handler) { m_formButtonHandler = std::move(handler); }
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
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Measures both the layout and the commands use: the window in pixels, and in twips the gap
    // between tabs and how much lower the selected tab sits, so that it covers the page's edge.
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 560;
    static constexpr double kTabGap = 45;
    static constexpr double kTabSelectedDrop = 10;

    // Made once by the constructor, in frmReaderLayout.cpp.
    void createChrome();
    void createTabStrip();
    void createToolBar();
    void placeTabLabel(int index);
    platform::ControlSite *loadFormButton(int index);

    void resetAllLooks();
    void tabMouseMove(int index);
    void toolBarMouseMove(int index);
    void toolBarLostFocus();
    void clearToolBar(int except = -1);
    void showTip(int index);
    void hideTip();
    void beginDrag();
    void dragMove(short button);
    void runBusy(const std::function<void()> &work);
    void showFailure(const QString &text);

    Services m_services;
    LoadedForm *m_form = nullptr;
    std::unique_ptr<platform::ControlSites> m_formControls;
    std::unique_ptr<ScriptRunner> m_scriptRunner;
    std::function<void(int)> m_actionHandler;
    std::function<void(int)> m_formButtonHandler;
    int m_currentTab = 0;
    int m_nextButtonIndex = 1;
    bool m_busy = false;
    bool m_closePending = false;
    bool m_dragging = false;
    QPoint m_dragOffset;

    QPixmap m_imgTabSelected, m_imgTabNotSelected;
    QPixmap m_imgClose, m_imgCloseOver, m_imgMin, m_imgMinOver;

    EventLabel *m_imgBackground = nullptr;
    EventLabel *m_lblBuild = nullptr;
    EventLabel *m_btnClose = nullptr;
    EventLabel *m_btnMin = nullptr;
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
    QLabel *m_lblMore = nullptr;
};
