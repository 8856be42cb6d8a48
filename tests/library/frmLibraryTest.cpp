// The library window: the details panel and its action button, the hover looks and the tip
// line, the library menu, the caption buttons.
#include "EventLabel.h"
#include "FormAction.h"
#include "Glintel.h"
#include "LibraryFixture.h"
#include "LocalFormsServer.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Stackwell;

namespace {

// Table test of the pure choice function behind the action button, with no window involved.
TEST(FormAction, ChoiceByLibraryCostAndSignOn)
{
    struct Case {
        bool online;
        const char *cost;
        bool signedOn;
        FormAction action;
        bool showsCost;
    };
    // Local forms run at any cost and never show it. Online, the cost is always shown: FREE
    // downloads whether or not the user is signed on, Coming Soon offers no action, and anything
    // else needs a sign-on. Lower-case "free" and an empty cost count as priced, so the match on
    // FREE is exact.
    const Case cases[] = {
        {false, "FREE", false, FormAction::RunForm, false}, {false, "Coming Soon", false, FormAction::RunForm, false},
        {false, "9.99", true, FormAction::RunForm, false},  {true, "FREE", false, FormAction::Download, true},
        {true, "FREE", true, FormAction::Download, true},   {true, "Coming Soon", true, FormAction::None, true},
        {true, "9.99", true, FormAction::Download, true},   {true, "9.99", false, FormAction::SignIn, true},
        {true, "free", false, FormAction::SignIn, true},    {true, "", false, FormAction::SignIn, true},
    };
    for (const Case &c : cases) {
        // Each failure is tagged with its case's inputs, since the loop reuses the same lines.
        SCOPED_TRACE(testing::Message() << c.online << " " << c.cost << " " << c.signedOn);
        const FormActionChoice choice = chooseFormAction(c.online, QString::fromUtf8(c.cost), c.signedOn);
        EXPECT_EQ(choice.action, c.action);
        EXPECT_EQ(choice.showsCost, c.showsCost);
    }
    EXPECT_EQ(formActionCaption(FormAction::RunForm), QStringLiteral("Run Form"));
    EXPECT_EQ(formActionCaption(FormAction::Download), QStringLiteral("Download"));
    EXPECT_EQ(formActionCaption(FormAction::SignIn), QStringLiteral("Sign In"));
}

// The Free entry's description holds escaped markup, so after parsing it is literally "<b>Bold</b>
// claims". All three forms sit in Shop, each with a different LocalLibName.
const QByteArray kCatalogue = R"(<LocalLibrary><Forms>
<Form><Name>Free</Name><Library>Shop</Library><Description>&lt;b&gt;Bold&lt;/b&gt; claims</Description>
<Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><License>free.txt</License><Version>1.0</Version><LocalLibName>Shop Forms</LocalLibName></Form>
<Form><Name>Priced</Name><Library>Shop</Library><Description>Costs</Description><Publisher>P</Publisher><Cost>9.99</Cost><LocalLibName>Priced Forms</LocalLibName></Form>
<Form><Name>Soon</Name><Library>Shop</Library><Description>Later</Description><Publisher>P</Publisher><Cost>Coming Soon</Cost><LocalLibName>Soon Forms</LocalLibName></Form>
</Forms></LocalLibrary>)";

class frmLibraryTest : public ::testing::Test, protected LibraryFixture {
protected:
    // Selecting through the tree's current index drives the details panel, as a user's click
    // would. The ASSERT in this helper returns only from the helper.
    void select(const char *name)
    {
        const LibraryNode *node = window.treeModel().findForm(QString::fromUtf8(name), QStringLiteral("Shop"));
        ASSERT_TRUE(node);
        window.trvLibrary()->setCurrentIndex(window.treeModel().indexOf(node));
    }
    QString text(const char *name) const { return window.findChild<QLabel *>(QString::fromUtf8(name))->text(); }
    // isHidden rather than isVisible, so the check works even when the window itself was never
    // shown.
    bool shown(const char *name) const { return !window.findChild<QWidget *>(QString::fromUtf8(name))->isHidden(); }
    // A button counts as lit when its hover (imgOver) layer is visible.
    bool lit(Glintel::GlintCtl *button) const { return button->isLayerVisible(GlintCtl::Layer::imgOver); }
    template <typename Widget>
    void moveOver(Widget *widget)
    {
        // A synthetic move at local point (2,2), with its global position mapped from the widget.
        // sendEvent delivers it at once, so the hover handlers have run before the next check.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    frmLibrary window{services};
};

TEST_F(frmLibraryTest, DetailsPanelFollowsTheSelectedNode)
{
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), kCatalogue);
    ASSERT_TRUE(server.start());
    setServer(server.baseAddress());
    window.LoadOnline();
    ASSERT_TRUE(window.showsOnlineLibrary());

    // With nothing selected, the labels show the hint texts, the tip picture is up, and there is
    // no action button.
    EXPECT_EQ(text("lblDescLBL"), QString::fromLatin1(frmLibrary::HintText));
    EXPECT_EQ(text("lblPubLBL"), QString::fromLatin1(frmLibrary::HelpHintText));
    EXPECT_TRUE(shown("imgTip"));
    EXPECT_FALSE(shown("cmbAction"));

    select("Free");
    EXPECT_EQ(text("lblDescLBL"), QStringLiteral("Description:"));
    // Catalogue text is shown as it stands, never as markup.
    EXPECT_EQ(text("lblDescription"), QStringLiteral("<b>Bold</b> claims"));
    // Plain text format is what keeps the decoded tags from being rendered.
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblDescription"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(text("lblPublisher"), QStringLiteral("Tessaly Press"));
    EXPECT_EQ(text("lblCost"), QStringLiteral("FREE"));
    EXPECT_TRUE(shown("lblCost") && shown("lblCostDisplay") && shown("cmbAction"));
    EXPECT_FALSE(shown("imgTip"));
    // The caption of the action button is the text of lblSignIn. FREE online gives Download, as in
    // the table test.
    EXPECT_EQ(text("lblSignIn"), QStringLiteral("Download"));
    ASSERT_TRUE(window.selectedForm());
    EXPECT_EQ(window.selectedForm()->entry.license, QStringLiteral("free.txt"));
    // The category's LibName is the last one met under Shop in catalogue order, Soon Forms, not
    // the selected form's own Shop Forms.
    EXPECT_EQ(window.selectedForm()->categoryLibName, QStringLiteral("Soon Forms")) << "the last entry through Shop";

    select("Priced");
    EXPECT_EQ(text("lblSignIn"), QStringLiteral("Sign In"));
    // Signing on does not repaint the current panel. Selecting Free and then Priced makes Priced a
    // new current item, so the panel is worked out again with the sign-on.
    window.recordSignOn(QStringLiteral("ann@example.com"), 7);
    select("Free");
    select("Priced");
    EXPECT_EQ(text("lblSignIn"), QStringLiteral("Download"));

    select("Soon");
    // Coming Soon gives no action, so the button hides, but its label keeps the previous caption
    // and the cost stays visible.
    EXPECT_FALSE(shown("cmbAction"));
    EXPECT_EQ(text("lblSignIn"), QStringLiteral("Download")) << "the caption stays";
    EXPECT_EQ(text("lblCost"), QStringLiteral("Coming Soon"));
    EXPECT_TRUE(shown("lblCost"));

    // A category brings the hint back.
    window.trvLibrary()->setCurrentIndex(window.treeModel().indexOf(window.treeModel().findCategory({"Shop"})));
    // Selecting a category brings back the hint, clears the description, hides the cost and
    // action, and leaves selectedForm null.
    EXPECT_EQ(text("lblDescLBL"), QString::fromLatin1(frmLibrary::HintText));
    EXPECT_FALSE(shown("cmbAction") || shown("lblCost") || shown("lblCostDisplay"));
    EXPECT_TRUE(text("lblDescription").isEmpty());
    EXPECT_FALSE(window.selectedForm());
}

// An entry of many megabytes is shown cut, in the local library and the catalogue alike, and the
// user is told which entries.
TEST_F(frmLibraryTest, EntriesWithLongFieldsAreShownCutAndNamed)
{
    QByteArray catalogue = kCatalogue;
    // Replaces the Priced description with 8 MiB of 'c', that is 8 × 1024 × 1024 = 8,388,608
    // characters.
    catalogue.replace("<Description>Costs</Description>",
                      "<Description>" + QByteArray(8 * 1024 * 1024, 'c') + "</Description>");
    ASSERT_TRUE(writeFile(libraryPath(), catalogue));
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), catalogue);
    ASSERT_TRUE(server.start());
    setServer(server.baseAddress());
    const QString told = QStringLiteral("Tessaly Stackwell: ") + QString::fromLatin1(frmLibrary::CutEntriesText)
        + QStringLiteral("\nEntry 2, \"Priced\": Description cut to 4096 characters.");

    // One window loads the local file first and then the same bytes from the server. Clearing the
    // messages each pass means each load must tell the user exactly once.
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "local");
        prompts.messages.clear();
        if (online)
            window.LoadOnline();
        else
            window.LoadLocal();

        EXPECT_EQ(prompts.messages, QStringList{told});
        select("Priced");
        EXPECT_EQ(text("lblDescription"), QString(kMaxLibraryFieldLength, u'c'));
    }
}

TEST_F(frmLibraryTest, LocalFormsRunWhateverTheirCost)
{
    ASSERT_TRUE(writeFile(libraryPath(), kCatalogue));
    window.LoadLocal();

    // Free, Priced and Soon alike show Run Form with no cost in the local library, including
    // Coming Soon, which hides the button online.
    for (const char *name : {"Free", "Priced", "Soon"}) {
        SCOPED_TRACE(name);
        select(name);
        EXPECT_TRUE(shown("cmbAction"));
        EXPECT_EQ(text("lblSignIn"), QStringLiteral("Run Form"));
        EXPECT_FALSE(shown("lblCost") || shown("lblCostDisplay"));
    }
}

TEST_F(frmLibraryTest, HoverLooksAndTheTipLine)
{
    window.show();
    // Hovering lights the button and puts its tip text on the tip line.
    moveOver(window.cmdToolBar(1));
    EXPECT_TRUE(lit(window.cmdToolBar(1)));
    EXPECT_EQ(text("lblToolTip"), QStringLiteral("Create a shortcut"));
    EXPECT_TRUE(shown("lblToolTip") && shown("imgToolTip"));

    // From one toolbar button to the next: only the new one lit.
    moveOver(window.cmdToolBar(2));
    EXPECT_FALSE(lit(window.cmdToolBar(1)));
    EXPECT_TRUE(lit(window.cmdToolBar(2)));
    EXPECT_EQ(text("lblToolTip"), QStringLiteral("Delete form or group"));

    // Onto the tree: every toolbar button at rest, the tip line hidden until signed on.
    moveOver(window.trvLibrary()->viewport());
    // No toolbar button may stay lit once the pointer leaves them all.
    for (int i = 0; i < frmLibrary::ToolBarCount; ++i)
        EXPECT_FALSE(lit(window.cmdToolBar(i))) << i;
    EXPECT_FALSE(shown("lblToolTip") || shown("imgToolTip"));

    // Once the user is signed on, the tip line over the tree shows the user's name instead of
    // hiding.
    window.recordSignOn(QStringLiteral("ann@example.com"), 7);
    moveOver(window.cmdToolBar(0));
    moveOver(window.trvLibrary()->viewport());
    EXPECT_FALSE(lit(window.cmdToolBar(0)));
    EXPECT_EQ(text("lblToolTip"), QStringLiteral("ann@example.com"));
    EXPECT_TRUE(shown("lblToolTip") && shown("imgToolTip"));

    // The library button and the close picture go back to rest over the background.
    moveOver(window.obtLibrary());
    auto *btnClose = window.findChild<EventLabel *>(QStringLiteral("btnClose"));
    const QImage rest = btnClose->pixmap().toImage();
    moveOver(btnClose);
    EXPECT_NE(btnClose->pixmap().toImage(), rest);
    // Moving over the background resets both the library button and the close picture.
    moveOver(window.findChild<EventLabel *>(QStringLiteral("imgBackground")));
    EXPECT_FALSE(lit(window.obtLibrary()));
    EXPECT_EQ(btnClose->pixmap().toImage(), rest);
}

TEST_F(frmLibraryTest, CaptionArrowAndButtonOpenTheSameLibraryMenu)
{
    window.show();
    const char *ways[] = {"obtLibrary", "lblCurrentLibrary", "imgCurrentFormDrop"};
    for (const char *way : ways) {
        SCOPED_TRACE(way);
        const int before = prompts.networkNotices;
        QStringList items;
        // The timer must run while the click is still being handled, since items is checked right
        // after mouseClick returns. If no popup is active, items stays empty and the check fails.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                items << action->objectName() + u'=' + action->text();
            // Triggers the second item, Network, which the fixture counts as a network notice.
            menu->actions().at(1)->trigger();
            menu->close();
        });
        QTest::mouseClick(window.findChild<QWidget *>(QString::fromUtf8(way)), Qt::LeftButton);
        // Each of the three ways lists the same three items, by object name and mnemonic text, in
        // the same order.
        EXPECT_EQ(
            items,
            (QStringList{QStringLiteral("mnuLocal=&Local Stackwell"), QStringLiteral("mnuNetwork=&Network Stackwell"),
                         QStringLiteral("mnuOnline=&Online Stackwell")}));
        EXPECT_EQ(prompts.networkNotices, before + 1);
    }
}

TEST_F(frmLibraryTest, CaptionFitsTheLibraryButtonAndTheLogoChecksOnlyTheLocalLibrary)
{
    ASSERT_TRUE(writeFile(libraryPath(), kCatalogue)); // the library Shop, version 1.0, is installed
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), kCatalogue);
    ASSERT_TRUE(server.start());
    setServer(server.baseAddress());
    auto *caption = window.findChild<QLabel *>(QStringLiteral("lblCurrentLibrary"));
    auto *arrow = window.findChild<QLabel *>(QStringLiteral("imgCurrentFormDrop"));
    const int localWidth = window.obtLibrary()->width();

    window.LoadOnline();
    EXPECT_EQ(caption->text(), QStringLiteral("Online Stackwell"));
    EXPECT_GT(window.obtLibrary()->width(), localWidth);
    // The arrow starts at or after the caption's right edge and ends inside the library button, so
    // the longer online caption pushed it out.
    EXPECT_GE(arrow->x(), caption->geometry().right());
    EXPECT_LE(arrow->geometry().right(), window.obtLibrary()->width());

    // The logo's update check runs only over the local library: online it fetches nothing.
    const qsizetype requests = server.requests().size();
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("Image7")), Qt::LeftButton);
    EXPECT_EQ(server.requests().size(), requests);
    EXPECT_TRUE(window.showsOnlineLibrary());

    window.LoadLocal();
    EXPECT_EQ(caption->text(), QStringLiteral("Local Stackwell"));
    EXPECT_EQ(window.obtLibrary()->width(), localWidth);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("Image7")), Qt::LeftButton);
    // Over the local library, the logo click fetches the forms update list.
    EXPECT_EQ(server.requests().constLast(), QStringLiteral("GET /forms/FormUpdates.xml"));
}

TEST_F(frmLibraryTest, CloseEndsTheProgramAndMinimiseHidesTheWindow)
{
    window.show();
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnMin")), Qt::LeftButton);
    EXPECT_TRUE(window.isMinimized());
    // The fixture's exits counter stays at zero on minimise and goes to 1 only when Close is
    // clicked.
    EXPECT_EQ(exits, 0);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnClose")), Qt::LeftButton);
    EXPECT_EQ(exits, 1);
}

} // namespace
