// Putting a history entry back into a form's controls: each control finds its value by its
// whole record name, choices follow their captions, office controls take the whole string or,
// when the form has several, each the run of records it gave.

#include "FieldData.h"
#include "FormWindowFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::ControlSite;

namespace {

class HistoryLoadTest : public FormWindowFixture {
protected:
    ControlSite *addChoice(const QString &binding, const QString &progId, const QString &name, const QString &caption,
                           int value)
    {
        (void)form.FormControls.Add(binding, u"1"_s, QString(), QString(), QString(), QString(), QString(), QString(),
                                    QString(), QString(), QString(), QString(), name, name);
        ControlSite *site = sites.add(progId, name, window.get()).value();
        EXPECT_NE(site, nullptr);
        site->set(u"Caption"_s, caption);
        site->set(u"Value"_s, value);
        return site;
    }
    QVariant read(const QString &name, const QString &property) const { return sites.find(name)->get(property); }
};

} // namespace

TEST_F(HistoryLoadTest, TextBoxesAndComboBoxesTakeTheValueOfTheirWholeName)
{
    addText(u"CustomerName"_s, u"old"_s);
    addText(u"Name"_s, u"old"_s);
    addText(u"Untouched"_s, u"kept"_s);
    add(u"VB.ComboBox"_s, u"Delivery"_s);
    add(u"VB.TextBox"_s, u"Address"_s)->set(u"MultiLine"_s, true);
    add(u"VB.Label"_s, u"Title"_s)->set(u"Caption"_s, u"Report"_s);
    addButton(u"cmdSend"_s);

    // Line breaks as the file gave them (LF) or as entered (CR LF): CR LF each, once.
    fieldData().restore(u"CustomerName||Acme}{Name||Ann}{Delivery||Courier}{Address||Via Roma 1\nRome\r\nItaly}{"
                        u"Title||Changed}{cmdSend||}{Name||Second}{"_s);
    EXPECT_EQ(read(u"CustomerName"_s, u"Text"_s).toString(), u"Acme"_s);
    EXPECT_EQ(read(u"Name"_s, u"Text"_s).toString(), u"Ann"_s);
    EXPECT_EQ(read(u"Untouched"_s, u"Text"_s).toString(), u"kept"_s);
    EXPECT_EQ(read(u"Delivery"_s, u"Text"_s).toString(), u"Courier"_s);
    EXPECT_EQ(read(u"Address"_s, u"Text"_s).toString(), u"Via Roma 1\r\nRome\r\nItaly"_s);
    EXPECT_EQ(read(u"Title"_s, u"Caption"_s).toString(), u"Report"_s);

    // A name that only ends another record's name has no value of its own.
    fieldData().restore(u"CustomerName||Zed}{"_s);
    EXPECT_EQ(read(u"Name"_s, u"Text"_s).toString(), u"Ann"_s);
    // Nor has a record that is never closed.
    fieldData().restore(u"Name||Open"_s);
    EXPECT_EQ(read(u"Name"_s, u"Text"_s).toString(), u"Ann"_s);
}

TEST_F(HistoryLoadTest, ChoicesAreSetByCaptionAndClearedOtherwise)
{
    struct Case {
        const char *binding;
        const char *progId;
        int before;
        const char *saved;
        int after;
        const char *caption = "Yes";
    };
    const Case cases[] = {
        {"VB.CheckBox", "VB.CheckBox", 0, "Yes", 1},
        {"VB.CheckBox", "VB.CheckBox", 1, "", 0}, // clear at the save: cleared again
        {"VB.CheckBox", "VB.CheckBox", 2, "Other", 0},
        {"VB.OptionButton", "VB.OptionButton", 0, "Yes", -1},
        {"VB.OptionButton", "VB.OptionButton", -1, "", 0},
        {"VB.RadioButton", "VB.OptionButton", 0, "Yes", -1},
        {"VB.RadioButton", "VB.OptionButton", -1, "", 0},
        // An empty value never chooses, not even a choice without a caption.
        {"VB.CheckBox", "VB.CheckBox", 0, "", 0, ""},
        {"VB.CheckBox", "VB.CheckBox", 1, "", 0, ""},
        {"VB.OptionButton", "VB.OptionButton", 0, "", 0, ""},
        {"VB.RadioButton", "VB.OptionButton", -1, "", 0, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.binding) + " " + std::to_string(c.before) + " \"" + c.saved + "\" caption \""
                     + c.caption + "\"");
        const QString name = u"Choice%1"_s.arg(n++);
        // Each in a container of its own, as option buttons of one group exclude each other.
        auto *container = new QWidget(window.get());
        ControlSite *site = addChoice(QString::fromLatin1(c.binding), QString::fromLatin1(c.progId), name,
                                      QString::fromLatin1(c.caption), c.before);
        site->setContainer(container);
        fieldData().restore(name + u"||"_s + QString::fromUtf8(c.saved) + u"}{"_s);
        EXPECT_EQ(site->get(u"Value"_s).toInt(), c.after);
    }
}

TEST_F(HistoryLoadTest, OptionButtonsOfOneGroupComeBackAsSaved)
{
    ControlSite *express = addChoice(u"VB.OptionButton"_s, u"VB.OptionButton"_s, u"Express"_s, u"Express"_s, -1);
    ControlSite *standard = addChoice(u"VB.RadioButton"_s, u"VB.OptionButton"_s, u"Standard"_s, u"Standard"_s, 0);
    fieldData().restore(u"Express||}{Standard||Standard}{"_s);
    EXPECT_EQ(express->get(u"Value"_s).toInt(), 0);
    EXPECT_EQ(standard->get(u"Value"_s).toInt(), -1);
    // Neither chosen at the save: neither is chosen after the load.
    fieldData().restore(u"Express||}{Standard||}{"_s);
    EXPECT_EQ(express->get(u"Value"_s).toInt(), 0);
    EXPECT_EQ(standard->get(u"Value"_s).toInt(), 0);
}

TEST_F(HistoryLoadTest, AnOfficeControlTakesTheWholeStringAndAnUntaggedOneItsRecord)
{
    addText(u"Name"_s, QString());
    addOffice(u"Letter1"_s, u"Letter"_s, u"To||old}{"_s);
    addOffice(u"Blank"_s, u"  "_s, u"old"_s); // a blank Tag: no office control
    const QString entry = u"Name||Ann}{To||Bob\nSmith}{From||Sue}{Letter1||ignored}{"_s;
    fieldData().restore(entry);
    auto *letter = qobject_cast<FakeOfficeControl *>(officeControls.value(u"letter1"_s)->object());
    EXPECT_EQ(letter->KTPTag(), u"Name||Ann}{To||Bob\r\nSmith}{From||Sue}{Letter1||ignored}{"_s);
    auto *blank = qobject_cast<FakeOfficeControl *>(officeControls.value(u"blank"_s)->object());
    EXPECT_EQ(blank->KTPTag(), u"old"_s);
    EXPECT_EQ(read(u"Name"_s, u"Text"_s).toString(), u"Ann"_s);
}

TEST_F(HistoryLoadTest, SeveralOfficeControlsTakeEachTheRunOfRecordsItGave)
{
    addOffice(u"Letter1"_s, u"Letter"_s, u"LetterRecipient||}{SenderName||}{"_s);
    addText(u"Between"_s, QString());
    addOffice(u"Letter2"_s, u"Letter"_s, u"LetterRecipient||}{SenderName||}{"_s);
    addOffice(u"Fax1"_s, u"Fax"_s, u"FaxRecipient||}{SenderName||}{"_s);
    const auto tagOf = [this](const QString &name) {
        return qobject_cast<FakeOfficeControl *>(officeControls.value(name.toCaseFolded())->object())->KTPTag();
    };

    fieldData().restore(u"LetterRecipient||Alice}{SenderName||Me}{Between||x}{LetterRecipient||Second Person}{"
                        u"SenderName||Me}{FaxRecipient||Carol\nWhite}{SenderName||Me}{"_s);
    EXPECT_EQ(tagOf(u"Letter1"_s), u"LetterRecipient||Alice}{SenderName||Me}{"_s);
    EXPECT_EQ(tagOf(u"Letter2"_s), u"LetterRecipient||Second Person}{SenderName||Me}{"_s);
    EXPECT_EQ(tagOf(u"Fax1"_s), u"FaxRecipient||Carol\r\nWhite}{SenderName||Me}{"_s);
    EXPECT_EQ(read(u"Between"_s, u"Text"_s).toString(), u"x"_s);

    // An entry saved before the second Letter was on the form holds no run for it: that one takes
    // the whole entry, as a form's only office control does, and the Fax still finds its own.
    const QString older = u"LetterRecipient||Ann}{SenderName||Me}{Between||y}{FaxRecipient||Bob}{SenderName||Me}{"_s;
    fieldData().restore(older);
    EXPECT_EQ(tagOf(u"Letter1"_s), u"LetterRecipient||Ann}{SenderName||Me}{"_s);
    EXPECT_EQ(tagOf(u"Letter2"_s), older);
    EXPECT_EQ(tagOf(u"Fax1"_s), u"FaxRecipient||Bob}{SenderName||Me}{"_s);
}
