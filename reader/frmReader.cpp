/*
 * Implements the reader's main window: making its chrome, filling it from a loaded form, its
 * commands and the hover looks of its image buttons. The constructor binds the control sites and
 * the script runner to the services, then builds the chrome, tab strip and tool bar. showForm runs
 * afterwards and is the only place that makes the action runner and the form-button handler, so
 * until then those commands do nothing. Script-running commands go through runBusy, which sets
 * m_busy so that further clicks wait, and a close asked for meanwhile is recorded by closeEvent
 * and carried out by runBusy once the work ends.
 */
#include "frmReader.h"

#include "ActionRunner.h"
#include "BusyPointer.h"
#include "ControlArray.h"
#include "ControlBuilder.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "EventLabel.h"
#include "FormButtons.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "Pellucid.h"
#include "ReaderPictures.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "Shell.h"
#include "Skin.h"
#include "Text.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Room beside a caption, in twips: a tab and the form menu's button grow with theirs; the form's
// name starts a little way into its button.
constexpr double kTabCaptionMargin = 220;
constexpr double kFormMenuMargin = 420;
constexpr double kFormMenuArrow = 285;
constexpr double kFormNameIndent = 120;

// Converts a twips distance to pixels along one direction, for the screen of the given widget.
int px(double twips, Qt::Orientation orientation, const QWidget *context)
{
    return platform::twipsToPixels(twips, orientation, context);
}

} // namespace

// Members are initialised in declaration order, so m_services and m_formControls exist before
// m_scripts takes its callbacks, and the error callback can read m_services.
frmReader::frmReader(const ReaderServices &services, QWidget *parent)
    : SkinnedWindow(parent), m_services(services),
      m_formControls(std::make_unique<platform::ControlSites>(services.controls)),
      m_scripts(
          services.scriptHost, services.exit, formsFolder(services.settings), scriptTimeout(services.settings),
          [this] { selectNextTab(); },
          [this](const QString &message) { m_services.prompts.showMessage(this, message, MessageIcon::Critical); }),
      m_imgTabSelected(ReaderPictures::tabSelected()), m_imgTabNotSelected(ReaderPictures::tabNotSelected())
{
    setObjectName(QStringLiteral("frmReader"));
    setWindowTitle(QString::fromLatin1(DesignCaption));
    setFont(Skin::font());
    // Each twips conversion asks a widget for its screen, which Qt searches for anew at every
    // question until the window is first shown; the window opens on this screen anyway.
    setScreen(screen());

    // These create every widget the other methods dereference, so they must run before showForm or
    // any command.
    createChrome();
    createTabStrip();
    createToolBar();
}

frmReader::~frmReader() = default;

void frmReader::placeTabLabel(int index)
{
    // Centres the label on its tab button: a button at x 100 and 80 wide with a label 40 wide puts
    // the label at x 120; raise keeps it drawn above the button.
    QLabel *label = m_lblTab[size_t(index)];
    const QRect button = m_cmbTab[size_t(index)]->geometry();
    label->adjustSize();
    label->move(button.x() + (button.width() - label->width()) / 2,
                button.y() + (button.height() - label->height()) / 2);
    label->raise();
}

// ---- the form ---------------------------------------------------------------------------------

void frmReader::showForm(const LoadedForm &form)
{
    m_form = &form;
    showFormName(form.Name);
    // A logo that is not a picture is left out; the form still opens.
    if (!isBlank(form.LogoPath) && QFileInfo(form.LogoPath).isFile())
        showFormLogo(form.LogoPath);
    // Controls are built before the tab strip is laid out because their showTab callback sets the
    // tab widths that layoutTabStrip uses to place tabs.
    buildFormControls(form);
    if (!isBlank(form.DisplayText))
        showDisplayLink(form.DisplayText, form.DisplayLink);
    layoutTabStrip();
    showFirstPage();
    applyFormCaptions(form.Name);

    // Both runners are made last, each with its own FieldData over the form's control descriptions
    // and the sites just filled.
    m_actions = std::make_unique<ActionRunner>(form, FieldData(form.FormControls, *m_formControls),
                                               ActionRunner::Services{.scripts = m_scripts,
                                                                      .history = m_services.history,
                                                                      .word = m_services.word,
                                                                      .database = m_services.database,
                                                                      .prompts = m_services.prompts},
                                               this);
    m_buttons = std::make_unique<FormButtons>(form, FieldData(form.FormControls, *m_formControls), m_scripts,
                                              [this](int index) {
                                                  // An unknown button index yields an empty tag rather
                                                  // than failing.
                                                  const platform::ControlSite *button = formButton(index);
                                                  return button ? button->tag() : QString();
                                              });
}

void frmReader::showFormName(const QString &name)
{
    m_lblCurrentForm->setText(name);
    m_lblCurrentForm->adjustSize();
    // The button grows with the name: at 15 twips a pixel, a 100-pixel name plus 420 twips (28 px)
    // gives 128; the arrow starts 285 twips (19 px) before the right end, at 109, and is 19 wide.
    const int buttonWidth = m_lblCurrentForm->width() + px(kFormMenuMargin, Qt::Horizontal, this);
    m_obtFormMenu->resize(buttonWidth, m_obtFormMenu->height());
    const QRect button = m_obtFormMenu->geometry();
    m_lblCurrentForm->move(button.x() + px(kFormNameIndent, Qt::Horizontal, this),
                           button.y() + (button.height() - m_lblCurrentForm->height()) / 2);
    const int arrowLeft = buttonWidth - px(kFormMenuArrow, Qt::Horizontal, this);
    m_imgCurrentFormDrop->setGeometry(button.x() + arrowLeft, button.y(), buttonWidth - arrowLeft, button.height());
}

void frmReader::showFormLogo(const QString &path)
{
    // A file that does not load as a picture leaves the current logo in place.
    const QPixmap logo(path);
    if (!logo.isNull())
        m_imfFormIcon->setPixmap(logo);
}

void frmReader::buildFormControls(const LoadedForm &form)
{
    FormSurface surface;
    surface.window = this;
    for (int i = 0; i < TabCount; ++i)
        surface.pages[size_t(i)] = m_fraTab[size_t(i)];
    surface.controls = m_formControls.get();
    surface.loadButton = [this](int index) { return loadFormButton(index); };
    surface.showTab = [this](int page, const QString &caption) {
        QLabel *label = m_lblTab[size_t(page)];
        // Most controls of a page repeat its caption: a tab already so needs nothing more.
        if (m_cmbTabSite[size_t(page)]->isVisible() && !label->isHidden() && label->text() == caption)
            return;
        m_cmbTabSite[size_t(page)]->setVisible(true);
        label->setText(caption);
        label->adjustSize();
        label->show();
        // Tab width is the caption's width in twips plus the margin: a 60-pixel caption at 15
        // twips a pixel is 900 twips, giving 1120.
        m_cmbTabSite[size_t(page)]->setWidth(platform::pixelsToTwips(label->width(), Qt::Horizontal, this)
                                             + kTabCaptionMargin);
        placeTabLabel(page);
    };
    surface.runLoadScript = [this, &form](const QString &script) {
        m_scripts.RunScript(script, form.Name, QStringLiteral("ControlLoad"), nullptr);
    };
    // The returned next free button index bounds formButton and the look reset, and a later build
    // continues from it.
    m_nextButtonIndex = ::buildFormControls(form.FormControls, surface, m_nextButtonIndex);
}

platform::ControlSite *frmReader::loadFormButton(int index)
{
    // Only a site holding a Glintel button is accepted; anything else gives nullptr and gets no
    // Index or Click wiring.
    platform::ControlSite *site = m_cmdButton->load(index).value();
    auto *button = site ? qobject_cast<Glintel::GlintCtl *>(site->object()) : nullptr;
    if (!button)
        return nullptr;
    button->setProperty("Index", index);
    connect(button, &Glintel::GlintCtl::Click, this, [this, index] { cmdButton_Click(index); });
    return site;
}

void frmReader::showDisplayLink(const QString &text, const QString &link)
{
    m_lblMore->setText(text);
    // The link is kept in the label's Tag property for the click handler to read.
    m_lblMore->setProperty("Tag", link);
    m_lblMore->show();
}

void frmReader::layoutTabStrip()
{
    // Each tab starts kTabGap twips right of the previous one's end: tab 0 at 100 and 1120 wide
    // puts tab 1 at 1265. Labels are placed only after every tab has moved.
    for (int k = 1; k < TabCount; ++k) {
        const platform::ControlSite *previous = m_cmbTabSite[size_t(k - 1)];
        m_cmbTabSite[size_t(k)]->setLeft(previous->left() + previous->width() + kTabGap);
    }
    for (int k = 0; k < TabCount; ++k)
        placeTabLabel(k);
}

void frmReader::showFirstPage()
{
    // Only page 0 is shown, matching the initial m_currentTab of 0.
    m_fraTab[0]->show();
    m_fraTab[0]->setFocus();
}

void frmReader::applyFormCaptions(const QString &name)
{
    setWindowTitle(QString::fromLatin1(DesignCaption) + name);
    // The form name is put in front of whatever the build label already says.
    m_lblBuild->setText(name + QStringLiteral(" - ") + m_lblBuild->text());
}

QString frmReader::buildCaption() const
{
    return m_lblBuild->text();
}

QString frmReader::currentFormCaption() const
{
    return m_lblCurrentForm->text();
}

// ---- commands --------------------------------------------------------------------------------

void frmReader::cmbTab_Click(int index)
{
    // Out-of-range indices and the current tab are ignored; the selected tab is also disabled, so
    // it cannot be clicked again.
    if (index < 0 || index >= TabCount || index == m_currentTab)
        return;
    Pellucid::GlintCtl *selected = m_cmbTab[size_t(index)];
    platform::ControlSite *selectedSite = m_cmbTabSite[size_t(index)];
    selected->setBackgroundImage(m_imgTabSelected);
    // The new tab is lowered and the previous one lifted by the same kTabSelectedDrop.
    selectedSite->setTop(selectedSite->top() + kTabSelectedDrop);
    selected->setShowBorder(true);
    selected->setEnabled(false);

    Pellucid::GlintCtl *previous = m_cmbTab[size_t(m_currentTab)];
    platform::ControlSite *previousSite = m_cmbTabSite[size_t(m_currentTab)];
    previous->setBackgroundImage(m_imgTabNotSelected);
    previousSite->setTop(previousSite->top() - kTabSelectedDrop);
    previous->setShowBorder(false);
    previous->setEnabled(true);

    m_fraTab[size_t(m_currentTab)]->hide();
    m_fraTab[size_t(index)]->show();
    m_currentTab = index;
}

void frmReader::selectNextTab()
{
    // There is no wrap: past the last tab nothing happens.
    const int next = m_currentTab + 1;
    // Visible as the window's own flag says, so this works before the window is first shown.
    if (next < TabCount && !m_cmbTab[size_t(next)]->isHidden())
        cmbTab_Click(next);
}

void frmReader::cmdToolBar_Click(int index)
{
    // Tool bar indices: 0 history, 1 and 2 the library program (2 with "Online"), 3 the update
    // check, 4 the help; any other index is ignored.
    switch (index) {
    case 1:
    case 2: {
        const QString program = QDir(m_services.shell.programFolder()).filePath(QStringLiteral("Stackwell"));
        const QStringList arguments = index == 2 ? QStringList{QStringLiteral("Online")} : QStringList();
        if (!m_services.shell.startDetached(program, arguments))
            showFailure(QString::fromLatin1(LibraryFailedText));
        break;
    }
    case 4:
        switch (m_services.shell.openHelpPage(QStringLiteral("Corvane.html"))) {
        case platform::HelpOutcome::Opened:
            break;
        case platform::HelpOutcome::Missing:
            showFailure(QString::fromLatin1(HelpMissingText));
            break;
        case platform::HelpOutcome::Failed:
            showFailure(QString::fromLatin1(HelpFailedText));
            break;
        }
        break;
    case 0:
        showHistory();
        break;
    case 3:
        checkForUpdates();
        break;
    default:
        break;
    }
}

void frmReader::cmdButton_Click(int index)
{
    // A click while busy, on an unknown button, or before a form is shown is dropped.
    if (m_busy || !formButton(index) || !m_buttons)
        return;
    runBusy([this, index] { m_buttons->cmdButton_Click(index); });
}

void frmReader::ProcessAction(int nActionIndex)
{
    if (m_busy || !m_actions)
        return;
    runBusy([this, nActionIndex] { m_actions->ProcessAction(nActionIndex); });
}

void frmReader::cmbProcess_Click()
{
    if (m_busy)
        return;
    // The hourglass stays for the whole action; the Process button loses its hover look before the
    // action runs.
    const BusyPointer hourglass;
    m_cmbProcess->ClearButton();
    ProcessAction(1);
}

// The Busy guard clears m_busy on leaving the inner block, even when work throws, and any
// exception becomes one message. The block ends before the pending close is handled, so m_busy is
// already false when close() reaches closeEvent, which would otherwise defer the close again.
void frmReader::runBusy(const std::function<void()> &work)
{
    // Scripts keep the window painted while they run: no click may start a second command.
    struct Busy {
        bool &flag;
        explicit Busy(bool &f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    };
    {
        Busy busy(m_busy);
        try {
            work();
        } catch (...) {
            showFailure(QStringLiteral("The command could not be completed."));
        }
    }
    // A close asked for while the command ran waits for it, then happens.
    if (m_closePending) {
        m_closePending = false;
        close();
    }
}

void frmReader::showFailure(const QString &text)
{
    m_services.prompts.showMessage(this, text, MessageIcon::Critical);
}

// ---- looks -----------------------------------------------------------------------------------

void frmReader::resetAllLooks()
{
    // Form buttons run from 1 to m_nextButtonIndex - 1; sites not holding a Glintel button are
    // skipped.
    for (int i = 1; i < m_nextButtonIndex; ++i) {
        if (platform::ControlSite *site = formButton(i))
            if (auto *button = qobject_cast<Glintel::GlintCtl *>(site->object()))
                button->ClearButton();
    }
    for (Pellucid::GlintCtl *tab : m_cmbTab)
        tab->ClearButton();
    clearToolBar();
    m_cmbProcess->ClearButton();
    m_cmbAction->ClearButton();
    m_obtFormMenu->ClearButton();
    hideTip();
    resetCaptionPictures();
}

void frmReader::backgroundMoved()
{
    resetAllLooks();
}

// Hovering a tab clears the other tabs, the whole tool bar and the tip.
void frmReader::tabMouseMove(int index)
{
    for (int i = 0; i < TabCount; ++i) {
        if (i != index)
            m_cmbTab[size_t(i)]->ClearButton();
    }
    clearToolBar();
    hideTip();
}

void frmReader::toolBarMouseMove(int index)
{
    // The hovered button keeps its look and shows its tip: the tool bar icon and the button's Tag
    // text.
    clearToolBar(index);
    showTip(index);
}

void frmReader::toolBarLostFocus()
{
    clearToolBar();
    hideTip();
}

void frmReader::clearToolBar(int except)
{
    // The default except of -1 matches no index, so every button is cleared.
    for (int i = 0; i < ToolBarCount; ++i) {
        if (i != except)
            m_cmdToolBar[size_t(i)]->ClearButton();
    }
}

void frmReader::showTip(int index)
{
    m_imgTip->setPixmap(ReaderPictures::toolbarIcon(index));
    m_lblTip->setText(m_cmdToolBar[size_t(index)]->property("Tag").toString());
    m_imgTip->show();
    m_lblTip->show();
}

void frmReader::hideTip()
{
    m_imgTip->hide();
    m_lblTip->hide();
}

// ---- window ----------------------------------------------------------------------------------

void frmReader::closeEvent(QCloseEvent *event)
{
    // An update check that waits for the server ends with the window.
    m_requests.cancel();
    // The update check is cancelled even when the close is deferred; runBusy calls close() again
    // when the work ends.
    if (m_busy) {
        m_closePending = true;
        event->ignore();
        return;
    }
    // The logo is written anew at every start; a failure to remove it changes nothing.
    if (m_form && !isBlank(m_form->LogoPath))
        QFile::remove(m_form->LogoPath);
    event->accept();
}

// ---- access ----------------------------------------------------------------------------------

platform::ControlSite *frmReader::formButton(int index) const
{
    // Element 0 is never returned: valid indices are 1 to m_nextButtonIndex - 1.
    return index >= 1 && index < m_nextButtonIndex ? m_cmdButton->item(index) : nullptr;
}

Pellucid::GlintCtl *frmReader::cmbTab(int index) const
{
    // The accessors return nullptr outside their array's range.
    return index >= 0 && index < TabCount ? m_cmbTab[size_t(index)] : nullptr;
}

platform::ControlSite *frmReader::cmbTabSite(int index) const
{
    return index >= 0 && index < TabCount ? m_cmbTabSite[size_t(index)] : nullptr;
}

QWidget *frmReader::fraTab(int index) const
{
    return index >= 0 && index < TabCount ? m_fraTab[size_t(index)] : nullptr;
}

QLabel *frmReader::lblTab(int index) const
{
    return index >= 0 && index < TabCount ? m_lblTab[size_t(index)] : nullptr;
}

Glintel::GlintCtl *frmReader::cmdToolBar(int index) const
{
    return index >= 0 && index < ToolBarCount ? m_cmdToolBar[size_t(index)] : nullptr;
}
