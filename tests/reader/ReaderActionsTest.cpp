// The action runner and the form buttons wired to the real main window.

#include "ReaderActions.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "OoxmlWordApplication.h"
#include "QtSqlDatabaseService.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window fixture plus a form "Invoice" with three parts. A text box City; button 1, whose script
// shows Form.City; and a custom action "Run", whose script echoes it. The window, dir, prompts and
// scriptHost used here come from WindowFixture.
class ReaderActionsTest : public ::testing::Test, protected WindowFixture {
protected:
    LoadedForm form;
    // The opener accepts every document URL without opening anything.
    platform::OoxmlWordApplication word{dir.filePath(u"Documents"_s), [](const QUrl &) { return true; }, {}};
    platform::QtSqlDatabaseService database;
    QStringList history;

    void SetUp() override
    {
        form.Name = u"Invoice"_s;
        (void)form.FormControls.Add(u"VB.TextBox"_s, u"1"_s, u"Page"_s, u"100"_s, u"100"_s, u"300"_s, u"1500"_s, {}, {},
                                    {}, {}, {}, u"City"_s, u"City"_s);
        (void)form.FormControls.Add(u"Glintel.GlintCtl"_s, u"1"_s, u"Page"_s, u"600"_s, u"100"_s, u"300"_s, u"1500"_s,
                                    {}, {}, {}, u"MsgBox Form.City"_s, {}, u"cmdSend"_s, u"cmdSend"_s);
        (void)form.FormActions.Add(u"Run"_s, u"Custom"_s, u"False"_s, u"WScript.Echo Form.City"_s, {}, {}, {},
                                   u"Run"_s);
        form.History = u"City"_s;
        // Controls must be built before find() can return the City site. The ASSERT stops SetUp
        // before a null site is used.
        window->buildFormControls(form);
        ASSERT_NE(window->formControls().find(u"City"_s), nullptr);
        window->formControls().find(u"City"_s)->set(u"Text"_s, u"Rome"_s);
    }

    std::unique_ptr<ReaderActions> wire()
    {
        // Only while this object lives do the window's button clicks and process command run
        // scripts. Saved history is recorded as "store:data".
        return std::make_unique<ReaderActions>(
            *window, form,
            ReaderActions::Services{word, database, prompts, [this](const QString &data, const QString &store) {
                                        history << store + u':' + data;
                                    }});
    }
};

TEST_F(ReaderActionsTest, ProcessAndFormButtonsRunThroughTheWindowsScripts)
{
    auto actions = wire();

    // The click runs the button's script with Form.City replaced by the quoted text "Rome".
    qobject_cast<Glintel::GlintCtl *>(window->formButton(1)->object())->EventRaiseClick();
    EXPECT_EQ(scriptHost.scripts, QStringList{u"MsgBox \"Rome\""_s});
    EXPECT_TRUE(history.isEmpty()) << "a form button saves no history";

    window->cmbProcess_Click();
    EXPECT_EQ(scriptHost.scripts, (QStringList{u"MsgBox \"Rome\""_s, u"WScript.Echo \"Rome\""_s}));
    // The process action records one entry with an empty store, the form's own history, holding
    // the form's data.
    EXPECT_EQ(history, QStringList{u":City||Rome}{cmdSend||}{"_s});
    EXPECT_TRUE(prompts.messages.isEmpty());

    // Unwired, the window's commands run nothing.
    actions.reset();
    window->cmbProcess_Click();
    // Still two scripts: nothing ran after the actions were destroyed.
    EXPECT_EQ(scriptHost.scripts.size(), 2);
}

TEST_F(ReaderActionsTest, OutlivingTheWindowIsSafe)
{
    auto actions = wire();
    // The window goes first, so the actions object must be destroyed after its window without a
    // crash.
    window.reset();
    actions.reset();
}

} // namespace
