/*
 * Tests the popup-menu component that finds an attached window's menu items by object name, with
 * array elements written as name(index). It sets their icons from an image list and sets their
 * menus' font. Attach and setImageList come before setItemIcon in every test. Icons already set
 * are given again to a window the component is attached to later. The last test checks the image
 * list itself: Count pictures of 16 by 16 pixels, each one different from the others.
 */
#include "ktPopMenu.h"
#include "MenuIcons.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A never-shown window with a form menu and an actions menu of three array elements.
class MenuWindow : public QWidget {
public:
    // Builds the menus without showing the window. The three mnuAction actions share one object
    // name and differ only in their Index property, which is what the cases' names such as
    // mnuAction(2) have to be matched against.
    MenuWindow()
    {
        mnuFormLoaded = new QMenu(this);
        mnuFormLoaded->setObjectName(QStringLiteral("mnuFormLoaded"));
        mnuLoadHistory = add(mnuFormLoaded, "mnuLoadHistory", QStringLiteral("&Load Form History"));
        add(mnuFormLoaded, "mnuAddToFavs", QStringLiteral("&Add to Library Favorites"));
        mnuFormLoaded->addSeparator()->setObjectName(QStringLiteral("mnuSep"));
        add(mnuFormLoaded, "mnuFormDetails", QStringLiteral("Show Form &Details"));

        mnuActions = new QMenu(this);
        mnuActions->setObjectName(QStringLiteral("mnuActions"));
        for (int index = 0; index < 3; ++index) {
            QAction *item = add(mnuActions, "mnuAction", QStringLiteral("Action %1").arg(index));
            item->setProperty("Index", index);
            mnuAction.append(item);
        }
    }

    // Gives a new action the object name that the cases below use for lookup.
    QAction *add(QMenu *menu, const char *name, const QString &caption)
    {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        return item;
    }

    QMenu *mnuFormLoaded;
    QMenu *mnuActions;
    QAction *mnuLoadHistory;
    QList<QAction *> mnuAction;
};

// Both helpers convert to one premultiplied format, so images compare by their pixels and not by
// how they are stored.
QImage iconImage(const QAction *item)
{
    return item->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage menuIconImage(int number)
{
    return MenuIcons::icon(number).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(ktPopMenu, GivesItemsTheirIconsByMenuName)
{
    MenuWindow frmMenu;
    ktPopMenu cPopMenu;
    cPopMenu.Attach(&frmMenu);
    cPopMenu.setImageList(MenuIcons::imageList());

    struct Case {
        const char *name;
        int icon;
        bool taken;
    };
    // Each row sets one item's icon and then reads it back; a rejected set returns false and reads
    // back -1. Index 3 is past the three elements, a bare array name lacks its index, and an index
    // on a plain item is refused. MenuIcons::Count is one past the last picture.
    const Case cases[] = {
        {"mnuLoadHistory", MenuIcons::History, true},
        {"mnuFormDetails", MenuIcons::Details, true},
        {"mnuAction(0)", MenuIcons::WordAction, true},
        {"mnuAction(2)", MenuIcons::DatabaseAction, true},
        {"mnuAction(3)", MenuIcons::CustomAction, false}, // no such element
        {"mnuAction", MenuIcons::CustomAction, false}, // an array needs its index
        {"mnuLoadHistory(0)", MenuIcons::CustomAction, false},
        {"mnuNothing", MenuIcons::CustomAction, false},
        {"mnuAddToFavs", MenuIcons::Count, false}, // not in the image list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cPopMenu.setItemIcon(QLatin1String(c.name), c.icon), c.taken);
        EXPECT_EQ(cPopMenu.ItemIcon(QLatin1String(c.name)), c.taken ? c.icon : -1);
    }
    EXPECT_EQ(iconImage(frmMenu.mnuLoadHistory), menuIconImage(MenuIcons::History));
    EXPECT_EQ(iconImage(frmMenu.mnuAction[0]), menuIconImage(MenuIcons::WordAction));
    // mnuAction(1) was never set, so its icon stays empty while its neighbours got theirs.
    EXPECT_TRUE(frmMenu.mnuAction[1]->icon().isNull());
    EXPECT_EQ(iconImage(frmMenu.mnuAction[2]), menuIconImage(MenuIcons::DatabaseAction));
    EXPECT_TRUE(cPopMenu.findItem(QStringLiteral("mnuAddToFavs"))->icon().isNull());

    // A component attached to another window gives that window's items what was set.
    MenuWindow other;
    // Re-attaching without setting anything again still gives the new window's element 2 the icon
    // set earlier.
    cPopMenu.Attach(&other);
    EXPECT_EQ(iconImage(other.mnuAction[2]), menuIconImage(MenuIcons::DatabaseAction));
}

TEST(ktPopMenu, SetsTheFontOfTheAttachedMenusOnlyWhenAsked)
{
    MenuWindow frmMenu;
    const QFont before = frmMenu.mnuActions->font();
    ktPopMenu cPopMenu;
    cPopMenu.Attach(&frmMenu);
    // Attaching alone leaves the menu font as it was; only setFont changes it.
    EXPECT_EQ(frmMenu.mnuActions->font(), before);

    QFont font = cPopMenu.Font();
    font.setFamily(QStringLiteral("Verdana"));
    cPopMenu.setFont(font);
    EXPECT_EQ(frmMenu.mnuActions->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(frmMenu.mnuFormLoaded->font().family(), QStringLiteral("Verdana"));
    // The font is also readable by name, as late-bound callers read it.
    EXPECT_EQ(cPopMenu.property("Font").value<QFont>().family(), QStringLiteral("Verdana"));
}

TEST(ktPopMenu, ChoosingAnItemRaisesItsClick)
{
    MenuWindow frmMenu;
    ktPopMenu cPopMenu;
    cPopMenu.Attach(&frmMenu);
    cPopMenu.setImageList(MenuIcons::imageList());
    // An icon on the chosen item must not change what clicking that item raises.
    ASSERT_TRUE(cPopMenu.setItemIcon(QStringLiteral("mnuAction(1)"), MenuIcons::RtfAction));

    QSignalSpy chosen(frmMenu.mnuAction[1], &QAction::triggered);
    QSignalSpy other(frmMenu.mnuAction[0], &QAction::triggered);
    // The menu has to be shown for real, so the click lands on the item's own geometry.
    frmMenu.mnuActions->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMenu.mnuActions));
    QTest::mouseClick(frmMenu.mnuActions, Qt::LeftButton, {},
                      frmMenu.mnuActions->actionGeometry(frmMenu.mnuAction[1]).center());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(other.count(), 0);
    // The menu closes after a choice.
    EXPECT_FALSE(frmMenu.mnuActions->isVisible());
}

TEST(MenuIcons, AreEightDistinctPictures)
{
    const QList<QPixmap> images = MenuIcons::imageList();
    ASSERT_EQ(images.size(), MenuIcons::Count);
    for (int i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].size(), QSize(16, 16));
        const QImage image = images[i].toImage();
        // Counts pixels with any alpha, so a nearly blank picture fails: more than 40 of the 256
        // pixels must be painted.
        int painted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(painted, 40);
        // Each picture is compared with every earlier one, so any two equal pictures fail.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(image, images[j].toImage()) << j;
    }
    // Numbers outside 0..Count-1 give a null icon.
    EXPECT_TRUE(MenuIcons::icon(-1).isNull());
    EXPECT_TRUE(MenuIcons::icon(MenuIcons::Count).isNull());
}
