#include "ControlFactory.h"
#include "LateBinding.h"
#include "MemoryRegistry.h"
#include "OleColor.h"
#include "VBCheckBox.h"
#include "VBComboBox.h"
#include "VBLabel.h"
#include "VBOptionButton.h"
#include "VBTextBox.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::getProperty;
using platform::invokeMethod;
using platform::setProperty;

namespace {

class IntrinsicControls : public ::testing::Test {
protected:
    MemoryRegistry registry;
    platform::ControlFactory factory{registry};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    QWidget *create(const QString &progId)
    {
        QString error;
        QWidget *control = factory.create(progId, window.get(), &error);
        EXPECT_NE(control, nullptr) << error.toStdString();
        return control;
    }
};

// Which of the names the reader reads back each intrinsic control has; the rest must fail.
struct IntrinsicCase {
    const char *progId;
    const char *className;
    bool caption, text, value, backColor;
};

const IntrinsicCase kIntrinsics[] = {
    {"VB.Label", "VBLabel", true, false, false, true},
    {"VB.TextBox", "VBTextBox", false, true, false, false},
    {"VB.CheckBox", "VBCheckBox", true, false, true, true},
    {"VB.ComboBox", "VBComboBox", false, true, false, false},
    {"VB.OptionButton", "VBOptionButton", true, false, true, false},
};

TEST_F(IntrinsicControls, EachProgIdMakesItsControlWithExactlyItsProperties)
{
    for (const auto &c : kIntrinsics) {
        SCOPED_TRACE(c.progId);
        QWidget *control = create(QString::fromLatin1(c.progId));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), c.className);
        EXPECT_EQ(control->parentWidget(), window.get());
        EXPECT_TRUE(control->isHidden());

        EXPECT_EQ(getProperty(control, QStringLiteral("Caption")).isValid(), c.caption);
        EXPECT_EQ(getProperty(control, QStringLiteral("Text")).isValid(), c.text);
        EXPECT_EQ(getProperty(control, QStringLiteral("Value")).isValid(), c.value);
        EXPECT_EQ(getProperty(control, QStringLiteral("BackColor")).isValid(), c.backColor);
        EXPECT_TRUE(getProperty(control, QStringLiteral("Tag")).isValid());
        EXPECT_FALSE(getProperty(control, QStringLiteral("KTPTag")).isValid());

        // Writing a missing property fails and leaves no dynamic property behind.
        EXPECT_FALSE(setProperty(control, QStringLiteral("NoSuchThing"), 1));
        EXPECT_FALSE(getProperty(control, QStringLiteral("NoSuchThing")).isValid());
        EXPECT_TRUE(control->dynamicPropertyNames().isEmpty());
    }
}

TEST_F(IntrinsicControls, ProgIdsIgnoreLetterCaseAndUnknownOnesFail)
{
    QWidget *label = create(QStringLiteral("vB.lAbEl"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->metaObject()->className(), "VBLabel");

    for (const char *unknown : {"VB.Frame", "Nowhere.Control", "", "VB.Label "}) {
        SCOPED_TRACE(unknown);
        QString error;
        EXPECT_EQ(factory.create(QString::fromLatin1(unknown), window.get(), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(IntrinsicControls, CheckBoxValuesAreUntickedTickedGrey)
{
    auto *box = qobject_cast<VBCheckBox *>(create(QStringLiteral("VB.CheckBox")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(getProperty(box, QStringLiteral("Value")).toInt(), 0);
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

    ASSERT_TRUE(setProperty(box, QStringLiteral("BackColor"), 0xFFFFFF));
    // What the user sees: the back colour behind the box, even under a container's style sheet.
    window->setObjectName(QStringLiteral("page"));
    window->setStyleSheet(QStringLiteral("#page { background: rgb(10, 20, 30); }"));
    box->resize(120, 24);
    const QImage face = box->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() / 2), QColor(Qt::white));
}

TEST_F(IntrinsicControls, OptionButtonValueIsTrueMinusOne)
{
    auto *first = create(QStringLiteral("VB.OptionButton"));
    auto *second = create(QStringLiteral("VB.OptionButton"));
    EXPECT_EQ(getProperty(first, QStringLiteral("Value")).toInt(), 0);
    ASSERT_TRUE(setProperty(first, QStringLiteral("Value"), true));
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
    ASSERT_TRUE(setProperty(box, QStringLiteral("Text"), QStringLiteral("   ")));
    EXPECT_EQ(box->Text(), QStringLiteral("   ")) << "blanks stay as they are";

    box->setText(QStringLiteral("kept"));
    ASSERT_TRUE(setProperty(box, QStringLiteral("MultiLine"), true));
    EXPECT_EQ(box->Text(), QStringLiteral("kept")) << "switching keeps the text";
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
    ASSERT_TRUE(invokeMethod(combo, QStringLiteral("AddItem"), {QStringLiteral("first"), 0}));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("first"));
    EXPECT_EQ(combo->itemText(2), QString());
    EXPECT_EQ(getProperty(combo, QStringLiteral("Text")).toString(), QString()) << "adding items leaves the text empty";

    ASSERT_TRUE(setProperty(combo, QStringLiteral("Text"), QStringLiteral("typed")));
    EXPECT_EQ(combo->Text(), QStringLiteral("typed"));
    EXPECT_FALSE(invokeMethod(combo, QStringLiteral("AddItem"), {}));
    EXPECT_FALSE(invokeMethod(combo, QStringLiteral("RemoveItem"), {0}));
}

TEST_F(IntrinsicControls, LabelBackStyleAndAutoSize)
{
    auto *label = qobject_cast<VBLabel *>(create(QStringLiteral("VB.Label")));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->autoFillBackground()) << "labels start opaque";
    ASSERT_TRUE(setProperty(label, QStringLiteral("BackStyle"), 0));
    EXPECT_FALSE(label->autoFillBackground());
    ASSERT_TRUE(setProperty(label, QStringLiteral("BackColor"), 0x0000FF));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 0, 0));

    label->resize(1, 1);
    ASSERT_TRUE(setProperty(label, QStringLiteral("AutoSize"), true));
    ASSERT_TRUE(setProperty(label, QStringLiteral("Caption"), QStringLiteral("A much longer caption")));
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_EQ(getProperty(label, QStringLiteral("Caption")).toString(), QStringLiteral("A much longer caption"));
}

TEST(OleColor, PlainAndSystemColours)
{
    EXPECT_EQ(platform::colorFromOle(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(platform::oleFromColor(QColor(0x99, 0x66, 0x33)), 0x00336699);
    EXPECT_TRUE(platform::colorFromOle(int(0x8000000Bu)).isValid());
}

} // namespace
