/*
 * Tests the control's script handling. PrepareScript removes the six Form directives, matching
 * their letter case exactly, and turns a blank script into an empty one. ControlScripts writes a
 * script to a temporary file in its folder, hands it to the script host, and reports a stop
 * through the callback it was given.
 */
#include "ControlScripts.h"
#include "CorvaneFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using readercontrol::PrepareScript;

namespace {

// Each directive is removed without its neighbours, so the spaces around it stay. Trace: "a
// Form.EndForm b" becomes "a  b".
TEST(ControlPrepareScript, TakesOutTheSixDirectivesAndPutsNoValuesIn)
{
    const struct {
        const char *what;
        QString script;
        QString prepared;
    } cases[] = {
        {"blank", u"   "_s, QString()},
        {"a field reference stays", u"MsgBox Form.City"_s, u"MsgBox Form.City"_s},
        {"every directive",
         u"a Form.EndForm b Form.NextTab Form.PreviousTab Form.ClearFields "
         "Form.LoadState Form.SaveState c"_s,
         u"a  b      c"_s},
        {"twice", u"Form.NextTab;Form.NextTab"_s, u";"_s},
        {"letter case counts", u"form.EndForm Form.endform"_s, u"form.EndForm Form.endform"_s},
        {"a statement and the directive on its own line", u"x = 1\r\nForm.EndForm"_s, u"x = 1\r\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrepareScript(c.script), c.prepared);
    }
}

TEST(ControlRunScript, ABlankScriptRunsNothingNamesCannotLeaveTheFolderAndAStopIsTold)
{
    QTemporaryDir dir;
    RecordingScriptHost host;
    QStringList told;
    const readercontrol::ControlScripts scripts(host, dir.path(), std::chrono::seconds(5),
                                                [&](const QString &message) { told << message; });
    // None of these three runs and no file is left: a blank script, a form name of "..", and an
    // event name that climbs out of the folder.
    scripts.RunScript(u"  "_s, u"Invoice"_s, u"ControlLoad"_s);
    scripts.RunScript(u"WScript.Echo 1"_s, u".."_s, u"ControlLoad"_s);
    scripts.RunScript(u"WScript.Echo 1"_s, u"Invoice"_s, u"../ControlLoad"_s);
    EXPECT_TRUE(host.runs.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    scripts.RunScript(u"a\nb"_s, u"Invoice"_s, u"ControlLoad"_s);
    ASSERT_EQ(host.runs.size(), 1);
    // The host got the text with a CRLF added at the end, from a file that is gone once the run
    // returns.
    EXPECT_EQ(host.runs[0].bytes, "a\nb\r\n");
    EXPECT_FALSE(QFileInfo::exists(host.runs[0].path));
    EXPECT_TRUE(told.isEmpty());

    host.outcome = platform::ScriptRunOutcome::Stopped;
    scripts.RunScript(u"x = 1 / 0"_s, u"Invoice"_s, u"ControlLoad"_s);
    EXPECT_EQ(told,
              QStringList{u"A control's load script of the form \"Invoice\" stopped on an error before its end: "
                          "what it had still to do was not done."_s});
}

} // namespace
