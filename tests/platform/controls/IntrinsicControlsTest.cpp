/*
 * Tests the intrinsic controls that ControlFactory creates from prog ids, driving them mostly
 * through getProperty, setProperty, invokeMethod and connectSignal by name, as a form reader
 * would. A table pairs each prog id with its Qt class name and the exact set of probed property
 * names it must answer, and the first tests walk that table. Later tests each take one control
 * type and check its value rules: check box states, option exclusion per container, multi-line
 * text, combo and list items, label back style and autosize, frame grouping, command button clicks
 * and scroll bar ranges. A last test checks the OLE colour conversion.
 */
#include "ControlFactory.h"
#include "LateBinding.h"
#include "MemoryRegistry.h"
#include "OleColor.h"
#include "VBCheckBox.h"
#include "VBComboBox.h"
#include "VBLabel.h"
#include "VBOptionButton.h"
#include "VBTextBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::getProperty;
using platform::invokeMethod;
using platform::setProperty;

namespace {

// Every control is created directly under window, which owns it and deletes it when the test ends.
class IntrinsicControls : public ::testing::Test {
protected:
    MemoryRegistry registry;
    platform::ControlFactory factory{registry};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // Returns the created widget, or nullptr after recording a non-fatal failure with the
    // factory's message.
    QWidget *create(const QString &progId)
    {
        const auto made = factory.create(progId, window.get());
        QWidget *control = made.value();
        EXPECT_NE(control, nullptr) << made.message().toStdString();
        return control;
    }
};

// Which of the names late binding may ask for each intrinsic control has; the rest must fail, as
// the field-data string relies on (Text, Value and Caption decide what a control contributes).
struct IntrinsicCase {
    const char *progId;
    const char *className;
    // Space-separated names from kProbedNames for which getProperty must return a valid value;
    // every other probed name must come back invalid.
    const char *properties;
};

// Names probed on every control: common ones, ones only a few controls have (Picture, ListIndex,
// Min, Shape, X1), and KTPTag, which none of them has.
const char *const kProbedNames[]
    = {"Caption", "Text",    "Value",     "BackColor", "ForeColor", "BackStyle", "Enabled", "Visible",
       "Tag",     "Picture", "ListIndex", "Min",       "Shape",     "X1",        "KTPTag"};

// VB.RadioButton makes the same class as VB.OptionButton, and both scroll bar prog ids make
// VBScrollBar, which differs only in orientation.
const IntrinsicCase kIntrinsics[] = {
    {"VB.Label", "VBLabel", "Caption BackColor ForeColor BackStyle Enabled Visible Tag"},
    {"VB.TextBox", "VBTextBox", "Text BackColor ForeColor Enabled Visible Tag"},
    {"VB.CheckBox", "VBCheckBox", "Caption Value BackColor ForeColor Enabled Visible Tag"},
    {"VB.ComboBox", "VBComboBox", "Text BackColor ForeColor Enabled Visible Tag"},
    {"VB.OptionButton", "VBOptionButton", "Caption Value BackColor ForeColor Enabled Visible Tag"},
    {"VB.RadioButton", "VBOptionButton", "Caption Value BackColor ForeColor Enabled Visible Tag"},
    {"VB.Frame", "VBFrame", "Caption BackColor ForeColor Enabled Visible Tag"},
    {"VB.CommandButton", "VBCommandButton", "Caption Value BackColor Enabled Visible Tag"},
    {"VB.ListBox", "VBListBox", "Text BackColor ForeColor Enabled Visible Tag ListIndex"},
    {"VB.PictureBox", "VBPictureBox", "BackColor ForeColor Enabled Visible Tag Picture"},
    {"VB.Image", "VBImage", "Enabled Visible Tag Picture"},
    {"VB.Shape", "VBShape", "BackColor BackStyle Visible Tag Shape"},
    {"VB.Line", "VBLine", "Visible Tag X1"},
    {"VB.HScrollBar", "VBScrollBar", "Value Enabled Visible Tag Min"},
    {"VB.VScrollBar", "VBScrollBar", "Value Enabled Visible Tag Min"},
};

TEST_F(IntrinsicControls, EachProgIdMakesItsControlWithExactlyItsProperties)
{
    for (const auto &c : kIntrinsics) {
        SCOPED_TRACE(c.progId);
        QWidget *control = create(QString::fromLatin1(c.progId));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), c.className);
        EXPECT_EQ(control->parentWidget(), window.get());
        // Controls start hidden until Visible is set.
        EXPECT_TRUE(control->isHidden());

        const QStringList has = QString::fromLatin1(c.properties).split(u' ');
        for (const char *name : kProbedNames) {
            // Validity must match membership in the case's list, so an extra property fails the
            // test as surely as a missing one.
            EXPECT_EQ(getProperty(control, QString::fromLatin1(name)).isValid(), has.contains(QLatin1String(name)))
                << name;
        }

        // Writing a missing property fails and leaves no dynamic property behind.
        EXPECT_FALSE(setProperty(control, QStringLiteral("NoSuchThing"), 1));
        EXPECT_FALSE(getProperty(control, QStringLiteral("NoSuchThing")).isValid());
        // QObject::setProperty adds a dynamic property for an undeclared name, so an empty list
        // shows that setProperty did not fall back to it.
        EXPECT_TRUE(control->dynamicPropertyNames().isEmpty());
    }
}

// Shared properties run on every control; Enabled and the colours are tested only where
// getProperty shows the control has them.
TEST_F(IntrinsicControls, TagVisibleEnabledAndColoursByTheirNames)
{
    for (const auto &c : kIntrinsics) {
        SCOPED_TRACE(c.progId);
        QWidget *control = create(QString::fromLatin1(c.progId));
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(setProperty(control, QStringLiteral("Tag"), QStringLiteral("kept")));
        EXPECT_EQ(getProperty(control, QStringLiteral("Tag")).toString(), QStringLiteral("kept"));
        ASSERT_TRUE(setProperty(control, QStringLiteral("Visible"), true));
        EXPECT_FALSE(control->isHidden());
        EXPECT_TRUE(getProperty(control, QStringLiteral("Visible")).toBool());

        if (getProperty(control, QStringLiteral("Enabled")).isValid()) {
            EXPECT_TRUE(getProperty(control, QStringLiteral("Enabled")).toBool());
            ASSERT_TRUE(setProperty(control, QStringLiteral("Enabled"), false));
            EXPECT_FALSE(control->isEnabled());
            EXPECT_FALSE(getProperty(control, QStringLiteral("Enabled")).toBool());
        }
        // Each colour name is paired with the palette role it must change: BackColor with Window,
        // ForeColor with WindowText.
        for (const auto &[name, role] :
             {std::pair{"BackColor", QPalette::Window}, {"ForeColor", QPalette::WindowText}}) {
            if (!getProperty(control, QString::fromLatin1(name)).isValid())
                continue;
            // In 0x0000FF the low byte is red, so the palette must show pure red while the
            // property reads back the same integer.
            ASSERT_TRUE(setProperty(control, QString::fromLatin1(name), 0x0000FF)) << name;
            EXPECT_EQ(getProperty(control, QString::fromLatin1(name)).toInt(), 0x0000FF) << name;
            EXPECT_EQ(control->palette().color(role), QColor(255, 0, 0)) << name;
        }
    }
}

TEST_F(IntrinsicControls, ProgIdsIgnoreLetterCaseAndUnknownOnesFail)
{
    QWidget *label = create(QStringLiteral("vB.lAbEl"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->metaObject()->className(), "VBLabel");

    // An unmade prog id, an unknown one, the empty id and one with a trailing space all fail, so
    // ids match exactly apart from letter case.
    for (const char *unknown : {"VB.Timer", "Nowhere.Control", "", "VB.Label "}) {
        SCOPED_TRACE(unknown);
        const auto made = factory.create(QString::fromLatin1(unknown), window.get());
        EXPECT_EQ(made.value(), nullptr);
        EXPECT_FALSE(made.message().isEmpty());
    }
}

TEST_F(IntrinsicControls, CheckBoxValuesAreUntickedTickedGrey)
{
    auto *box = qobject_cast<VBCheckBox *>(create(QStringLiteral("VB.CheckBox")));
    ASSERT_NE(box, nullptr);
    // A new box starts at 0, unticked.
    EXPECT_EQ(getProperty(box, QStringLiteral("Value")).toInt(), 0);
    // Goes through ticked (1) and grey (2) and ends back at 0 for the checks that follow.
    for (int value : {1, 2, 0}) {
        ASSERT_TRUE(setProperty(box, QStringLiteral("Value"), value));
        EXPECT_EQ(getProperty(box, QStringLiteral("Value")).toInt(), value);
    }
    EXPECT_TRUE(setProperty(box, QStringLiteral("Value"), 7)); // not a value: nothing changes
    EXPECT_EQ(box->Value(), 0);

    // A click after grey ticks the box; clicks never make it grey.
    box->setValue(2);
    box->click();
    EXPECT_EQ(box->Value(), 1);
    box->click();
    EXPECT_EQ(box->Value(), 0);

    // A white back colour is set, then the window gets a dark style sheet whose id selector
    // matches only the window, named page; the pixel near the right edge at mid height must still
    // be white.
    ASSERT_TRUE(setProperty(box, QStringLiteral("BackColor"), 0xFFFFFF));
    // What the user sees: the back colour behind the box, even under a container's style sheet.
    window->setObjectName(QStringLiteral("page"));
    window->setStyleSheet(QStringLiteral("#page { background: rgb(10, 20, 30); }"));
    box->resize(120, 24);
    // grab() renders the widget off screen, so the check needs no shown window.
    const QImage face = box->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() / 2), QColor(Qt::white));
}

TEST_F(IntrinsicControls, OptionButtonValueIsTrueMinusOne)
{
    // Both option buttons sit directly under window, so they form one group.
    auto *first = create(QStringLiteral("VB.OptionButton"));
    auto *second = create(QStringLiteral("VB.OptionButton"));
    EXPECT_EQ(getProperty(first, QStringLiteral("Value")).toInt(), 0);
    ASSERT_TRUE(setProperty(first, QStringLiteral("Value"), true));
    // Setting true reads back -1, the integer form of True.
    EXPECT_EQ(getProperty(first, QStringLiteral("Value")).toInt(), -1);
    ASSERT_TRUE(setProperty(second, QStringLiteral("Value"), -1));
    EXPECT_EQ(getProperty(second, QStringLiteral("Value")).toInt(), -1);
    EXPECT_EQ(getProperty(first, QStringLiteral("Value")).toInt(), 0) << "options of one container exclude each other";
    ASSERT_TRUE(setProperty(second, QStringLiteral("Value"), false));
    EXPECT_EQ(getProperty(second, QStringLiteral("Value")).toInt(), 0) << "False clears the selected option";
}

TEST_F(IntrinsicControls, MultiLineTextBoxBreaksLinesWithCrLf)
{
    auto *box = qobject_cast<VBTextBox *>(create(QStringLiteral("VB.TextBox")));
    ASSERT_NE(box, nullptr);
    // A text of spaces only is stored unchanged.
    ASSERT_TRUE(setProperty(box, QStringLiteral("Text"), QStringLiteral("   ")));
    EXPECT_EQ(box->Text(), QStringLiteral("   ")) << "blanks stay as they are";

    box->setText(QStringLiteral("kept"));
    ASSERT_TRUE(setProperty(box, QStringLiteral("MultiLine"), true));
    EXPECT_EQ(box->Text(), QStringLiteral("kept")) << "switching keeps the text";
    // The empty third line checks that consecutive CR LF pairs survive the round trip.
    ASSERT_TRUE(setProperty(box, QStringLiteral("Text"), QStringLiteral("one\r\ntwo\r\n\r\nfour")));
    EXPECT_EQ(getProperty(box, QStringLiteral("Text")).toString(), QStringLiteral("one\r\ntwo\r\n\r\nfour"));

    // A form may make a box smaller than its editor would like.
    box->resize(40, 10);
    EXPECT_EQ(box->size(), QSize(40, 10));
}

TEST_F(IntrinsicControls, ComboBoxAddItemKeepsTextAndEmptyItems)
{
    auto *combo = qobject_cast<VBComboBox *>(create(QStringLiteral("VB.ComboBox")));
    ASSERT_NE(combo, nullptr);
    // a||b split at "|" gives a, an empty piece and b, added by name as the reader does.
    for (const QString &piece : QStringLiteral("a||b").split(u'|'))
        ASSERT_TRUE(invokeMethod(combo, QStringLiteral("AddItem"), {piece}));
    // The second argument is the insert index: first goes to 0 and the earlier pieces shift to 1
    // through 3, leaving the empty piece at index 2.
    ASSERT_TRUE(invokeMethod(combo, QStringLiteral("AddItem"), {QStringLiteral("first"), 0}));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("first"));
    EXPECT_EQ(combo->itemText(2), QString());
    EXPECT_EQ(getProperty(combo, QStringLiteral("Text")).toString(), QString()) << "adding items leaves the text empty";

    // The text can be set freely even when it matches no item.
    ASSERT_TRUE(setProperty(combo, QStringLiteral("Text"), QStringLiteral("typed")));
    EXPECT_EQ(combo->Text(), QStringLiteral("typed"));
    // AddItem with no arguments fails, and RemoveItem by name fails on this control.
    EXPECT_FALSE(invokeMethod(combo, QStringLiteral("AddItem"), {}));
    EXPECT_FALSE(invokeMethod(combo, QStringLiteral("RemoveItem"), {0}));
}

TEST_F(IntrinsicControls, LabelBackStyleAndAutoSize)
{
    auto *label = qobject_cast<VBLabel *>(create(QStringLiteral("VB.Label")));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->autoFillBackground()) << "labels start opaque";
    // BackStyle 0 turns off background filling; 1 is the opaque starting state.
    ASSERT_TRUE(setProperty(label, QStringLiteral("BackStyle"), 0));
    EXPECT_FALSE(label->autoFillBackground());
    ASSERT_TRUE(setProperty(label, QStringLiteral("BackColor"), 0x0000FF));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 0, 0));

    // Shrinking to 1 by 1 first makes sure the size after the caption change comes from AutoSize
    // and not from the starting size.
    label->resize(1, 1);
    ASSERT_TRUE(setProperty(label, QStringLiteral("AutoSize"), true));
    ASSERT_TRUE(setProperty(label, QStringLiteral("Caption"), QStringLiteral("A much longer caption")));
    // With AutoSize on, a caption change resizes the label to its size hint.
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_EQ(getProperty(label, QStringLiteral("Caption")).toString(), QStringLiteral("A much longer caption"));
}

TEST_F(IntrinsicControls, FramesHoldControlsAndGroupTheirOptions)
{
    QWidget *first = create(QStringLiteral("VB.Frame"));
    QWidget *second = create(QStringLiteral("VB.Frame"));
    ASSERT_TRUE(setProperty(first, QStringLiteral("Caption"), QStringLiteral("Delivery")));
    // A frame is a QGroupBox whose title is its Caption.
    EXPECT_EQ(qobject_cast<QGroupBox *>(first)->title(), QStringLiteral("Delivery"));

    // Options exclude each other within a frame only.
    QWidget *inFirst = factory.create(QStringLiteral("VB.OptionButton"), first).value();
    QWidget *alsoInFirst = factory.create(QStringLiteral("VB.OptionButton"), first).value();
    QWidget *inSecond = factory.create(QStringLiteral("VB.OptionButton"), second).value();
    // Setting in the order inFirst, inSecond, alsoInFirst means alsoInFirst clears inFirst, while
    // inSecond, alone in its frame, stays set.
    for (QWidget *option : {inFirst, inSecond, alsoInFirst})
        ASSERT_TRUE(setProperty(option, QStringLiteral("Value"), -1));
    EXPECT_EQ(getProperty(inFirst, QStringLiteral("Value")).toInt(), 0);
    EXPECT_EQ(getProperty(alsoInFirst, QStringLiteral("Value")).toInt(), -1);
    EXPECT_EQ(getProperty(inSecond, QStringLiteral("Value")).toInt(), -1);

    // A disabled frame disables what it holds, which still reads its own setting.
    ASSERT_TRUE(setProperty(first, QStringLiteral("Enabled"), false));
    // Qt disables the children of a disabled widget, yet the option's Enabled reports its own
    // flag, not the effective state.
    EXPECT_FALSE(inFirst->isEnabled());
    EXPECT_TRUE(getProperty(inFirst, QStringLiteral("Enabled")).toBool());
}

TEST_F(IntrinsicControls, CommandButtonRaisesClickWhenPressedOrSetTrue)
{
    QWidget *button = create(QStringLiteral("VB.CommandButton"));
    ASSERT_TRUE(setProperty(button, QStringLiteral("Caption"), QStringLiteral("Send")));
    EXPECT_EQ(qobject_cast<QPushButton *>(button)->text(), QStringLiteral("Send"));
    int clicks = 0;
    // Binds a lambda to the Click event by name; the argument list is ignored here.
    ASSERT_TRUE(platform::connectSignal(button, QStringLiteral("Click"), [&](const QVariantList &) { ++clicks; }));

    qobject_cast<QPushButton *>(button)->click();
    EXPECT_EQ(clicks, 1);
    // Setting Value to -1 fires Click as a press would.
    ASSERT_TRUE(setProperty(button, QStringLiteral("Value"), -1));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(getProperty(button, QStringLiteral("Value")).toInt(), 0) << "no pressed state is kept";
    // Setting 0 raises no click.
    ASSERT_TRUE(setProperty(button, QStringLiteral("Value"), 0));
    EXPECT_EQ(clicks, 2);

    ASSERT_TRUE(setProperty(button, QStringLiteral("Enabled"), false));
    // Disabled, the button ignores a Value of -1, so the count stays at 2.
    ASSERT_TRUE(setProperty(button, QStringLiteral("Value"), -1));
    EXPECT_EQ(clicks, 2) << "a disabled button is not pressed";
}

TEST_F(IntrinsicControls, ListBoxItemsAndSelectionByTheirNames)
{
    QWidget *list = create(QStringLiteral("VB.ListBox"));
    // Items go on the end, including an empty one.
    for (const char *item : {"b", "", "d"})
        ASSERT_TRUE(invokeMethod(list, QStringLiteral("AddItem"), {QString::fromLatin1(item)}));
    ASSERT_TRUE(invokeMethod(list, QStringLiteral("AddItem"), {QStringLiteral("a"), 0}));
    // Index 99 lies past the end, so e goes last at index 4, and the list holds a, b, empty, d, e.
    ASSERT_TRUE(invokeMethod(list, QStringLiteral("AddItem"), {QStringLiteral("e"), 99}));
    EXPECT_EQ(getProperty(list, QStringLiteral("ListCount")).toInt(), 5);
    QVariant item;
    ASSERT_TRUE(invokeMethod(list, QStringLiteral("List"), {0}, &item));
    EXPECT_EQ(item.toString(), QStringLiteral("a"));
    ASSERT_TRUE(invokeMethod(list, QStringLiteral("List"), {4}, &item));
    EXPECT_EQ(item.toString(), QStringLiteral("e"));
    // List past the end still succeeds and gives an empty string.
    ASSERT_TRUE(invokeMethod(list, QStringLiteral("List"), {5}, &item));
    EXPECT_EQ(item.toString(), QString()) << "past the end";

    // Nothing is selected until something is, even once the list has had the focus.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(list, &focus);
    EXPECT_EQ(getProperty(list, QStringLiteral("ListIndex")).toInt(), -1);
    EXPECT_EQ(getProperty(list, QStringLiteral("Text")).toString(), QString());

    // ListIndex 3 selects d, the fourth item, which Text then reports.
    ASSERT_TRUE(setProperty(list, QStringLiteral("ListIndex"), 3));
    EXPECT_EQ(getProperty(list, QStringLiteral("Text")).toString(), QStringLiteral("d"));
    // 5 is past the last index, 4, and -2 is below -1; both writes succeed but change nothing.
    for (int outside : {5, -2}) {
        ASSERT_TRUE(setProperty(list, QStringLiteral("ListIndex"), outside));
        EXPECT_EQ(getProperty(list, QStringLiteral("ListIndex")).toInt(), 3) << outside;
    }
    // -1 clears both the selection and Text.
    ASSERT_TRUE(setProperty(list, QStringLiteral("ListIndex"), -1));
    EXPECT_EQ(getProperty(list, QStringLiteral("ListIndex")).toInt(), -1);
    EXPECT_EQ(getProperty(list, QStringLiteral("Text")).toString(), QString());
    EXPECT_FALSE(setProperty(list, QStringLiteral("ListCount"), 1)) << "read only";
}

TEST_F(IntrinsicControls, ScrollBarsKeepValueWithinMinAndMax)
{
    auto *horizontal = qobject_cast<QScrollBar *>(create(QStringLiteral("VB.HScrollBar")));
    auto *vertical = qobject_cast<QScrollBar *>(create(QStringLiteral("VB.VScrollBar")));
    ASSERT_TRUE(horizontal && vertical);
    EXPECT_EQ(horizontal->orientation(), Qt::Horizontal);
    EXPECT_EQ(vertical->orientation(), Qt::Vertical);

    QScrollBar *bar = horizontal;
    // read and write capture bar by reference, so both act on whichever bar it points to.
    const auto read = [&](const char *name) { return getProperty(bar, QString::fromLatin1(name)).toInt(); };
    const auto write
        = [&](const char *name, int value) { ASSERT_TRUE(setProperty(bar, QString::fromLatin1(name), value)); };
    // Defaults: range 0 to 32767, value 0, both steps 1.
    EXPECT_EQ(read("Min"), 0);
    EXPECT_EQ(read("Max"), 32767);
    EXPECT_EQ(read("Value"), 0);
    EXPECT_EQ(read("SmallChange"), 1);
    EXPECT_EQ(read("LargeChange"), 1);

    write("Max", 10);
    write("Value", 7);
    write("Value", 11); // outside: nothing changes
    EXPECT_EQ(read("Value"), 7);
    write("SmallChange", 2);
    write("LargeChange", 5);
    // 0 and 40000 are not accepted as steps, so SmallChange stays 2 and LargeChange stays 5.
    write("SmallChange", 0);
    write("LargeChange", 40000);
    EXPECT_EQ(read("SmallChange"), 2);
    EXPECT_EQ(read("LargeChange"), 5);
    // LargeChange is also the scroll bar's page step.
    EXPECT_EQ(bar->pageStep(), 5);

    // Min above Max: the bar runs the other way, and Value comes into the new range.
    write("Min", 20);
    // With Min 20 and Max 10 the range becomes 10 to 20, so the old value 7 is brought up to 10.
    EXPECT_EQ(read("Value"), 10);
    EXPECT_TRUE(bar->invertedAppearance());
    // 15 lies between Max and Min and is accepted.
    write("Value", 15);
    EXPECT_EQ(read("Value"), 15);
    write("Max", 40000); // not a 16-bit value
    write("Min", -40000);
    // Both out-of-range writes are ignored, and the reversed range stays as it was.
    EXPECT_EQ(read("Max"), 10);
    EXPECT_EQ(read("Min"), 20);
}

TEST(OleColor, PlainAndSystemColours)
{
    // colorFromOle reads the low byte as red and the third byte as blue, so 0x00336699 gives red
    // 0x99, green 0x66 and blue 0x33; oleFromColor reverses the mapping.
    EXPECT_EQ(platform::colorFromOle(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(platform::oleFromColor(QColor(0x99, 0x66, 0x33)), 0x00336699);
    // A value with the top bit set, a system colour in the test's naming, must still convert to a
    // valid QColor.
    EXPECT_TRUE(platform::colorFromOle(int(0x8000000Bu)).isValid());
}

} // namespace
