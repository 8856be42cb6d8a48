// The main window with the fixture's services: tab switching, hover resets, Process and form
// buttons through the window's own runners, the toolbar's programs and help, closing.

#include "frmReader.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "Pellucid.h"
#include "ReaderFixture.h"
#include "ServerAddress.h"
#include "Skin.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using Layer = Glintel::GlintCtl::Layer;

// A button counts as lit when its imgOver layer is visible.
template <typename Button>
bool lit(const Button *button)
{
    return button->isLayerVisible(Button::Layer::imgOver);
}

// Raises the button's own mouse-move event directly, so hovering needs neither a shown window nor
// a real pointer.
template <typename Button>
void light(Button *button)
{
    button->EventRaiseMouseMove(0, 0, 0, 0);
}

// Base classes are built before members, so the fixture's services already exist when the window
// is made from them. The recorders the tests read (shell, prompts, scriptHost, history) and dir
// come from the fixture too.
class frmReaderTest : public ::testing::Test, protected ReaderFixture {
protected:
    std::unique_ptr<frmReader> window = std::make_unique<frmReader>(services);

    // A form with a text box on each of the first `tabs` tabs and one form button on tab 1.
    void buildForm(int tabs)
    {
        // Tab t gets a text box named Field t, so tab 1 always holds Field1, which the script
        // tests read.
        for (int t = 1; t <= tabs; ++t) {
            const QString mark = QStringLiteral("Field%1").arg(t);
            (void)form.FormControls.Add(KTControl{"VB.TextBox",
                                                  QString::number(t),
                                                  QStringLiteral("Tab %1").arg(t),
                                                  "120",
                                                  "120",
                                                  "300",
                                                  "1200",
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  mark},
                                        mark);
        }
        (void)form.FormControls.Add(
            KTControl{"Glintel.GlintCtl", "1", "Tab 1", "600", "120", "375", "1200", {}, {}, {}, {}, {}, "cmdGo"},
            QStringLiteral("cmdGo"));
        form.Name = QStringLiteral("Invoice");
        // Controls a test adds to form before this call come first in FormControls, and the window
        // numbers form buttons in that order.
        window->showForm(form);
    }

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        // Searches all descendants by object name; the result is null when no child of that type
        // has the name.
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    Glintel::GlintCtl *button(const char *name) const { return child<Glintel::GlintCtl>(name); }
    // Form buttons are numbered from 1; the window gives back the control site, whose object is
    // cast to the button type.
    Glintel::GlintCtl *formButton(int index) const
    {
        return qobject_cast<Glintel::GlintCtl *>(window->formButton(index)->object());
    }
    Glintel::GlintCtl *template0() const
    {
        // Among the children named cmdButton, the template is the one whose Index property is 0;
        // it is kept apart from the form's own buttons.
        for (auto *b : window->findChildren<Glintel::GlintCtl *>(QStringLiteral("cmdButton"))) {
            if (b->property("Index").toInt() == 0)
                return b;
        }
        return nullptr;
    }
    // The tip counts as shown only when both its text label and its picture label are visible.
    bool tipShown() const { return !child<QLabel>("lblTip")->isHidden() && !child<QLabel>("imgTip")->isHidden(); }
    QString tipText() const { return child<QLabel>("lblTip")->text(); }
    bool closeLit() const
    {
        // The close label has no layers; its lit state is its picture, compared as images so that
        // pixel content is what counts.
        return child<QLabel>("btnClose")->pixmap().toImage() == Skin::closePicture(true).toImage();
    }

    LoadedForm form;
};

TEST_F(frmReaderTest, DesignStateShowsNoFormAndTabZeroSelected)
{
    EXPECT_EQ(window->currentFormCaption(), QString::fromLatin1(frmReader::NoFormText));
    for (int i = 0; i < frmReader::TabCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(window->cmbTab(i)->isHidden());
        EXPECT_TRUE(window->fraTab(i)->isHidden());
        // At design time only tab 0 draws a border and has its enabled flag off, the same state a
        // selected tab gets below.
        EXPECT_EQ(window->cmbTab(i)->showBorder(), i == 0);
        EXPECT_EQ(window->cmbTab(i)->enabledFlag(), i != 0);
    }
    EXPECT_TRUE(template0()->isHidden());
    EXPECT_FALSE(tipShown());
    EXPECT_TRUE(child<QLabel>("lblMore")->isHidden());
    EXPECT_EQ(window->CurrentTab(), 0);
    // No form buttons exist yet, so the next one will be number 1.
    EXPECT_EQ(window->NextButtonIndex(), 1);
    for (const char *name : {"cmbProcess", "cmbAction", "obtFormMenu"})
        EXPECT_FALSE(button(name)->isHidden()) << name;
}

TEST_F(frmReaderTest, TabSwitchMovesSelectsAndShowsThePage)
{
    buildForm(4);
    const double top0 = window->cmbTabSite(0)->top();
    const double top2 = window->cmbTabSite(2)->top();

    window->cmbTab(2)->EventRaiseClick();

    EXPECT_EQ(window->CurrentTab(), 2);
    // The selected tab sits 10 lower and the previously selected tab goes back up 10. Both are
    // measured from after buildForm, when tab 0 was selected.
    EXPECT_DOUBLE_EQ(window->cmbTabSite(2)->top(), top2 + 10);
    EXPECT_DOUBLE_EQ(window->cmbTabSite(0)->top(), top0 - 10);
    // Equal cache keys mean the very same picture is set, not just one that looks alike.
    EXPECT_EQ(window->cmbTab(2)->backgroundImage().cacheKey(), window->tabSelectedPicture().cacheKey());
    EXPECT_EQ(window->cmbTab(0)->backgroundImage().cacheKey(), window->tabNotSelectedPicture().cacheKey());
    EXPECT_TRUE(window->cmbTab(2)->showBorder());
    // Selection swaps border and enabled flag between the new and the old tab.
    EXPECT_FALSE(window->cmbTab(2)->enabledFlag());
    EXPECT_FALSE(window->cmbTab(0)->showBorder());
    EXPECT_TRUE(window->cmbTab(0)->enabledFlag());
    EXPECT_TRUE(window->fraTab(0)->isHidden());
    EXPECT_FALSE(window->fraTab(2)->isHidden());

    // The selected tab's label changes nothing; another tab's label switches.
    emit qobject_cast<EventLabel *>(window->lblTab(2))->Click();
    EXPECT_EQ(window->CurrentTab(), 2);
    EXPECT_DOUBLE_EQ(window->cmbTabSite(2)->top(), top2 + 10);
    emit qobject_cast<EventLabel *>(window->lblTab(1))->Click();
    EXPECT_EQ(window->CurrentTab(), 1);
    // Leaving tab 2 puts it back at its first top.
    EXPECT_DOUBLE_EQ(window->cmbTabSite(2)->top(), top2);
    EXPECT_FALSE(window->fraTab(1)->isHidden());
    EXPECT_TRUE(window->fraTab(2)->isHidden());
}

TEST_F(frmReaderTest, NextTabFromAScriptStopsAtTheLastVisibleTab)
{
    buildForm(3);
    // Three tabs are built, so the steps go 0 to 1, then 1 to 2, and the third call stays on 2,
    // the last tab with controls.
    for (int expected : {1, 2, 2}) {
        window->scriptRunner().RunScript(QStringLiteral("Form.NextTab"), form.Name, QStringLiteral("Click"), nullptr);
        EXPECT_EQ(window->CurrentTab(), expected);
    }
}

TEST_F(frmReaderTest, PointerOverAPageOrTheBackgroundResetsEveryButton)
{
    buildForm(2);
    // Both the page frame and the window background must clear every kind of hover state.
    for (const char *source : {"fraTab", "imgBackground"}) {
        SCOPED_TRACE(source);
        light(button("obtFormMenu"));
        light(window->cmbTab(1));
        light(formButton(1));
        light(button("cmbProcess"));
        light(button("cmbAction"));
        light(window->cmdToolBar(0));
        light(template0());
        emit child<EventLabel>("btnClose")->MouseMove(0, 0, 0, 0);
        // Everything is lit first, so each check below proves a reset rather than a state that was
        // never left.
        ASSERT_TRUE(lit(button("obtFormMenu")) && lit(window->cmbTab(1)) && lit(formButton(1))
                    && lit(button("cmbProcess")) && lit(button("cmbAction")) && lit(window->cmdToolBar(0)));
        ASSERT_TRUE(tipShown() && closeLit());

        emit child<EventLabel>(source)->MouseMove(0, 0, 0, 0);

        EXPECT_FALSE(lit(button("obtFormMenu")));
        EXPECT_FALSE(lit(window->cmbTab(1)));
        EXPECT_FALSE(lit(formButton(1)));
        EXPECT_FALSE(lit(button("cmbProcess")));
        EXPECT_FALSE(lit(button("cmbAction")));
        EXPECT_FALSE(lit(window->cmdToolBar(0)));
        EXPECT_FALSE(tipShown());
        EXPECT_FALSE(closeLit());
        // The hidden template is no form button.
        EXPECT_TRUE(lit(template0()));
        // Unlit by hand so the second round starts from the same state as the first.
        template0()->ClearButton();
    }
}

TEST_F(frmReaderTest, HoverOverOneButtonResetsItsNeighbours)
{
    buildForm(3);
    // A tab: the other tabs and the toolbar, and the tip goes.
    light(window->cmbTab(2));
    light(window->cmdToolBar(4));
    light(window->cmbTab(1));
    EXPECT_TRUE(lit(window->cmbTab(1)));
    // Lighting tab 1 unlit tab 2 and toolbar button 4.
    EXPECT_FALSE(lit(window->cmbTab(2)));
    EXPECT_FALSE(lit(window->cmdToolBar(4)));
    EXPECT_FALSE(tipShown());

    // A toolbar button: the other toolbar buttons, and its tip shows.
    light(window->cmdToolBar(0));
    light(window->cmdToolBar(3));
    EXPECT_FALSE(lit(window->cmdToolBar(0)));
    EXPECT_TRUE(lit(window->cmdToolBar(3)));
    EXPECT_TRUE(tipShown());
    // Each toolbar button has its own tip: index 3 the updates check, index 2 the online forms.
    EXPECT_EQ(tipText(), QStringLiteral("Check for Reader Updates"));
    // Losing focus unlights the button and hides the tip; gaining focus sets the tip text without
    // any pointer.
    emit window->cmdToolBar(3)->LostFocus();
    EXPECT_FALSE(lit(window->cmdToolBar(3)));
    EXPECT_FALSE(tipShown());
    emit window->cmdToolBar(2)->GotFocus();
    EXPECT_EQ(tipText(), QStringLiteral("View Online Forms"));

    // Captions and arrows pass the pointer on to their buttons.
    emit child<EventLabel>("lblProcess")->MouseMove(0, 0, 0, 0);
    EXPECT_TRUE(lit(button("cmbProcess")));
    emit child<EventLabel>("imgActionDropDown")->MouseMove(0, 0, 0, 0);
    EXPECT_TRUE(lit(button("cmbAction")));
    // Only one of the Process and Action buttons is lit at a time, whichever caption or arrow the
    // pointer reached last.
    EXPECT_FALSE(lit(button("cmbProcess")));
    emit child<EventLabel>("lblProcess")->MouseMove(0, 0, 0, 0);
    EXPECT_FALSE(lit(button("cmbAction")));
    // The current-form caption lights the form menu button and takes the tip away.
    emit child<EventLabel>("lblCurrentForm")->MouseMove(0, 0, 0, 0);
    EXPECT_TRUE(lit(button("obtFormMenu")));
    EXPECT_FALSE(tipShown());

    emit child<EventLabel>("btnClose")->MouseMove(0, 0, 0, 0);
    EXPECT_TRUE(closeLit());
    // Moving on to the minimise label unlights close and shows minimise's lit picture instead.
    emit child<EventLabel>("btnMin")->MouseMove(0, 0, 0, 0);
    EXPECT_FALSE(closeLit());
    EXPECT_EQ(child<QLabel>("btnMin")->pixmap().toImage(), Skin::minimisePicture(true).toImage());
}

TEST_F(frmReaderTest, ProcessAndFormButtonsRunThroughTheWindowsScriptsAndHistory)
{
    (void)form.FormActions.Add(u"Run"_s, u"Custom"_s, u"False"_s, u"WScript.Echo Form.Field1"_s, {}, {}, {}, u"Run"_s);
    (void)form.FormControls.Add(KTControl{"Glintel.GlintCtl",
                                          "1",
                                          "Tab 1",
                                          "900",
                                          "120",
                                          "375",
                                          "1200",
                                          {},
                                          {},
                                          {},
                                          "MsgBox Form.Field1",
                                          {},
                                          "cmdSend"},
                                u"cmdSend"_s);
    // Each history entry is a prefix, a colon and the form data. The prefix is empty for the first
    // entry and GlobalHistory's value for the second.
    form.History = u"Field1"_s;
    form.GlobalHistory = u"Shared"_s;
    buildForm(1);
    // Sets Field1's text through the window's own controls, so scripts see the value the user
    // would have typed.
    window->formControls().find(u"Field1"_s)->set(u"Text"_s, u"Rome"_s);

    // The form's controls: cmdSend (button 1), then buildForm's Field1 and cmdGo (button 2).
    formButton(1)->EventRaiseClick();
    // Form.Field1 is replaced by the field's value in quotes before the script reaches the host.
    EXPECT_EQ(scriptHost.scripts, QStringList{u"MsgBox \"Rome\""_s});
    EXPECT_TRUE(history.entries.isEmpty()) << "a form button saves no history";

    window->cmbProcess_Click();
    EXPECT_EQ(scriptHost.scripts, (QStringList{u"MsgBox \"Rome\""_s, u"WScript.Echo \"Rome\""_s}));
    // Every control in form order as name||value}{, with empty values for the buttons. Trace:
    // cmdSend, then Field1 holding Rome, then cmdGo.
    const QString data = u"cmdSend||}{Field1||Rome}{cmdGo||}{"_s;
    EXPECT_EQ(history.entries, (QStringList{u":"_s + data, u"Shared:"_s + data}));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(frmReaderTest, AScriptThatStoppedOnAnErrorIsShownInTheWindow)
{
    (void)form.FormActions.Add(u"Run"_s, u"Custom"_s, u"False"_s, u"x = 1 / 0"_s, {}, {}, {}, u"Run"_s);
    buildForm(1);
    // A stop is not an exception: the run returns normally, and the window tells the user with a
    // single critical message.
    scriptHost.outcome = platform::ScriptRunOutcome::Stopped;
    window->cmbProcess_Click();
    EXPECT_EQ(prompts.asked,
              QStringList{u"message:The action's script of the form \"%1\" stopped on an error before its "
                          "end: what it had still to do was not done.:critical:owner"_s.arg(form.Name)});
}

TEST_F(frmReaderTest, WhileAScriptRunsProcessFormButtonsAndClosingWait)
{
    (void)form.FormActions.Add(u"Run"_s, u"Custom"_s, u"False"_s, u"first"_s, {}, {}, {}, u"Run"_s);
    buildForm(1);
    window->show();
    bool visibleDuringTheScript = false;
    // Called while the host runs the script, so these checks see the window in the middle of the
    // action.
    scriptHost.onRun = [&] {
        EXPECT_TRUE(window->isBusy());
        // Process was lit just before the click and is unlit during the run.
        EXPECT_FALSE(lit(button("cmbProcess")));
        // Clicks while the action runs are ignored; the close waits for it.
        button("cmbProcess")->EventRaiseClick();
        formButton(1)->EventRaiseClick();
        // close returns false while busy, but the request is kept and carried out once the action
        // ends.
        EXPECT_FALSE(window->close());
        visibleDuringTheScript = window->isVisible();
    };

    light(button("cmbProcess"));
    button("cmbProcess")->EventRaiseClick();
    EXPECT_EQ(scriptHost.scripts, QStringList{u"first"_s});
    EXPECT_TRUE(visibleDuringTheScript);
    EXPECT_FALSE(window->isBusy());
    EXPECT_FALSE(window->isVisible()) << "the close asked for during the action happens after it";
}

TEST_F(frmReaderTest, ACommandThatFailsLeavesTheWindowUsable)
{
    (void)form.FormActions.Add(u"Run"_s, u"Custom"_s, u"False"_s, u"first"_s, {}, {}, {}, u"Run"_s);
    buildForm(1);
    // The host throws instead of returning. The window must still clear its busy state and show
    // exactly one message, or the final close would be refused.
    scriptHost.onRun = [] { throw std::runtime_error("broken"); };
    window->cmbProcess_Click();
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(window->close());
}

TEST_F(frmReaderTest, WithoutAFormProcessAndTheButtonsRunNothing)
{
    // With no form loaded, Process, action 1 and button 1 all have nothing to act on and record
    // nothing.
    window->cmbProcess_Click();
    window->ProcessAction(1);
    window->cmdButton_Click(1);
    EXPECT_TRUE(scriptHost.scripts.isEmpty());
    EXPECT_TRUE(history.entries.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(frmReaderTest, ToolbarStartsTheLibraryAndOpensHelp)
{
    using platform::HelpOutcome;
    // Both library entries must start this program in the fixture's folder.
    const QString library = QDir(dir.path()).filePath(u"Stackwell"_s);
    struct Case {
        const char *what;
        int index;
        bool starts;
        HelpOutcome help;
        QStringList arguments; // of the started library, when one starts
        QString message;
    };
    const Case cases[] = {
        {"library", 1, true, HelpOutcome::Opened, {}, {}},
        {"online library", 2, true, HelpOutcome::Opened, {u"Online"_s}, {}},
        {"library missing", 1, false, HelpOutcome::Opened, {}, frmReader::LibraryFailedText},
        {"help", 4, true, HelpOutcome::Opened, {}, {}},
        {"help missing", 4, true, HelpOutcome::Missing, {}, frmReader::HelpMissingText},
        {"help not opened", 4, true, HelpOutcome::Failed, {}, frmReader::HelpFailedText},
        {"history of a form without one", 0, true, HelpOutcome::Opened, {}, frmReader::NoHistoryText},
        {"updates without a server",
         3,
         true,
         HelpOutcome::Opened,
         {},
         QString::fromLatin1(frmReader::ConnectErrorText) + u'\n' + QString::fromLatin1(kNoServerText)},
        {"out of range", 5, true, HelpOutcome::Opened, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The shared recorders are cleared each round, so only this case's calls are seen.
        shell.started.clear();
        shell.helpPages.clear();
        prompts.messages.clear();
        shell.starts = c.starts;
        shell.helpOutcome = c.help;

        window->cmdToolBar_Click(c.index);

        // Only indexes 1 and 2 start the library, and only 2 passes the single argument Online.
        const bool startsLibrary = c.index == 1 || c.index == 2;
        ASSERT_EQ(shell.started.size(), startsLibrary ? 1 : 0);
        if (startsLibrary) {
            EXPECT_EQ(shell.started[0].program, library);
            EXPECT_EQ(shell.started[0].arguments, c.arguments);
        }
        // Index 4 always asks for the same help page, whatever the outcome; the outcome changes
        // only the message.
        EXPECT_EQ(shell.helpPages, c.index == 4 ? QStringList{u"Corvane.html"_s} : QStringList());
        EXPECT_EQ(prompts.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(frmReaderTest, ClosingDeletesTheLogoAndTheLogoLinkShowsAbout)
{
    // The logo file is created empty in the fixture's folder; only its existence matters.
    form.LogoPath = QDir(dir.path()).filePath(QStringLiteral("Logo.ico"));
    QFile logo(form.LogoPath);
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.close();
    window->showForm(form);

    emit child<EventLabel>("imgCVLogo")->Click();
    EXPECT_EQ(prompts.abouts, 1);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->close());
    // Closing the window deletes the form's logo file.
    EXPECT_FALSE(QFile::exists(form.LogoPath));
    // A logo that is already gone does not keep the window open.
    window->show();
    EXPECT_TRUE(window->close());
}

TEST_F(frmReaderTest, TextsOfTheFormAreShownAsTextAndItsLinkStillOpens)
{
    // The markup holds a tag and an image reference, and every label below must show its raw
    // characters.
    const QString markup = u"<b>BOLD</b><img src='/some/local/file.png'>"_s;
    (void)form.FormControls.Add(
        KTControl{"VB.Label", "1", "<i>x</i>", "120", "120", "300", "1200", {}, {}, {}, {}, markup, "lblNote"},
        u"lblNote"_s);
    form.Name = u"<u>Invoice</u>"_s;
    form.DisplayText = markup;
    form.DisplayLink = u"https://example.org/more"_s;
    window->showForm(form);
    window->show();

    const struct {
        const char *what;
        QLabel *label;
        QString text;
    } shown[] = {
        {"lblMore", child<QLabel>("lblMore"), markup},
        {"lblTab", window->lblTab(0), u"<i>x</i>"_s},
        {"VB.Label", qobject_cast<QLabel *>(window->formControls().find(u"lblNote"_s)->object()), markup},
        {"lblCurrentForm", child<QLabel>("lblCurrentForm"), form.Name},
        {"lblBuild", child<QLabel>("lblBuild"), form.Name + u" - Corvane"_s},
    };
    for (const auto &s : shown) {
        SCOPED_TRACE(s.what);
        ASSERT_NE(s.label, nullptr);
        EXPECT_EQ(s.label->textFormat(), Qt::PlainText);
        EXPECT_EQ(s.label->text(), s.text);
    }
    // Clicking the More label still opens the form's link through the shell, although the label
    // shows plain text.
    QTest::mouseClick(child("lblMore"), Qt::LeftButton);
    EXPECT_EQ(shell.webAddresses, QList<QUrl>{QUrl(u"https://example.org/more"_s)});
}

} // namespace
