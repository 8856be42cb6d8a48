/*
 * Checks how FieldData turns a form's controls into the "name||value}{" string and its records,
 * and how split reads such a string back. When reading back, the first record of a name wins
 * regardless of case, and names are optionally cut at "~". It also checks how FormButtons runs a
 * clicked button's script with the form's fields. Controls come from FormWindowFixture: real
 * controls made by the factory, fake office controls whose KTPTag holds a whole block, and buttons
 * with no control. Collect and split cases are tables, each row holding one input and its expected
 * results.
 */
#include "FieldData.h"
#include "FormButtons.h"
#include "FormWindowFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using platform::ControlSite;

namespace {

// "name=value" for each field in order.
QStringList listed(const KTFields &fields)
{
    QStringList out;
    for (const KTField &field : fields)
        out << field.KT_FieldName + u'=' + field.KT_FieldValue;
    return out;
}

// ---- Collecting -------------------------------------------------------------------------------

struct CollectCase {
    const char *label;
    // Picks the kind of control the factory makes.
    const char *progId;
    // Set both in the form's control list and on the site.
    QString tag;
    // Fills the control's properties after it is created.
    std::function<void(ControlSite &)> set;
    // An empty QString means the control adds nothing at all, not even its name.
    QString expected; // the one control's contribution to the string
};

// Text boxes keep blanks and CR LF as they are. A check box gives its caption only when Value is
// 1, and an option button only when Value is true. Otherwise the name is still recorded with an
// empty value. A tag of spaces counts as no tag, while a real tag on a control without KTPTag
// drops the control.
const CollectCase kCollectCases[] = {
    {"text box", "VB.TextBox", {}, [](ControlSite &s) { s.set(u"Text"_s, u"Ann"_s); }, u"F||Ann}{"_s},
    {"blank text box keeps its blanks",
     "VB.TextBox",
     {},
     [](ControlSite &s) { s.set(u"Text"_s, u"   "_s); },
     u"F||   }{"_s},
    {"empty text box", "VB.TextBox", {}, [](ControlSite &) {}, u"F||}{"_s},
    {"multi-line text box keeps CR LF",
     "VB.TextBox",
     {},
     [](ControlSite &s) {
         s.set(u"MultiLine"_s, true);
         s.set(u"Text"_s, u"Via Roma 1\r\nRome"_s);
     },
     u"F||Via Roma 1\r\nRome}{"_s},
    {"combo box", "VB.ComboBox", {}, [](ControlSite &s) { s.set(u"Text"_s, u"Via Courier"_s); }, u"F||Via Courier}{"_s},
    {"label", "VB.Label", {}, [](ControlSite &s) { s.set(u"Caption"_s, u"Report"_s); }, u"F||Report}{"_s},
    {"ticked check box",
     "VB.CheckBox",
     {},
     [](ControlSite &s) {
         s.set(u"Caption"_s, u"Yes"_s);
         s.set(u"Value"_s, 1);
     },
     u"F||Yes}{"_s},
    {"unticked check box", "VB.CheckBox", {}, [](ControlSite &s) { s.set(u"Caption"_s, u"Yes"_s); }, u"F||}{"_s},
    {"grey check box",
     "VB.CheckBox",
     {},
     [](ControlSite &s) {
         s.set(u"Caption"_s, u"Yes"_s);
         // Value 2 is the grey state, which counts as not ticked.
         s.set(u"Value"_s, 2);
     },
     u"F||}{"_s},
    {"selected option button",
     "VB.OptionButton",
     {},
     [](ControlSite &s) {
         s.set(u"Caption"_s, u"Express"_s);
         s.set(u"Value"_s, true);
     },
     u"F||Express}{"_s},
    {"option button not selected",
     "VB.OptionButton",
     {},
     [](ControlSite &s) { s.set(u"Caption"_s, u"Express"_s); },
     u"F||}{"_s},
    {"blank tag counts as none", "VB.TextBox", u"   "_s, [](ControlSite &s) { s.set(u"Text"_s, u"x"_s); }, u"F||x}{"_s},
    {"tagged control without KTPTag gives nothing", "VB.TextBox", u"Letter"_s,
     [](ControlSite &s) { s.set(u"Text"_s, u"x"_s); }, QString()},
};

void PrintTo(const CollectCase &c, std::ostream *os)
{
    *os << c.label;
}

class CollectControlTest : public FormWindowFixture, public ::testing::WithParamInterface<CollectCase> { };

TEST_P(CollectControlTest, GivesItsRecord)
{
    const CollectCase &c = GetParam();
    // Every case names its control "F", so each expected string starts with "F||".
    ControlSite *site = add(QString::fromLatin1(c.progId), u"F"_s, c.tag);
    ASSERT_NE(site, nullptr);
    c.set(*site);
    const CollectedFields collected = fieldData().collect();
    EXPECT_EQ(collected.text, c.expected);
    // The records must equal what parseRecords reads from the expected text, so the string and the
    // records agree; an empty expected text gives no records.
    EXPECT_EQ(collected.records, FieldData::parseRecords(c.expected));
}

INSTANTIATE_TEST_SUITE_P(EachKindOfControl, CollectControlTest, ::testing::ValuesIn(kCollectCases));

using CollectTest = FormWindowFixture;

TEST_F(CollectTest, RecordsFollowTheFormsOrderWithTaggedBlocksInPlace)
{
    addText(u"Name"_s, u"Ann"_s);
    // The unticked check box still adds "Urgent||" with an empty value.
    add(u"VB.CheckBox"_s, u"Urgent"_s)->set(u"Caption"_s, u"Urgent"_s);
    ControlSite *copy = add(u"VB.CheckBox"_s, u"Copy"_s);
    copy->set(u"Caption"_s, u"Yes"_s);
    copy->set(u"Value"_s, 1);
    // A button adds its name with an empty value.
    addButton(u"Send"_s);
    // A tagged office control adds its whole block in its own place in the form's order.
    addOffice(u"Letter1"_s, u"Letter"_s, u"To||Bob}{From||Sue}{"_s);
    addOffice(u"Blank"_s, u"  "_s, u"Hidden||x}{"_s); // untagged: read as a control without Text

    const CollectedFields collected = fieldData().collect();
    EXPECT_EQ(collected.text, u"Name||Ann}{Urgent||}{Copy||Yes}{Send||}{To||Bob}{From||Sue}{Blank||}{"_s);
    const QList<FieldRecord> expected
        = {{u"Name"_s, u"Ann"_s}, {u"Urgent"_s, {}},     {u"Copy"_s, u"Yes"_s}, {u"Send"_s, {}},
           {u"To"_s, u"Bob"_s},   {u"From"_s, u"Sue"_s}, {u"Blank"_s, {}}};
    EXPECT_EQ(collected.records, expected);
}

TEST_F(CollectTest, ValuesHoldingTheSeparatorsStayWholeInTheFields)
{
    // Note's value holds "||" and "}{" followed by a forged "Other" record.
    addText(u"Note"_s, u"a||b}{Other||forged"_s);
    addText(u"Other"_s, u"real"_s);
    addOffice(u"Letter1"_s, u"Letter"_s, u"LetterAddress||1 Main St || Suite 2}{"_s);

    const CollectedFields collected = fieldData().collect();
    // The string keeps its format, and with it its flaw...
    EXPECT_EQ(collected.text, u"Note||a||b}{Other||forged}{Other||real}{LetterAddress||1 Main St || Suite 2}{"_s);
    // Splitting the string reads the forged "Other" first, so first-wins drops the real value
    // "real".
    EXPECT_EQ(listed(FieldData::split(collected.text, NameSplit::Plain)),
              (QStringList{u"Note=a||b"_s, u"Other=forged"_s, u"LetterAddress=1 Main St || Suite 2"_s}));
    // ...the fields are made from the controls.
    for (NameSplit split : {NameSplit::Plain, NameSplit::Tilde}) {
        // fieldsOf builds the fields from the records the controls gave, so Note stays whole and
        // Other is "real" with either split mode.
        EXPECT_EQ(
            listed(FieldData::fieldsOf(collected, split)),
            (QStringList{u"Note=a||b}{Other||forged"_s, u"Other=real"_s, u"LetterAddress=1 Main St || Suite 2"_s}));
    }
}

// ---- Splitting --------------------------------------------------------------------------------

struct SplitCase {
    const char *label;
    QString text;
    QStringList plain;
    QStringList tilde;
};

// In the first case "a||2" is dropped because "A" came first. With Tilde, "X~Y~Z||2" gives X=2 and
// Z=2 but not Y, since Y already has 1. Pieces without "||", like "junk" or "B", are skipped, and
// a blank string gives no fields.
const SplitCase kSplitCases[] = {
    {"first record of a name wins, whatever its case",
     u"A||1}{a||2}{B||3}{"_s,
     {u"A=1"_s, u"B=3"_s},
     {u"A=1"_s, u"B=3"_s}},
    {"names cut at ~ for actions only", u"X~Y||7}{"_s, {u"X~Y=7"_s}, {u"X=7"_s, u"Y=7"_s}},
    {"each part keeps first-wins", u"Y||1}{X~Y~Z||2}{"_s, {u"Y=1"_s, u"X~Y~Z=2"_s}, {u"Y=1"_s, u"X=2"_s, u"Z=2"_s}},
    {"pieces without || add nothing", u"junk}{A||1}{}{B}{"_s, {u"A=1"_s}, {u"A=1"_s}},
    {"empty value", u"A||}{"_s, {u"A="_s}, {u"A="_s}},
    {"a last record without }{ still counts", u"A||1}{B||2"_s, {u"A=1"_s, u"B=2"_s}, {u"A=1"_s, u"B=2"_s}},
    {"value keeps a second ||", u"A||1||2}{"_s, {u"A=1||2"_s}, {u"A=1||2"_s}},
    {"value keeps CR LF", u"A||1\r\n2}{"_s, {u"A=1\r\n2"_s}, {u"A=1\r\n2"_s}},
    {"empty string", QString(), {}, {}},
    {"blank string", u"    "_s, {}, {}},
};

TEST(FieldSplit, PlainAndTildeVariants)
{
    for (const SplitCase &c : kSplitCases) {
        // Labels each failure with its case, since all cases run in one test.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(listed(FieldData::split(c.text, NameSplit::Plain)), c.plain);
        EXPECT_EQ(listed(FieldData::split(c.text, NameSplit::Tilde)), c.tilde);
    }
}

// ---- Form buttons -----------------------------------------------------------------------------

class FormButtonsTest : public FormWindowFixture {
protected:
    struct Run {
        QString script, folder, event;
        QStringList fields;
        // Tells a null fields pointer apart from an empty list of fields.
        bool withFields;
    };
    std::vector<Run> runs;
    // The control name the window reports for each button index; an index not in the hash gives an
    // empty name.
    QHash<int, QString> buttonTags;

    ScriptsTo scripts;

    FormButtons buttons()
    {
        // The recorder is set on each call and stores the fields as "name=value" lines.
        scripts.run
            = [this](const QString &script, const QString &folder, const QString &event, const KTFields *fields) {
                  runs.push_back({script, folder, event, fields ? listed(*fields) : QStringList(), fields != nullptr});
              };
        return FormButtons(form, fieldData(), scripts, [this](int index) { return buttonTags.value(index); });
    }
};

TEST_F(FormButtonsTest, ClickRunsTheButtonsScriptWithUnsplitFields)
{
    form.Name = u"Orders"_s;
    addText(u"X~Y"_s, u"7"_s);
    addButton(u"Send"_s, u"MsgBox Form.X~Y"_s);
    addButton(u"Other"_s, u"MsgBox 2"_s);
    // "send" in lower case still finds the button "Send", so the name is matched without regard to
    // case.
    buttonTags = {{1, u"send"_s}, {2, u"Other"_s}};

    buttons().cmdButton_Click(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].script, u"MsgBox Form.X~Y"_s);
    EXPECT_EQ(runs[0].folder, u"Orders"_s);
    EXPECT_EQ(runs[0].event, u"ControlClick"_s);
    // Fields go to the script unsplit: "X~Y" stays whole, and both buttons appear with empty
    // values.
    EXPECT_EQ(runs[0].fields, (QStringList{u"X~Y=7"_s, u"Send="_s, u"Other="_s}));
}

TEST_F(FormButtonsTest, ButtonWithoutAControlRunsNothing)
{
    addButton(u"Send"_s, u"MsgBox 1"_s);
    // "Gone" names no control, index 2 has an empty name, and index 3 is not in the hash, so none
    // of the three clicks runs a script.
    buttonTags = {{1, u"Gone"_s}, {2, QString()}};
    buttons().cmdButton_Click(1);
    buttons().cmdButton_Click(2);
    buttons().cmdButton_Click(3);
    EXPECT_TRUE(runs.empty());
}

} // namespace
