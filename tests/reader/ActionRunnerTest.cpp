/*
 * Tests ActionRunner against in-memory Word, database, prompt, script and history objects that all
 * append lines to one shared log, so each test checks the full order of side effects as a single
 * list of strings. SetUp points every log at the fixture's list and names the form "Orders". Tests
 * then add text fields and actions to the form and call runner() for a fresh ActionRunner wired to
 * those objects. Parameterized cases cover the event order for each action type and the parsing of
 * database column maps. Plain tests cover history stores, Word field limits, failures shown as
 * messages, values holding separator text, and an action started while another runs.
 */
#include "ActionRunner.h"
#include "DatabaseService.h"
#include "FormWindowFixture.h"
#include "Text.h"
#include "WordApplication.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Joins the fields as "name=value" pairs with ", " in their given order, so a script line shows
// exactly what the runner passed; fields A=1 and C=2 give "A=1, C=2".
QString listed(const KTFields &fields)
{
    QStringList out;
    for (const KTField &field : fields)
        out << field.KT_FieldName + u'=' + field.KT_FieldValue;
    return out.join(u", "_s);
}

// Word documents in memory. A bookmark is a form field with a length limit, or a plain one.
struct FakeWord : platform::WordApplication {
    // The defaults make a form field holding up to 255 characters; {false, 0} makes a plain
    // bookmark, whose form-field write is refused so the runner has to type the text instead.
    struct Bookmark {
        bool formField = true;
        int maxLength = 255;
    };
    // Keyed by bookmark name and read by every Document made from this object, so tests fill it
    // before running an action.
    std::map<QString, Bookmark> bookmarks;
    // SetUp points this at the fixture's log before any action runs; every logging method writes
    // through it.
    QStringList *log = nullptr;
    QString refuseWith; // newDocument fails with this
    QString finishError; // finish fails with this

    struct Document : platform::WordDocument {
        // The document reads bookmarks and errors through this reference at call time, so a test's
        // changes to the Word object apply to documents made afterwards.
        FakeWord &word;
        explicit Document(FakeWord &w) : word(w) { }
        bool bookmarkExists(const QString &name) const override { return word.bookmarks.count(name) > 0; }
        bool setFormFieldResult(const QString &name, const QString &value) override
        {
            const auto it = word.bookmarks.find(name);
            // Refuses a missing name, a plain bookmark, or a value longer than the limit, and logs
            // nothing. A 300-character note against the default 255 returns false, and the runner
            // then types it instead.
            if (it == word.bookmarks.end() || !it->second.formField || value.size() > it->second.maxLength)
                return false;
            *word.log << u"field %1=%2"_s.arg(name, value);
            return true;
        }
        // Accepts any name, so every value the runner chooses to type appears as a "type" line.
        bool typeAtBookmark(const QString &name, const QString &text) override
        {
            *word.log << u"type %1=%2"_s.arg(name, text);
            return true;
        }
        void homeKey() override { *word.log << u"home"_s; }
        // Logs "finish" before deciding, so a failing finish still shows that line ahead of the
        // runner's message.
        platform::Result<platform::Outcome, QString> finish() override
        {
            *word.log << u"finish"_s;
            // Saved only when nothing failed: the opener's failure is the real document's test.
            if (word.finishError.isEmpty())
                return platform::Result<platform::Outcome, QString>::success(u"/docs/Letter 1.docx"_s);
            return platform::Result<platform::Outcome, QString>::failure(word.finishError);
        }
    };

    using Made = platform::Result<platform::Outcome, std::unique_ptr<platform::WordDocument>>;
    // Logs the template path before checking refuseWith, so a refused document still leaves its
    // "document" line ahead of the error message.
    Made newDocument(const QString &templatePath) override
    {
        *log << u"document "_s + templatePath;
        if (!refuseWith.isEmpty())
            return Made::failure(refuseWith);
        return Made::success(std::make_unique<Document>(*this));
    }
};

struct FakeDatabase : platform::DatabaseService {
    QStringList *log = nullptr;
    QString refuseWith;

    // Logs the connection string, the table and the column=value pairs in the order the runner
    // gave them, then succeeds unless refuseWith is set; the row line appears either way.
    platform::Result<> addRow(const QString &connectionString, const QString &table,
                              const QList<QPair<QString, QVariant>> &columns) override
    {
        QStringList set;
        for (const auto &[column, value] : columns)
            set << column + u'=' + value.toString();
        *log << u"row %1 %2 [%3]"_s.arg(connectionString, table, set.join(u", "_s));
        return refuseWith.isEmpty() ? platform::Result<>::success() : platform::Result<>::failure(refuseWith);
    }
};

// Every object's output lands in one log in call order, so each assertion compares the whole
// sequence rather than single calls.
class ActionRunnerTest : public FormWindowFixture {
protected:
    QStringList log;
    FakeWord word;
    FakeDatabase database;
    LoggingPrompts prompts;
    // Called after each logged script with its event name, so a test can act while the runner is
    // in the middle of an action.
    std::function<void(const QString &event)> duringScript;

    void SetUp() override
    {
        word.log = &log;
        database.log = &log;
        prompts.log = &log;
        // The form name reaches the script runner as its folder argument, which is why script
        // lines read "script <event> Orders ...".
        form.Name = u"Orders"_s;
    }

    // The before and after scripts default to "before" and "after"; passing {} makes them blank,
    // and blank scripts leave no log line.
    void addAction(const QString &name, const QString &type, const QString &reference = QString(),
                   const QString &data = QString(), const QString &before = u"before"_s,
                   const QString &after = u"after"_s)
    {
        (void)form.FormActions.Add(name, type, u"False"_s, reference, data, before, after, name);
    }

    ScriptsTo scripts;
    HistoryTo history;

    // Reinstalls the script and history callbacks and builds a new ActionRunner over the form and
    // its field data, so tests call it after adding their fields and actions.
    ActionRunner runner()
    {
        scripts.run
            = [this](const QString &script, const QString &folder, const QString &event, const KTFields *fields) {
                  // A blank script returns before logging, so an action with empty before and
                  // after scripts leaves only its output in the log.
                  if (isBlank(script)) // the script runner's first rule
                      return;
                  // A null field list is logged as "-", so a call without field values can be told
                  // apart from one with an empty list.
                  log << u"script %1 %2 %3 {%4}"_s.arg(event, folder, script, fields ? listed(*fields) : u"-"_s);
                  if (duringScript)
                      duringScript(event);
              };
        history.save
            = [this](const QString &data, const QString &store) { log << u"history [%1] %2"_s.arg(store, data); };
        return ActionRunner(
            form, fieldData(),
            {.scripts = scripts, .history = history, .word = word, .database = database, .prompts = prompts});
    }
};

// ---- Order of events by action type -------------------------------------------------------------

struct OrderCase {
    const char *label;
    int index;
    QStringList expected; // after the two history entries
};

// Indexes 1 to 5 follow the five addAction calls in the test below. "word" in lower case matches
// no type and runs only its after script. Indexes 0 and 6 log nothing beyond the two history
// lines, so history is saved even when no action matches.
const OrderCase kOrderCases[] = {
    {"Word: document, before, fields, after",
     1,
     {u"document /forms/Orders/Letter.dot"_s, u"script BeforeAction Orders before {A=1, B=1, C=2}"_s, u"field A=1"_s,
      u"type C=2"_s, u"home"_s, u"finish"_s, u"script AfterAction Orders after {A=1, B=1, C=2}"_s}},
    {"Database: before, row, after",
     2,
     {u"script BeforeAction Orders before {A=1, B=1, C=2}"_s,
      u"row Provider=SQLite;Data Source=x.db T [ColA=1, ColC=2]"_s,
      u"script AfterAction Orders after {A=1, B=1, C=2}"_s}},
    {"Custom: its script, then after; no before",
     3,
     {u"script CustomAction Orders MsgBox Form.A {A=1, B=1, C=2}"_s,
      u"script AfterAction Orders after {A=1, B=1, C=2}"_s}},
    {"RTF: after only", 4, {u"script AfterAction Orders after {A=1, B=1, C=2}"_s}},
    {"type compared with case", 5, {u"script AfterAction Orders after {A=1, B=1, C=2}"_s}},
    {"index 0 names no action", 0, {}},
    {"index past the end names no action", 6, {}},
};

// Makes gtest name each parameter by its label in test names and failure output.
void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.label;
}

class ActionOrderTest : public ActionRunnerTest, public ::testing::WithParamInterface<OrderCase> { };

TEST_P(ActionOrderTest, HistoryFirstThenTheOutputBetweenItsScripts)
{
    // The history data holds every field, not only the one named here. It is saved once to the
    // form's own store, logged with an empty store name, and once to "Shared".
    form.History = u"A"_s;
    form.GlobalHistory = u"Shared"_s;
    // A text named "A~B" supplies both A=1 and B=1 to the scripts.
    addText(u"A~B"_s, u"1"_s);
    addText(u"C"_s, u"2"_s);
    // A is a form field and C a plain bookmark, so A is written as a field and C is typed; B has
    // no bookmark and is not written.
    word.bookmarks = {{u"A"_s, {}}, {u"C"_s, {false, 0}}};
    addAction(u"Letter"_s, u"Word"_s, u"/forms/Orders/Letter.dot"_s);
    addAction(u"Store"_s, u"Database"_s, u"Provider=SQLite;Data Source=x.db"_s, u"T~!~ColA||A}{ColC||C}{"_s);
    addAction(u"Run"_s, u"Custom"_s, u"MsgBox Form.A"_s);
    addAction(u"Rich"_s, u"RTF"_s, u"/forms/Orders/Rich.doc"_s);
    addAction(u"Lower"_s, u"word"_s, u"/forms/Orders/Lower.dot"_s);

    runner().ProcessAction(GetParam().index);

    // History always comes first, before any script or output of the action.
    QStringList expected = {u"history [] A~B||1}{C||2}{"_s, u"history [Shared] A~B||1}{C||2}{"_s};
    expected += GetParam().expected;
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(ByType, ActionOrderTest, ::testing::ValuesIn(kOrderCases));

// A store name of only spaces counts as none; each non-blank store name gets exactly one entry.
TEST_F(ActionRunnerTest, HistoryOnlyForTheStoresTheFormNames)
{
    addText(u"A"_s, u"1"_s);
    // An RTF action with blank scripts, so only history lines can reach the log.
    addAction(u"Rich"_s, u"RTF"_s, {}, {}, {}, {});
    struct Case {
        QString history, global;
        QStringList expected;
    } cases[] = {
        {{}, {}, {}},
        {u"   "_s, u" "_s, {}},
        {u"A"_s, {}, {u"history [] A||1}{"_s}},
        {{}, u"Shared"_s, {u"history [Shared] A||1}{"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.history.toStdString() + "/" + c.global.toStdString());
        log.clear();
        form.History = c.history;
        form.GlobalHistory = c.global;
        runner().ProcessAction(1);
        EXPECT_EQ(log, c.expected);
    }
}

// ---- Word -------------------------------------------------------------------------------------

TEST_F(ActionRunnerTest, WordFieldsLoseCarriageReturnsAndLongValuesAreTyped)
{
    // In the log, the multiline Address loses its carriage return: "\r\n" reaches Word as "\n".
    // The 300-character Note is over the 255 limit and is typed, and Absent has no bookmark and
    // writes nothing.
    addText(u"Address"_s, {});
    sites.find(u"Address"_s)->set(u"MultiLine"_s, true);
    sites.find(u"Address"_s)->set(u"Text"_s, u"Via Roma 1\r\nRome"_s);
    addText(u"Note"_s, QString(300, u'x'));
    addText(u"Absent"_s, u"ignored"_s);
    word.bookmarks = {{u"Address"_s, {}}, {u"Note"_s, {}}};
    addAction(u"Letter"_s, u"Word"_s, u"/t.dot"_s, {}, {}, {});

    runner().ProcessAction(1);
    EXPECT_EQ(log,
              (QStringList{u"document /t.dot"_s, u"field Address=Via Roma 1\nRome"_s,
                           u"type Note="_s + QString(300, u'x'), u"home"_s, u"finish"_s}));
}

// When the document is refused, the message comes right after the document line and both scripts
// still run, with no fields written. When finish fails, the message comes after "finish" and
// before the after script.
TEST_F(ActionRunnerTest, WordFailuresAreShownAndTheScriptsStillRun)
{
    form.History = u"A"_s;
    addText(u"A"_s, u"1"_s);
    word.bookmarks = {{u"A"_s, {}}};
    addAction(u"Letter"_s, u"Word"_s, u"/t.dot"_s, {}, u"b"_s, u"a"_s);

    word.refuseWith = u"The Word template \"/t.dot\" is damaged."_s;
    runner().ProcessAction(1);
    EXPECT_EQ(log,
              (QStringList{u"history [] A||1}{"_s, u"document /t.dot"_s,
                           u"message! The Word template \"/t.dot\" is damaged."_s,
                           u"script BeforeAction Orders b {A=1}"_s, u"script AfterAction Orders a {A=1}"_s}));

    log.clear();
    word.refuseWith.clear();
    word.finishError = u"The documents folder \"/docs\" cannot be created."_s;
    runner().ProcessAction(1);
    EXPECT_EQ(log,
              (QStringList{u"history [] A||1}{"_s, u"document /t.dot"_s, u"script BeforeAction Orders b {A=1}"_s,
                           u"field A=1"_s, u"home"_s, u"finish"_s,
                           u"message! The documents folder \"/docs\" cannot be created."_s,
                           u"script AfterAction Orders a {A=1}"_s}));
}

// ---- Database ---------------------------------------------------------------------------------

struct MapCase {
    const char *label;
    QString data;
    QStringList expected; // between the before- and the after-script
};

// Each data string is the table, then "~!~", then the column map. A missing table, a bad map or an
// unknown field stores no row and shows a message between the two scripts instead.
const MapCase kMapCases[] = {
    {"two columns", u"Orders~!~Customer||Name}{Town||City}{"_s, {u"row db Orders [Customer=Ann, Town=Rome]"_s}},
    {"text after the last }{ is ignored",
     u"Orders~!~Customer||Name}{Town||City"_s,
     {u"row db Orders [Customer=Ann]"_s}},
    {"a name cut at ~ fills each column", u"Orders~!~C1||First}{C2||Second}{"_s, {u"row db Orders [C1=x, C2=x]"_s}},
    {"the first ~!~ ends the table",
     u"Orders~!~C||Name}{~!~}{"_s,
     {u"message! No row was stored: the action's column list is not valid."_s}},
    {"an empty map adds a row of defaults", u"Orders~!~"_s, {u"row db Orders []"_s}},
    {"no ~!~: no table", u"Orders"_s, {u"message! No row was stored: the action names no database table."_s}},
    {"field names match with case",
     u"Orders~!~Customer||name}{"_s,
     {u"message! No row was stored: the form has no field \"name\"."_s}},
    {"a field the form lacks stores nothing",
     u"Orders~!~Customer||Name}{Town||Nowhere}{"_s,
     {u"message! No row was stored: the form has no field \"Nowhere\"."_s}},
};

void PrintTo(const MapCase &c, std::ostream *os)
{
    *os << c.label;
}

class ColumnMapTest : public ActionRunnerTest, public ::testing::WithParamInterface<MapCase> { };

TEST_P(ColumnMapTest, MapsColumnsToFields)
{
    addText(u"Name"_s, u"Ann"_s);
    addText(u"City"_s, u"Rome"_s);
    // One text whose name is cut at "~" into First and Second, both holding x.
    addText(u"First~Second"_s, u"x"_s);
    addAction(u"Store"_s, u"Database"_s, u"db"_s, GetParam().data, u"b"_s, u"a"_s);

    runner().ProcessAction(1);
    const QString fields = u"{Name=Ann, City=Rome, First=x, Second=x}"_s;
    QStringList expected = {u"script BeforeAction Orders b "_s + fields};
    expected += GetParam().expected;
    expected << u"script AfterAction Orders a "_s + fields;
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Database, ColumnMapTest, ::testing::ValuesIn(kMapCases));

// A refused row is shown as a message after the history entry and the row line; the connection
// string reaches the database unchanged.
TEST_F(ActionRunnerTest, RefusedRowIsShownAfterTheHistoryWasSaved)
{
    form.History = u"Name"_s;
    addText(u"Name"_s, u"Ann"_s);
    addAction(u"Store"_s, u"Database"_s, u"Password=secret"_s, u"Orders~!~Customer||Name}{"_s, {}, {});
    database.refuseWith = u"The column \"Customer\" does not exist in table \"Orders\"."_s;

    runner().ProcessAction(1);
    EXPECT_EQ(log,
              (QStringList{u"history [] Name||Ann}{"_s, u"row Password=secret Orders [Customer=Ann]"_s,
                           u"message! The column \"Customer\" does not exist in table \"Orders\"."_s}));
}

// ---- Values and re-entry ------------------------------------------------------------------------

TEST_F(ActionRunnerTest, ValuesHoldingSeparatorsReachTheOutputsWhole)
{
    // Note's value contains map separator text but still reaches column N whole. It neither ends
    // the value early nor sets Town, which keeps "Rome".
    addText(u"Note"_s, u"a||b}{Town||Forged"_s);
    addText(u"Town"_s, u"Rome"_s);
    addOffice(u"Letter1"_s, u"Letter"_s, u"LetterAddress||1 Main St || Suite 2}{"_s);
    addAction(u"Store"_s, u"Database"_s, u"db"_s, u"T~!~N||Note}{W||Town}{A||LetterAddress}{"_s, {}, {});

    runner().ProcessAction(1);
    EXPECT_EQ(log, (QStringList{u"row db T [N=a||b}{Town||Forged, W=Rome, A=1 Main St || Suite 2]"_s}));
}

// A second ProcessAction from inside the custom script is dropped: the log holds one custom and
// one after script. isRunning is true in every script and false once the outer call returns.
TEST_F(ActionRunnerTest, ActionStartedWhileOneRunsIsIgnored)
{
    addText(u"A"_s, u"1"_s);
    addAction(u"Run"_s, u"Custom"_s, u"custom"_s, {}, {}, u"after"_s);
    ActionRunner actions = runner();
    duringScript = [&](const QString &event) {
        EXPECT_TRUE(actions.isRunning());
        if (event == u"CustomAction"_s)
            actions.ProcessAction(1);
    };
    actions.ProcessAction(1);
    EXPECT_FALSE(actions.isRunning());
    EXPECT_EQ(log,
              (QStringList{u"script CustomAction Orders custom {A=1}"_s, u"script AfterAction Orders after {A=1}"_s}));
}

} // namespace
