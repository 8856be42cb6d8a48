/*
 * Tests ScriptRunner at three levels. The static PrepareScript turns script text into new text: it
 * puts quoted VBScript expressions in place of Form.<field> references and takes out directive
 * words, reporting them as DirectiveFlags. RunScript is driven with FakeHost, which records the
 * file it was handed, to check the file's encoding, line ends, permissions, unique name, deletion,
 * folder checks, error message and directive callbacks. The last suite runs scripts through
 * CscriptHost and is skipped where no host command resolves. Field lists come from makeFields, and
 * each runner is given a forms folder inside a QTemporaryDir.
 */
#include "ScriptRunner.h"
#include "CscriptHost.h"
#include "TestWinePrefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

using platform::ScriptRunOutcome;
using namespace std::chrono_literals;

namespace {

struct FieldValue {
    const char *name;
    QString value;
};

// Each field is added with its name in both the first and third arguments of Add. Add's result is
// discarded, and the list order is kept.
KTFields makeFields(const std::vector<FieldValue> &list)
{
    KTFields fields;
    for (const auto &f : list)
        (void)fields.Add(QString::fromUtf8(f.name), f.value, QString::fromUtf8(f.name));
    return fields;
}

// ---- PrepareScript ---------------------------------------------------------------------------

struct PrepareCase {
    const char *label;
    QString script;
    bool withFields;
    std::vector<FieldValue> fields;
    QString expected;
    DirectiveFlags flags;
};

// Sets one flag through a pointer to member: only(&DirectiveFlags::EndForm) gives flags in which
// EndForm alone is true.
DirectiveFlags only(bool DirectiveFlags::*flag)
{
    DirectiveFlags f;
    f.*flag = true;
    return f;
}

// Gives googletest the case label to print for a failing parameter, instead of a dump of the
// struct's bytes.
void PrintTo(const PrepareCase &c, std::ostream *os)
{
    *os << c.label;
}

class PrepareScriptTest : public ::testing::TestWithParam<PrepareCase> { };

TEST_P(PrepareScriptTest, SubstitutesOnceAndTakesOutDirectives)
{
    const PrepareCase &c = GetParam();
    const KTFields fields = makeFields(c.fields);
    DirectiveFlags flags;
    // A null fields pointer turns substitution off, so only directives are taken out. The flags
    // are filled through the reference.
    const QString out = ScriptRunner::PrepareScript(c.script, c.withFields ? &fields : nullptr, flags);
    // The function that makes the characters the code page lacks is defined at the end, after a
    // blank line, where it is called.
    const qsizetype defined = out.indexOf(QStringLiteral("\n\nFunction Tessaly_Chars(codes)\n"));
    // The helper is appended only when the output calls it, so a case whose expected text has no
    // call must get no definition.
    EXPECT_EQ(defined >= 0, c.expected.contains(QStringLiteral("Tessaly_Chars(")));
    EXPECT_EQ(out.left(defined >= 0 ? defined : out.size()).toStdString(), c.expected.toStdString());
    EXPECT_EQ(flags.EndForm, c.flags.EndForm);
    EXPECT_EQ(flags.NextTab, c.flags.NextTab);
    EXPECT_EQ(flags.PreviousTab, c.flags.PreviousTab);
    EXPECT_EQ(flags.ClearFields, c.flags.ClearFields);
    EXPECT_EQ(flags.LoadState, c.flags.LoadState);
    EXPECT_EQ(flags.SaveState, c.flags.SaveState);
}

const QString Q = QStringLiteral("\"");

// Worked cases: City=Rome turns "MsgBox Form.City" into MsgBox "Rome". Quotes are doubled. Line
// breaks split the literal into pieces joined by vbCrLf, vbLf or vbCr, with no empty "" pieces
// around breaks at either end. Other control characters become Chr(n). Characters the code page
// lacks become Tessaly_Chars calls on their decimal UTF-16 units: U+0141 gives 321, the emoji
// gives its two surrogates 55357,56832, and adjacent such characters share one call. € and ë stay
// literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareScriptTest,
    ::testing::Values(
        PrepareCase{"Plain", "MsgBox Form.City", true, {{"City", "Rome"}}, "MsgBox \"Rome\"", {}},
        PrepareCase{
            "QuoteDoubled", "x = Form.Name", true, {{"Name", "Ann \"Nan\" Lee"}}, "x = \"Ann \"\"Nan\"\" Lee\"", {}},
        PrepareCase{"CrLf", "x = Form.A", true, {{"A", "Ann\r\nRome"}}, "x = \"Ann\" & vbCrLf & \"Rome\"", {}},
        PrepareCase{
            "LoneLfAndCr", "x = Form.A", true, {{"A", "a\nb\rc"}}, "x = \"a\" & vbLf & \"b\" & vbCr & \"c\"", {}},
        PrepareCase{"LeadingAndTrailingBreaks", "x = Form.A", true, {{"A", "\r\n\n"}}, "x = vbCrLf & vbLf", {}},
        PrepareCase{"OtherControls",
                    "x = Form.A",
                    true,
                    {{"A", QStringLiteral("a\tb") + QChar(0) + u'\x7f'}},
                    "x = \"a\" & Chr(9) & \"b\" & Chr(0) & Chr(127)",
                    {}},
        // The C1 controls that the code page holds are bytes of their own; the others it lacks.
        PrepareCase{"C1Controls",
                    "x = Form.A",
                    true,
                    {{"A", QStringLiteral("\u0081\u0080\u009f")}},
                    "x = Chr(129) & Tessaly_Chars(\"128,159\")",
                    {}},
        PrepareCase{"OutsideCodePage",
                    "x = Form.A",
                    true,
                    {{"A", QStringLiteral("Zo\u00eb \u0141ukasiewicz \U0001F600 \u05d0\u05d1 \u20ac")}},
                    QStringLiteral("x = \"Zo\u00eb \" & Tessaly_Chars(\"321\") & \"ukasiewicz \" & "
                                   "Tessaly_Chars(\"55357,56832\") & \" \" & Tessaly_Chars(\"1488,1489\") & "
                                   "\" \u20ac\""),
                    {}},
        PrepareCase{"OnlyOutsideCodePage",
                    "x = Form.A & Form.B",
                    true,
                    {{"A", QStringLiteral("\u05d0")}, {"B", QStringLiteral("\u20ac")}},
                    "x = Tessaly_Chars(\"1488\") & \"\u20ac\"",
                    {}},
        PrepareCase{"EmptyValue", "x = Form.A", true, {{"A", ""}}, "x = \"\"", {}},
        PrepareCase{"LongestNameWins",
                    "a = Form.DateDue : b = Form.Date",
                    true,
                    {{"Date", "1"}, {"DateDue", "2"}},
                    "a = \"2\" : b = \"1\"",
                    {}},
        PrepareCase{"NameCaseMatters", "x = Form.city", true, {{"City", "Rome"}}, "x = Form.city", {}},
        PrepareCase{"UnknownFieldStays", "x = Form.Other", true, {{"City", "Rome"}}, "x = Form.Other", {}},
        PrepareCase{"ValueIsNotCode",
                    "x = Form.A : y = Form.B",
                    true,
                    {{"A", "Form.B"}, {"B", "Form.EndForm"}},
                    "x = \"Form.B\" : y = \"Form.EndForm\"",
                    {}},
        PrepareCase{"EndForm", "a\r\nForm.EndForm\r\nb", false, {}, "a\r\n\r\nb", only(&DirectiveFlags::EndForm)},
        PrepareCase{"NextTab", "Form.NextTab", true, {}, "", only(&DirectiveFlags::NextTab)},
        PrepareCase{"PreviousTab", "x Form.PreviousTab", false, {}, "x ", only(&DirectiveFlags::PreviousTab)},
        PrepareCase{"ClearFields", "Form.ClearFields'", false, {}, "'", only(&DirectiveFlags::ClearFields)},
        PrepareCase{"LoadState", "Form.LoadStateForm.LoadState", false, {}, "", only(&DirectiveFlags::LoadState)},
        PrepareCase{"SaveState", "Form.SaveState", false, {}, "", only(&DirectiveFlags::SaveState)},
        PrepareCase{"FieldBeforeDirective", "Form.EndForm", true, {{"EndForm", "v"}}, "\"v\"", {}},
        PrepareCase{"LoadScriptKeepsReferences",
                    "MsgBox Form.City & Form.Form.",
                    false,
                    {},
                    "MsgBox Form.City & Form.Form.",
                    {}},
        PrepareCase{"Blank", "   ", true, {{"A", "v"}}, "", {}},
        PrepareCase{"TabsAreContent", "\t", true, {}, "\t", {}}),
    [](const ::testing::TestParamInfo<PrepareCase> &info) { return std::string(info.param.label); });

// ---- RunScript with a fake host --------------------------------------------------------------

// Records each script file as the host saw it.
class FakeHost : public platform::ScriptHost {
public:
    // Captured while the host runs, because RunScript deletes the file afterwards.
    struct Seen {
        QString path;
        QByteArray content;
        std::filesystem::perms permissions;
        std::chrono::milliseconds timeout;
    };
    ScriptRunOutcome outcome = ScriptRunOutcome::Finished;
    std::vector<Seen> seen;

    ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds timeout) override
    {
        QFile file(scriptPath);
        // Permissions are read from the file before it is opened, as the runner left them.
        Seen s{scriptPath, {}, std::filesystem::status(scriptPath.toStdString()).permissions(), timeout};
        if (file.open(QIODevice::ReadOnly))
            s.content = file.readAll();
        seen.push_back(s);
        return outcome;
    }
};

class RunScriptTest : public ::testing::Test {
protected:
    QString formsFolder() const { return m_dir.path() + QStringLiteral("/Forms"); }
    QString formFolder() const { return formsFolder() + QStringLiteral("/Invoice"); }
    QStringList scriptFiles() const
    {
        // Hidden files are listed too, so a hidden leftover script still fails the emptiness
        // checks.
        return QDir(formFolder()).entryList({QStringLiteral("*.vbs")}, QDir::Files | QDir::Hidden);
    }
    // 42 s is the timeout handed on to the host. The callbacks count exits, count next-tab
    // requests and collect the messages shown to the user.
    ScriptRunner runner(FakeHost &host)
    {
        return ScriptRunner(
            host, ProgramExit([this](int) { ++m_exits; }), formsFolder(), 42s, [this] { ++m_nextTabs; },
            [this](const QString &message) { m_told << message; });
    }

    QTemporaryDir m_dir;
    int m_exits = 0;
    int m_nextTabs = 0;
    QStringList m_told;
};

TEST_F(RunScriptTest, WritesPrivateCp1252FileWithCrLfAndDeletesIt)
{
    FakeHost host;
    ScriptRunner r = runner(host);
    const KTFields fields = makeFields({{"City", QStringLiteral("Z\u00fcrich")}});
    r.RunScript(QStringLiteral("a\nb\r\nc\rd = Form.City ' \u20ac"), QStringLiteral("Invoice"),
                QStringLiteral("ControlClick"), &fields);

    ASSERT_EQ(host.seen.size(), 1u);
    const auto &seen = host.seen[0];
    // LF, CRLF and lone CR all become CRLF, and a final CRLF is added. The text is Windows-1252: ü
    // is byte 0xFC, € is 0x80.
    EXPECT_EQ(seen.content, QByteArray("a\r\nb\r\nc\r\nd = \"Z\xfcrich\" ' \x80\r\n"));
    // The file is readable and writable by its owner only. It sits in the form's folder, is named
    // from the event, ends in .vbs and is gone after the run.
    EXPECT_EQ(seen.permissions, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(seen.timeout, 42s);
    const QFileInfo info(seen.path);
    EXPECT_EQ(info.absolutePath(), formFolder());
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("ControlClick")));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".vbs")));
    EXPECT_TRUE(scriptFiles().isEmpty());
    EXPECT_EQ(m_exits, 0);
    EXPECT_EQ(m_nextTabs, 0);
}

TEST_F(RunScriptTest, DeletesFileWhateverTheHostDid)
{
    // The file is deleted whatever the host reports, including when it never started or timed out.
    for (auto outcome : {ScriptRunOutcome::Finished, ScriptRunOutcome::Stopped, ScriptRunOutcome::NotStarted,
                         ScriptRunOutcome::TimedOut}) {
        SCOPED_TRACE(int(outcome));
        FakeHost host;
        host.outcome = outcome;
        runner(host).RunScript(QStringLiteral("WScript.Quit 1"), QStringLiteral("Invoice"),
                               QStringLiteral("BeforeAction"), nullptr);
        ASSERT_EQ(host.seen.size(), 1u);
        EXPECT_FALSE(host.seen[0].content.isEmpty());
        EXPECT_TRUE(scriptFiles().isEmpty());
    }
}

TEST_F(RunScriptTest, AScriptThatStoppedOnAnErrorIsToldAndItsDirectivesStillAct)
{
    // Finished, NotStarted and TimedOut tell the user nothing; only Stopped does, and the message
    // names the form.
    for (auto outcome : {ScriptRunOutcome::Finished, ScriptRunOutcome::NotStarted, ScriptRunOutcome::TimedOut}) {
        FakeHost host;
        host.outcome = outcome;
        runner(host).RunScript(QStringLiteral("x"), QStringLiteral("Invoice"), QStringLiteral("ControlClick"), nullptr);
    }
    EXPECT_TRUE(m_told.isEmpty());

    FakeHost host;
    host.outcome = ScriptRunOutcome::Stopped;
    runner(host).RunScript(QStringLiteral("x\nForm.NextTab"), QStringLiteral("Invoice"), QStringLiteral("CustomAction"),
                           nullptr);
    EXPECT_EQ(m_told,
              QStringList{QStringLiteral("The action's script of the form \"Invoice\" stopped on an error "
                                         "before its end: what it had still to do was not done.")});
    // The NextTab directive still acts after the script stopped on an error.
    EXPECT_EQ(m_nextTabs, 1);
}

TEST_F(RunScriptTest, EachRunGetsItsOwnFileName)
{
    // A file under the old fixed name is neither used nor touched.
    QDir().mkpath(formFolder());
    // A file under the event's bare name is neither reused nor deleted. The two runs get different
    // paths, and only the planted file remains.
    QFile planted(formFolder() + QStringLiteral("/ControlClick.vbs"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("planted");
    planted.close();

    FakeHost host;
    ScriptRunner r = runner(host);
    r.RunScript(QStringLiteral("x"), QStringLiteral("Invoice"), QStringLiteral("ControlClick"), nullptr);
    r.RunScript(QStringLiteral("x"), QStringLiteral("Invoice"), QStringLiteral("ControlClick"), nullptr);
    ASSERT_EQ(host.seen.size(), 2u);
    EXPECT_NE(host.seen[0].path, host.seen[1].path);
    EXPECT_NE(host.seen[0].path, planted.fileName());
    EXPECT_EQ(scriptFiles(), QStringList{QStringLiteral("ControlClick.vbs")});
}

TEST_F(RunScriptTest, BlankScriptDoesNothing)
{
    FakeHost host;
    // A blank script never reaches the host, and the form folder is not even created.
    runner(host).RunScript(QStringLiteral("    "), QStringLiteral("Invoice"), QStringLiteral("ControlLoad"), nullptr);
    EXPECT_TRUE(host.seen.empty());
    EXPECT_FALSE(QFileInfo::exists(formFolder()));
}

TEST_F(RunScriptTest, NextTabCalledOnceAndOtherDirectivesCleared)
{
    FakeHost host;
    ScriptRunner r = runner(host);
    // Two NextTab lines call the callback once. The other directives are removed and none of them
    // calls back.
    r.RunScript(QStringLiteral("Form.NextTab\nForm.NextTab\nForm.PreviousTab Form.LoadState Form.SaveState "
                               "Form.ClearFields"),
                QStringLiteral("Invoice"), QStringLiteral("ControlClick"), nullptr);
    EXPECT_EQ(m_nextTabs, 1);
    EXPECT_EQ(m_exits, 0);
    ASSERT_EQ(host.seen.size(), 1u);
    // The three lines left behind: empty, empty, then the three spaces that stood between the
    // removed directives, plus the final CRLF.
    EXPECT_EQ(host.seen[0].content, "\r\n\r\n   \r\n");
    const DirectiveFlags &f = r.flags();
    // flags() reads all false after the run, and the second run shows nothing carries over.
    EXPECT_FALSE(f.EndForm || f.NextTab || f.PreviousTab || f.LoadState || f.SaveState || f.ClearFields);

    r.RunScript(QStringLiteral("x"), QStringLiteral("Invoice"), QStringLiteral("ControlClick"), nullptr);
    EXPECT_EQ(m_nextTabs, 1) << "flags do not carry over to the next script";
}

TEST_F(RunScriptTest, FolderNameCannotLeaveFormsFolder)
{
    // Each name would step out of the forms folder or name none, so the host is never called and
    // nothing is created under the temporary directory.
    for (const char *name : {"..", "../Elsewhere", "a/b", "a\\b", "", "."}) {
        SCOPED_TRACE(name);
        FakeHost host;
        runner(host).RunScript(QStringLiteral("x\nForm.NextTab"), QString::fromUtf8(name),
                               QStringLiteral("ControlClick"), nullptr);
        EXPECT_TRUE(host.seen.empty());
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    // The directive still acts, as it does when the file cannot be written.
    EXPECT_EQ(m_nextTabs, 6);
}

TEST_F(RunScriptTest, EndFormDeletesFileAndEndsProcess)
{
    // The host reports the file it saw on stderr, so the parent can check the run happened.
    class ReportingHost : public platform::ScriptHost {
    public:
        ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds) override
        {
            std::fprintf(stderr, "host saw %s\n", QFileInfo::exists(scriptPath) ? "file" : "nothing");
            return ScriptRunOutcome::Finished;
        }
    };
    // Runs in a child process. The default ProgramExit ends it with code 0 before "still running"
    // and _Exit(3) are reached, and stderr must show that the host saw the file.
    EXPECT_EXIT(
        {
            ReportingHost host;
            ScriptRunner r(
                host, ProgramExit(), formsFolder(), 5s, [] { std::fprintf(stderr, "next tab\n"); }, nullptr);
            r.RunScript(QStringLiteral("Form.NextTab\r\nForm.EndForm"), QStringLiteral("Invoice"),
                        QStringLiteral("ControlLoad"), nullptr);
            std::fprintf(stderr, "still running\n");
            std::fflush(stderr);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "host saw file");
    // Checked back in the parent: the form folder the child made is still there, and no script is
    // left in it, so the file was deleted before the exit.
    EXPECT_TRUE(QFileInfo::exists(formFolder()));
    EXPECT_TRUE(scriptFiles().isEmpty());
}

// ---- The real host ---------------------------------------------------------------------------

class ScriptRunnerRealHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips when CscriptHost finds no command to run scripts with.
        if (!m_host.resolveCommand())
            GTEST_SKIP() << "no script host (cscript or Wine) on this machine";
    }
    // Runs the script as a button's script of the form "Invoice"; gives what the user was told.
    QStringList run(const QString &script, const KTFields *fields = nullptr)
    {
        QStringList told;
        // A new runner per call, with the temporary directory as the forms folder, a 180 s timeout
        // and no next-tab callback. The Wine prefix is held only for the duration of the run.
        ScriptRunner runner(m_host, ProgramExit([](int) {}), m_dir.path(), 180s, nullptr,
                            [&](const QString &message) { told << message; });
        const TestWinePrefix prefix;
        runner.RunScript(script, QStringLiteral("Invoice"), QStringLiteral("ControlClick"), fields);
        return told;
    }
    QByteArray written(const QString &name) const
    {
        QFile out(m_dir.path() + QStringLiteral("/Invoice/") + name);
        // Reads from the form folder "Invoice". "(not written)" marks a missing file.
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray("(not written)");
    }

    platform::CscriptHost m_host;
    QTemporaryDir m_dir;
};

TEST_F(ScriptRunnerRealHost, ScriptSeesSubstitutedValue)
{
    const KTFields fields = makeFields({{"Name", QStringLiteral("He said \"hi\"\r\nLine 2\nend")}});
    EXPECT_TRUE(run(QStringLiteral("Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
                                   "Set f = fso.CreateTextFile(\"out.txt\", True)\n"
                                   "f.Write Form.Name\n"
                                   "f.Close\n"),
                    &fields)
                    .isEmpty());
    // Quotes and mixed line breaks come through byte for byte, and no .vbs file is left behind.
    EXPECT_EQ(written(QStringLiteral("out.txt")), QByteArray("He said \"hi\"\r\nLine 2\nend"));
    EXPECT_TRUE(QDir(m_dir.path() + QStringLiteral("/Invoice")).entryList({QStringLiteral("*.vbs")}).isEmpty());
}

// Every value reaches the script whole: the script writes each to a file of UTF-16 text.
TEST_F(ScriptRunnerRealHost, EveryCharacterOfAValueReachesTheScript)
{
    const struct {
        const char *field;
        QString value;
    } names[] = {
        {"Mixed", QStringLiteral("Zo\u00eb \u0141ukasiewicz \U0001F600 \u05d0\u05d1\u05e8\u05d4\u05dd")},
        {"Hebrew", QStringLiteral("\u05d0\u05d1\u05e8\u05d4\u05dd")},
        {"Emoji", QStringLiteral("\U0001F600")},
        {"CodePage", QStringLiteral("Zo\u00eb Bront\u00eb \u20ac \"5\"")},
        {"Controls", QStringLiteral("a\tb\u0001c") + QChar(0) + QStringLiteral("\u007f\u0081\u0080")},
    };
    std::vector<FieldValue> values;
    QString script = QStringLiteral("Set fso = CreateObject(\"Scripting.FileSystemObject\")\n");
    for (const auto &n : names) {
        values.push_back({n.field, n.value});
        // CreateTextFile's third argument, True, writes UTF-16LE text with a leading FF FE mark.
        script += QStringLiteral("Set f = fso.CreateTextFile(\"%1.txt\", True, True)\nf.Write Form.%1\nf.Close\n")
                      .arg(QString::fromLatin1(n.field));
    }
    const KTFields fields = makeFields(values);
    EXPECT_TRUE(run(script, &fields).isEmpty());

    for (const auto &n : names) {
        SCOPED_TRACE(n.field);
        const QByteArray bytes = written(QString::fromLatin1(n.field) + QStringLiteral(".txt"));
        // The mark is skipped and the rest is read as UTF-16 units, which must equal the original
        // value exactly.
        ASSERT_TRUE(bytes.startsWith("\xff\xfe")) << bytes.toStdString();
        const QString text
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        EXPECT_EQ(text, n.value);
    }
}

// The user is told of a script that stopped on an error, and of nothing else: neither a script
// that ended itself nor one that went past its errors.
TEST_F(ScriptRunnerRealHost, AScriptThatStoppedOnAnErrorIsTold)
{
    // Builds one line that creates an empty file, so a case can show how far its script got.
    const auto touch = [](const char *name) {
        return QStringLiteral("CreateObject(\"Scripting.FileSystemObject\").CreateTextFile(\"%1\").Close\n")
            .arg(QString::fromLatin1(name));
    };
    const struct {
        const char *what;
        QString script;
        bool told;
        // Every case runs in the same form folder, so files made by earlier cases stay there.
        const char *reached; // a file the script made before its end, or nothing
    } cases[] = {
        {"runs to its end", touch("end.txt"), false, "end.txt"},
        {"a run-time error", touch("before.txt") + QStringLiteral("x = 1 / 0\n") + touch("after.txt"), true,
         "before.txt"},
        {"a call of no such function", QStringLiteral("x = NoSuchFunction(65)\n"), true, nullptr},
        {"a syntax error", QStringLiteral("If Then\n"), true, nullptr},
        {"ends itself", touch("quit.txt") + QStringLiteral("WScript.Quit 2\nx = 1 / 0\n"), false, "quit.txt"},
        {"goes past its errors", QStringLiteral("On Error Resume Next\nx = 1 / 0\n") + touch("past.txt"), false,
         "past.txt"},
        // The host runs a last line that ends in a continuation as a line of its own.
        {"ends in a line continuation", touch("continued.txt").chopped(1) + QStringLiteral(" _"), false,
         "continued.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList told = run(c.script);
        EXPECT_EQ(told.size(), c.told ? 1 : 0) << told.join(u'\n').toStdString();
        if (c.reached) {
            EXPECT_NE(written(QString::fromLatin1(c.reached)), QByteArray("(not written)"));
        }
    }
    // The division by zero stopped the run before this file was made.
    EXPECT_EQ(written(QStringLiteral("after.txt")), QByteArray("(not written)"));

    // So does one whose value needs the function that makes the characters the code page lacks.
    const KTFields fields = makeFields({{"A", QStringLiteral("\u0141")}});
    // A value that calls the helper, followed by a trailing continuation, still runs to its end
    // without a message. This shows the helper appended after the script does not break that line.
    EXPECT_TRUE(run(touch("chars.txt") + QStringLiteral("x = Form.A _"), &fields).isEmpty());
    EXPECT_NE(written(QStringLiteral("chars.txt")), QByteArray("(not written)"));
    // A script that goes past its errors still finds its error after such a value.
    EXPECT_TRUE(run(QStringLiteral("On Error Resume Next\nx = 1 / 0\ny = Form.A\nIf Err.Number <> 0 Then\n")
                        + touch("kept.txt") + QStringLiteral("End If\n"),
                    &fields)
                    .isEmpty());
    EXPECT_NE(written(QStringLiteral("kept.txt")), QByteArray("(not written)"));
}

} // namespace
