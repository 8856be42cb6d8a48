// Building a form's controls on the real main window, from form files made by the builder.

#include "ControlBuilder.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "FormFileBuilder.h"
#include "Glintel.h"
#include "LoadFormFile.h"
#include "LoadedForm.h"
#include "Pellucid.h"
#include "ReaderFixture.h"
#include "Twips.h"
#include "frmReader.h"

#include <QComboBox>
#include <QLabel>
#include <QLatin1StringView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ControlBuilderTest : public ::testing::Test, protected ReaderFixture {
protected:
    // Writes the controls into a form file, loads it and shows it on the window.
    void build(const QList<KTControl> &controls)
    {
        // Writes the form file into the fixture's folder, loads it back and shows the loaded form,
        // so each test runs the real file format through the builder.
        const QString path = dir.filePath(QStringLiteral("form.ktf"));
        const platform::Result<> written = writeFormFile(path, formXml({{{"Name", "Invoice"}}, controls, {}, {}, {}}));
        ASSERT_TRUE(written) << written.message().toStdString();
        FormLoadResult loaded = LoadFormFile(path, formsFolder());
        ASSERT_TRUE(loaded) << loaded.message().toStdString();
        form = std::move(loaded.value());
        window->showForm(form);
    }

    // Returns null for a name that produced no site, which the tests use to tell that no control
    // was made.
    platform::ControlSite *site(const char *name) const
    {
        return window->formControls().find(QString::fromLatin1(name));
    }

    // One entry per tab, true when not explicitly hidden; isHidden does not depend on the window
    // being shown.
    std::vector<bool> shownTabs() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < frmReader::TabCount; ++i)
            shown.push_back(!window->cmbTab(i)->isHidden());
        return shown;
    }

    LoadedForm form;
    std::unique_ptr<frmReader> window = std::make_unique<frmReader>(services);
};

TEST_F(ControlBuilderTest, EachProgIdIsCreatedOnItsPageWithItsProperties)
{
    KTControl tagged = formControl("VB.TextBox", "2", "Address");
    tagged.KT_Tag = QStringLiteral("Sender");
    // Spaces around the top position are trimmed, giving 720 below.
    tagged.KT_TopPos = QStringLiteral(" 720 ");
    build({formControl("VB.Label", "1", "lblName", "Name:"), formControl("VB.CheckBox", "1", "Repeat"),
           formControl("VB.ComboBox", "1", "Terms", "a||b"), formControl("VB.ComboBox", "1", "Empty", ""),
           formControl("vb.Label", "1", "lower", "ignored"), tagged, formControl("Pellucid.GlintCtl", "1", "Tabby"),
           formControl("No.Such", "3", "missing")});

    auto *label = qobject_cast<QLabel *>(site("lblName")->object());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Name:"));
    EXPECT_EQ(site("lblName")->get("BackStyle").toInt(), 0);
    EXPECT_EQ(site("Repeat")->get("BackColor").toInt(), 0xFFFFFF);

    auto *terms = qobject_cast<QComboBox *>(site("Terms")->object());
    ASSERT_NE(terms, nullptr);
    // "a||b" gives three items with an empty middle one, and an empty list gives none.
    ASSERT_EQ(terms->count(), 3);
    EXPECT_EQ(terms->itemText(1), QString());
    EXPECT_EQ(terms->itemText(2), QStringLiteral("b"));
    EXPECT_EQ(qobject_cast<QComboBox *>(site("Empty")->object())->count(), 0);

    // Another letter case is still made, but is no "VB.Label" for its properties.
    ASSERT_NE(site("lower"), nullptr);
    // The lower-case ProgID still makes a control but gets neither the caption nor the VB.Label
    // BackStyle of 0.
    EXPECT_EQ(site("lower")->get("Caption").toString(), QString());
    EXPECT_EQ(site("lower")->get("BackStyle").toInt(), 1);

    EXPECT_EQ(site("Address")->tag(), QStringLiteral("Sender"));
    EXPECT_EQ(site("Address")->container(), window->fraTab(1));
    EXPECT_DOUBLE_EQ(site("Address")->top(), 720);
    EXPECT_DOUBLE_EQ(site("Address")->left(), 240);
    EXPECT_DOUBLE_EQ(site("Address")->height(), 300);
    EXPECT_DOUBLE_EQ(site("Address")->width(), 1500);
    // Made by the control library, whose copy of the class is its own.
    ASSERT_NE(site("Tabby"), nullptr);
    // Confirms the control came from its own library's class, not another library's GlintCtl.
    EXPECT_STREQ(site("Tabby")->object()->metaObject()->className(), "Pellucid::GlintCtl");

    for (const char *name : {"lblName", "Repeat", "Terms", "Empty", "lower", "Tabby"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(site(name)->container(), window->fraTab(0));
        EXPECT_FALSE(site(name)->object()->isHidden());
    }
    // A ProgID that cannot be made leaves no control, but its tab is still shown.
    EXPECT_EQ(site("missing"), nullptr);
    // Tabs 1 to 3 show, because the unmade control on tab 3 still reveals its tab, whose caption
    // reads "Page".
    EXPECT_EQ(shownTabs(), (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(window->lblTab(2)->text(), QStringLiteral("Page"));
}

// Tab numbers 1 to 6 map to pages 0 to 5 after trimming. Fractions round half to even: "2.5"
// becomes 2, page 1, and "3.5" becomes 4, page 3. Out-of-range, non-numeric and empty values give
// no page.
TEST(TabPageTest, FormTabNumbersMapToPages)
{
    const struct {
        const char *tab;
        std::optional<int> page;
    } cases[] = {
        {"1", 0},
        {"6", 5},
        {" 3 ", 2},
        {"2.5", 1},
        {"3.5", 3},
        {"0", std::nullopt},
        {"7", std::nullopt},
        {"-1", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"99999", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(tabPage(QString::fromLatin1(c.tab)), c.page);
    }
}

// Controls on tabs 0, 7 and "x" are placed on the window itself and stay visible. A GlintCtl on
// tab 7 still becomes form button 1 on the window, and no tab is shown.
TEST_F(ControlBuilderTest, ControlsWithoutAPageStayOnTheWindowAndShowNoTab)
{
    build({formControl("VB.TextBox", "0", "Zero"), formControl("Glintel.GlintCtl", "7", "Seven"),
           formControl("VB.Label", "x", "Letter", "text")});

    for (const char *name : {"Zero", "Letter"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(site(name), nullptr);
        EXPECT_EQ(site(name)->container(), window.get());
        EXPECT_FALSE(site(name)->object()->isHidden());
    }
    ASSERT_NE(window->formButton(1), nullptr);
    EXPECT_EQ(window->formButton(1)->container(), window.get());
    EXPECT_FALSE(window->formButton(1)->object()->isHidden());
    EXPECT_EQ(shownTabs(), std::vector<bool>(frmReader::TabCount, false));
}

// Only the exact ProgID "Glintel.GlintCtl" makes form buttons, numbered 1 to 3 in file order past
// other controls. Each keeps its control name as its tag and is absent from formControls.
// NextButtonIndex is one past the last, here 4.
TEST_F(ControlBuilderTest, FormButtonsAreNumberedFromOneAndCarryTheirMark)
{
    KTControl second = formControl("Glintel.GlintCtl", "2", "cmdSecond");
    second.KT_ClickScript = QStringLiteral("MsgBox 2");
    build({formControl("Glintel.GlintCtl", "1", "cmdFirst"), formControl("VB.TextBox", "1", "Between"), second,
           formControl("Glintel.GlintCtl", "2", "cmdThird"), formControl("glintel.glintctl", "2", "cmdLower")});

    EXPECT_EQ(window->NextButtonIndex(), 4);
    const char *marks[] = {"cmdFirst", "cmdSecond", "cmdThird"};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        platform::ControlSite *button = window->formButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->tag(), QString::fromLatin1(marks[i - 1]));
        EXPECT_EQ(button->container(), window->fraTab(i == 1 ? 0 : 1));
        EXPECT_FALSE(button->object()->isHidden());
        EXPECT_DOUBLE_EQ(button->width(), 1500);
        EXPECT_EQ(window->formControls().find(QString::fromLatin1(marks[i - 1])), nullptr);
    }
    EXPECT_EQ(window->formButton(0), nullptr);
    EXPECT_EQ(window->formButton(4), nullptr);
    // Only the exact ProgID makes a form button; another spelling is an ordinary control.
    ASSERT_NE(site("cmdLower"), nullptr);
    EXPECT_STREQ(site("cmdLower")->object()->metaObject()->className(), "Glintel::GlintCtl");

    // Clicking button 2 runs the click script stored with it.
    qobject_cast<Glintel::GlintCtl *>(window->formButton(2)->object())->EventRaiseClick();
    EXPECT_EQ(scriptHost.scripts, QStringList{QStringLiteral("MsgBox 2")});
}

// A form button reads as its output text, which lies on it at its size and lets the clicks through
// to the button; a button without one shows no caption.
TEST_F(ControlBuilderTest, AFormButtonShowsItsOutputTextAsItsCaption)
{
    // The output text is shown literally as plain text, with no markup rendered.
    KTControl next = formControl("Glintel.GlintCtl", "1", "cmdNext", "Next <b>now</b>");
    next.KT_ClickScript = QStringLiteral("MsgBox 1");
    build({next, formControl("Glintel.GlintCtl", "2", "cmdBlank")});

    QWidget *button = window->formButton(1)->object();
    const auto *caption = button->findChild<QLabel *>(QStringLiteral("lblCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Next <b>now</b>"));
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_EQ(caption->geometry(), button->rect());
    EXPECT_TRUE(caption->isVisibleTo(button));

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The caption follows the button's resize and passes mouse input through: childAt at its
    // centre finds the button, and a click there runs the button's script.
    button->resize(button->width() + 40, button->height() + 10);
    EXPECT_EQ(caption->geometry(), button->rect());
    QWidget *under = window->childAt(window->mapFromGlobal(caption->mapToGlobal(caption->rect().center())));
    EXPECT_EQ(under, button);
    QTest::mouseClick(under, Qt::LeftButton);
    EXPECT_EQ(scriptHost.scripts, QStringList{QStringLiteral("MsgBox 1")});

    EXPECT_EQ(window->formButton(2)->object()->findChild<QLabel *>(QStringLiteral("lblCaption")), nullptr);
}

// Two captions on tab 2 leave the last one. Each tab is its caption's width in twips plus 220
// wide, and each starts 45 twips after the previous tab's right edge, hidden tabs included.
TEST_F(ControlBuilderTest, TabsTakeTheLastCaptionAndAreLaidOutByTheirWidths)
{
    build({formControl("VB.TextBox", "2", "One", {}, "Short"),
           formControl("VB.TextBox", "2", "Two", {}, "A much longer caption"),
           formControl("VB.TextBox", "4", "Three", {}, "Other")});

    EXPECT_EQ(window->lblTab(1)->text(), QStringLiteral("A much longer caption"));
    for (int page : {1, 3}) {
        SCOPED_TRACE(page);
        const double captionTwips
            = platform::pixelsToTwips(window->lblTab(page)->width(), Qt::Horizontal, window.get());
        EXPECT_NEAR(window->cmbTabSite(page)->width(), captionTwips + 220, 1e-6);
    }
    EXPECT_GT(window->cmbTabSite(1)->width(), window->cmbTabSite(3)->width());
    // Hidden tabs take their places too.
    for (int k = 1; k < frmReader::TabCount; ++k) {
        SCOPED_TRACE(k);
        const platform::ControlSite *previous = window->cmbTabSite(k - 1);
        EXPECT_NEAR(window->cmbTabSite(k)->left(), previous->left() + previous->width() + 45, 1e-6);
    }
}

// Each load script runs before its own control is added: the first sees neither control ("0/0"),
// the second sees only First ("1/0"). Both scripts are recorded as given.
TEST_F(ControlBuilderTest, LoadScriptRunsBeforeItsControlExists)
{
    KTControl first = formControl("VB.TextBox", "1", "First");
    first.KT_LoadScript = QStringLiteral("WScript.Echo \"first\"");
    KTControl second = formControl("VB.TextBox", "1", "Second");
    second.KT_LoadScript = QStringLiteral("WScript.Echo Form.Second");
    QStringList seen;
    scriptHost.onRun
        = [&] { seen << QStringLiteral("%1/%2").arg(site("First") != nullptr).arg(site("Second") != nullptr); };
    build({first, second});

    EXPECT_EQ(seen, (QStringList{"0/0", "1/0"}));
    // A load script gets no field values.
    EXPECT_EQ(scriptHost.scripts, (QStringList{"WScript.Echo \"first\"", "WScript.Echo Form.Second"}));
}

// Form controls named like the window's own children become new sites on their pages and leave
// those children's geometry, parent and text untouched.
TEST_F(ControlBuilderTest, AFormControlNamedLikeAWindowControlLeavesTheWindowAlone)
{
    auto *process = window->findChild<QWidget *>(QStringLiteral("cmbProcess"));
    auto *formName = window->findChild<QLabel *>(QStringLiteral("lblCurrentForm"));
    ASSERT_NE(process, nullptr);
    ASSERT_NE(formName, nullptr);
    const QRect processGeometry = process->geometry();
    build(
        {formControl("VB.Label", "1", "cmbProcess", "Taken"), formControl("VB.Label", "2", "lblCurrentForm", "Also")});

    EXPECT_EQ(process->geometry(), processGeometry);
    EXPECT_EQ(process->parentWidget(), window.get());
    EXPECT_EQ(formName->text(), QStringLiteral("Invoice")) << "the form's name, not the label's caption";
    EXPECT_EQ(site("cmbProcess")->get("Caption").toString(), QStringLiteral("Taken"));
    EXPECT_EQ(site("cmbProcess")->container(), window->fraTab(0));
    EXPECT_EQ(site("lblCurrentForm")->container(), window->fraTab(1));
}

// An empty form builds no sites, keeps the next button index at 1 and shows no tab.
TEST_F(ControlBuilderTest, AFormWithoutControlsShowsNoTab)
{
    build({});
    EXPECT_TRUE(window->formControls().sites().isEmpty());
    EXPECT_EQ(window->NextButtonIndex(), 1);
    EXPECT_EQ(shownTabs(), std::vector<bool>(frmReader::TabCount, false));
}

} // namespace
