/*
 * Tests the site layer that wraps each form control. The fixture's ControlSites collection creates
 * controls through a ControlFactory backed by an in-memory registry, and parents them to a
 * top-level window that also holds a spare page widget. The tests read and write extender
 * properties such as Left, Width, Container and Tag by name through getProperty and setProperty.
 * They check that positions kept in twips match the widget's pixel geometry, that names are found
 * regardless of letter case, and that captions start from names. They also check that ControlArray
 * elements copy element zero.
 */
#include "ControlSite.h"
#include "ControlArray.h"
#include "ControlFactory.h"
#include "ControlSites.h"
#include "LateBinding.h"
#include "MemoryRegistry.h"
#include "Twips.h"
#include "VBLabel.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::ControlSite;
using platform::getProperty;
using platform::setProperty;

namespace {

// Members are built in declaration order: factory takes registry and sites takes factory, so
// reordering these fields would hand a reference to an object not yet constructed.
class ControlSites : public ::testing::Test {
protected:
    MemoryRegistry registry;
    platform::ControlFactory factory{registry};
    platform::ControlSites sites{factory};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // page is owned by window through Qt parenting, so it is deleted with window and needs no
    // smart pointer.
    QWidget *page = new QWidget(window.get());

    // Returns the new site, or nullptr after recording a non-fatal failure that carries the add
    // result's message; callers still ASSERT on the pointer before using it.
    ControlSite *add(const QString &progId, const QString &name)
    {
        const auto added = sites.add(progId, name, window.get());
        ControlSite *site = added.value();
        EXPECT_NE(site, nullptr) << added.message().toStdString();
        return site;
    }
};

// Compares against the widget's own logical DPI on each axis, so the check holds on any screen;
// pixelsToTwips gives a double, hence the floating comparison.
TEST(Twips, FourteenFortyTwipsAreOneLogicalInch)
{
    QWidget widget;
    EXPECT_EQ(platform::twipsToPixels(1440, Qt::Horizontal, &widget), widget.logicalDpiX());
    EXPECT_EQ(platform::twipsToPixels(1440, Qt::Vertical, &widget), widget.logicalDpiY());
    EXPECT_DOUBLE_EQ(platform::pixelsToTwips(widget.logicalDpiX(), Qt::Horizontal, &widget), 1440.0);
}

TEST_F(ControlSites, ExtenderPositionRoundTripsInTwipsFromText)
{
    ControlSite *site = add(QStringLiteral("VB.TextBox"), QStringLiteral("Name"));
    ASSERT_NE(site, nullptr);
    // The reader passes the form file's texts; 1000 twips is no whole number of pixels.
    const struct {
        const char *name;
        const char *text;
        double twips;
    } cases[] = {{"Left", "1000", 1000}, {"Top", "375.5", 375.5}, {"Width", "2895", 2895}, {"Height", "285", 285}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setProperty(site, QString::fromLatin1(c.name), QString::fromLatin1(c.text)));
        EXPECT_DOUBLE_EQ(getProperty(site, QString::fromLatin1(c.name)).toDouble(), c.twips);
    }
    // The expected geometry converts each twips value on its own axis: Left and Width
    // horizontally, Top and Height vertically.
    const QWidget *box = site->object();
    EXPECT_EQ(
        box->geometry(),
        QRect(platform::twipsToPixels(1000, Qt::Horizontal, box), platform::twipsToPixels(375.5, Qt::Vertical, box),
              platform::twipsToPixels(2895, Qt::Horizontal, box), platform::twipsToPixels(285, Qt::Vertical, box)));

    // What does not convert, and a negative size, leave the value as it was.
    for (const auto &bad : {QVariant(QStringLiteral("12a")), QVariant(QStringLiteral("")), QVariant(-15)}) {
        EXPECT_FALSE(setProperty(site, QStringLiteral("Width"), bad));
        // Each rejected write is checked against 2895, the last accepted width, so one bad value
        // cannot hide another.
        EXPECT_DOUBLE_EQ(site->width(), 2895);
    }

    // A control that sizes itself reads back its new size.
    site->object()->resize(30, 20);
    // After a direct resize to 30 pixels, width() derives its twips from the widget instead of
    // returning the stored 2895.
    EXPECT_DOUBLE_EQ(site->width(), platform::pixelsToTwips(30, Qt::Horizontal, box));
}

// Visible and Left are set before the move because Qt hides a widget when it changes parent, so
// the site has to restore both.
TEST_F(ControlSites, ContainerMovesTheControlAndKeepsItsPlaceAndVisibility)
{
    ControlSite *site = add(QStringLiteral("VB.Label"), QStringLiteral("Title"));
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(getProperty(site, QStringLiteral("Visible")).toBool()) << "created controls start hidden";
    // -1 is the integer form of True, so Visible accepts it as well as a bool.
    ASSERT_TRUE(setProperty(site, QStringLiteral("Visible"), -1));
    site->setLeft(300);

    ASSERT_TRUE(setProperty(site, QStringLiteral("Container"), QVariant::fromValue(page)));
    EXPECT_EQ(site->object()->parentWidget(), page);
    EXPECT_EQ(getProperty(site, QStringLiteral("Container")).value<QWidget *>(), page);
    EXPECT_TRUE(site->isVisible());
    EXPECT_DOUBLE_EQ(site->left(), 300);

    // Another site may be a container too; a control can never contain itself.
    ControlSite *frame = add(QStringLiteral("VB.Label"), QStringLiteral("Frame"));
    // The frame's site is passed as a QObject pointer, and container() then reports the frame's
    // widget, not the site.
    EXPECT_TRUE(setProperty(site, QStringLiteral("Container"), QVariant::fromValue<QObject *>(frame)));
    EXPECT_EQ(site->container(), frame->object());
    // site now sits inside frame, so putting frame inside site would form a cycle; both this and
    // self-containment return false.
    EXPECT_FALSE(frame->setContainer(site->object()));
    EXPECT_FALSE(site->setContainer(site->object()));
    // A null container is refused, and the check after it shows that frame remains the container.
    EXPECT_FALSE(setProperty(site, QStringLiteral("Container"), QVariant::fromValue<QWidget *>(nullptr)));
    EXPECT_EQ(site->container(), frame->object());
}

TEST_F(ControlSites, NamesReachOnlyTheFormsControlsAndTheirOwnProperties)
{
    // A plain child of the window, named like a control, shows that lookup goes only through the
    // site collection.
    QWidget windowWidget(window.get());
    windowWidget.setObjectName(QStringLiteral("cmdButton"));
    ControlSite *label = add(QStringLiteral("VB.Label"), QStringLiteral("Title"));
    ASSERT_NE(label, nullptr);

    // Lookup folds letter case, so TITLE finds the site added as Title.
    EXPECT_EQ(sites.find(QStringLiteral("TITLE")), label);
    EXPECT_EQ(sites.find(QStringLiteral("cmdButton")), nullptr) << "the window's own widgets are not form controls";
    // A second control named title clashes with Title once case is folded, and an unregistered
    // prog id fails; neither leaves a site behind, as the count of 1 shows.
    EXPECT_EQ(sites.add(QStringLiteral("VB.TextBox"), QStringLiteral("title"), window.get()).value(), nullptr);
    EXPECT_EQ(sites.add(QStringLiteral("Not.Registered"), QStringLiteral("Other"), window.get()).value(), nullptr);
    EXPECT_EQ(sites.sites().size(), 1);

    // A form control may share a name with a widget of the window and stays apart from it.
    ControlSite *named = add(QStringLiteral("VB.TextBox"), QStringLiteral("cmdButton"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(sites.find(QStringLiteral("cmdButton")), named);
    EXPECT_NE(sites.find(QStringLiteral("cmdButton"))->object(), &windowWidget);

    ASSERT_TRUE(setProperty(label, QStringLiteral("Caption"), QStringLiteral("Report")));
    EXPECT_EQ(getProperty(label, QStringLiteral("Caption")).toString(), QStringLiteral("Report"));
    // The Object. prefix reaches the control's own property, which here holds the same Caption.
    EXPECT_EQ(getProperty(label, QStringLiteral("Object.Caption")).toString(), QStringLiteral("Report"));
    EXPECT_EQ(getProperty(label, QStringLiteral("Name")).toString(), QStringLiteral("Title"));
    // Name is fixed once the site exists and cannot be written.
    EXPECT_FALSE(setProperty(label, QStringLiteral("Name"), QStringLiteral("Other")));
    EXPECT_FALSE(getProperty(label, QStringLiteral("Text")).isValid());
    // A label has no KTPTag, so the Object. path returns an invalid variant and creates nothing.
    EXPECT_FALSE(getProperty(label, QStringLiteral("Object.KTPTag")).isValid());

    // Tag goes to the control's own Tag, so both ways of reading it agree.
    ASSERT_TRUE(setProperty(label, QStringLiteral("Tag"), QStringLiteral("tagged")));
    EXPECT_EQ(getProperty(label, QStringLiteral("Object.Tag")).toString(), QStringLiteral("tagged"));

    // A destroyed control is no longer found, and its name is free for a new one.
    delete named->object();
    EXPECT_EQ(sites.find(QStringLiteral("cmdButton")), nullptr);
    ControlSite *again = add(QStringLiteral("VB.Label"), QStringLiteral("CMDBUTTON"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sites.find(QStringLiteral("cmdbutton")), again);

    // Letter case beyond ASCII folds too.
    ControlSite *accented = add(QStringLiteral("VB.TextBox"), QStringLiteral("\u00C9t\u00E9"));
    ASSERT_NE(accented, nullptr);
    EXPECT_EQ(sites.find(QStringLiteral("\u00E9T\u00C9")), accented);
}

TEST_F(ControlSites, ControlsWithACaptionBesideThemStartWithTheirNameAsIt)
{
    // caption is the Caption expected at creation: the control's name for controls that show a
    // caption beside them, empty for a label, and none for a text box. The lower-case prog id
    // checks that the same rule holds after case folding.
    const struct {
        const char *progId;
        const char *caption; // nullptr: the control has no Caption
    } cases[] = {
        {"VB.CheckBox", "Urgent"},
        {"VB.OptionButton", "Urgent"},
        {"VB.RadioButton", "Urgent"},
        {"VB.CommandButton", "Urgent"},
        {"VB.Frame", "Urgent"},
        {"vb.checkbox", "Urgent"},
        {"VB.Label", ""},
        {"VB.TextBox", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.progId);
        // Each case gets its own ControlSites so that every control can be named Urgent without a
        // clash.
        platform::ControlSites own(factory);
        ControlSite *site = own.add(QString::fromLatin1(c.progId), QStringLiteral("Urgent"), window.get()).value();
        ASSERT_NE(site, nullptr);
        const QVariant caption = getProperty(site, QStringLiteral("Caption"));
        // Whether Caption is valid must match whether one is expected, so a text box must not gain
        // one.
        ASSERT_EQ(caption.isValid(), c.caption != nullptr);
        if (c.caption) {
            EXPECT_EQ(caption.toString(), QString::fromLatin1(c.caption));
        }
        // A text box takes no text from its name: it would become the field's value.
        if (const QVariant text = getProperty(site, QStringLiteral("Text")); text.isValid()) {
            EXPECT_EQ(text.toString(), QString());
        }
    }
    // The box shows its caption beside it.
    ControlSite *box = add(QStringLiteral("VB.CheckBox"), QStringLiteral("Repeat"));
    ASSERT_NE(box, nullptr);
    // The check box's visible button text is the caption taken from its name.
    EXPECT_EQ(qobject_cast<QAbstractButton *>(box->object())->text(), QStringLiteral("Repeat"));
}

TEST_F(ControlSites, ArrayElementCopiesElementZeroAndStartsHidden)
{
    ControlSite *first = add(QStringLiteral("VB.Label"), QStringLiteral("lblTab"));
    ASSERT_NE(first, nullptr);
    // Element zero gets a container, position, size, tag, caption, back style and visibility, so
    // element one can show each of them copied, except visibility.
    first->setContainer(page);
    first->setLeft(120);
    first->setTop(45);
    first->setWidth(1335);
    first->setHeight(255);
    first->setTag(QStringLiteral("template"));
    first->set(QStringLiteral("Caption"), QStringLiteral("Tab"));
    first->set(QStringLiteral("BackStyle"), 0);
    first->setVisible(true);

    // The array is built around element zero and makes new elements through factory.
    platform::ControlArray array(first, factory);
    const auto loaded = array.load(1);
    ControlSite *second = loaded.value();
    ASSERT_NE(second, nullptr) << loaded.message().toStdString();
    EXPECT_EQ(array.item(1), second);
    EXPECT_NE(second->object(), first->object());
    // Elements share the array's name and differ only by index.
    EXPECT_EQ(second->name(), QStringLiteral("lblTab"));
    EXPECT_EQ(second->container(), page);
    EXPECT_FALSE(second->isVisible());
    EXPECT_DOUBLE_EQ(second->left(), 120);
    EXPECT_DOUBLE_EQ(second->top(), 45);
    EXPECT_DOUBLE_EQ(second->width(), 1335);
    EXPECT_DOUBLE_EQ(second->height(), 255);
    EXPECT_EQ(second->tag(), QStringLiteral("template"));
    EXPECT_EQ(second->get(QStringLiteral("Caption")).toString(), QStringLiteral("Tab"));
    EXPECT_EQ(second->get(QStringLiteral("BackStyle")).toInt(), 0);

    // 1 is already loaded and 0 is element zero; -1 and 32768 are refused too, and each failure
    // carries a message.
    for (int index : {1, 0, -1, 32768}) {
        SCOPED_TRACE(index);
        const auto failed = array.load(index);
        EXPECT_EQ(failed.value(), nullptr);
        EXPECT_FALSE(failed.message().isEmpty());
    }
    EXPECT_EQ(array.item(1), second) << "a failed load leaves the element as it was";
    EXPECT_EQ(array.item(2), nullptr);

    // Arrays of a window's own controls make their elements themselves.
    QWidget ownFirst(page);
    // A site built directly around an existing widget of the window, not through sites.
    ControlSite ownSite(&ownFirst);
    // This array takes a function that makes a widget from a parent in place of a factory, and the
    // new element still lands in element zero's container.
    platform::ControlArray own(&ownSite, [](QWidget *parent) { return new QWidget(parent); });
    ASSERT_NE(own.load(3).value(), nullptr);
    EXPECT_EQ(own.item(3)->container(), page);
}

} // namespace
