/*
 * Checks which layers each image-button variant shows after mouse, focus, key and by-name calls,
 * and how many Click signals follow. Each case loads ShowBorder and NeverBorder from a bag and
 * replays its steps on a fresh control. It then compares looks(), the shown layers as a
 * space-joined string, with the expected string for each variant. Further tests cover which layer
 * takes a press, MouseMove's twip coordinates relative to the layer under the pointer, the order
 * of focus signals, layer boxes after a resize, and the colours drawn.
 */
#include "GlintTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

using namespace glinttest;

namespace {

using Steps = std::function<void(QWidget *)>;

// Host calls go by name, as hosts make them.
void invoke(QWidget *w, const char *method)
{
    // An ASSERT inside a void helper returns only from the helper, so the case carries on after a
    // failed call.
    ASSERT_TRUE(QMetaObject::invokeMethod(w, method)) << method;
}

void invokeMouse(QWidget *w, const char *method, short button)
{
    // Only the button varies; the other three arguments are zero.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(w, method, Q_ARG(short, button), Q_ARG(short, 0), Q_ARG(float, 0), Q_ARG(float, 0)))
        << method;
}

void hover(QWidget *w)
{
    // A move with no button held, at the centre.
    move(w, centre(w));
}

void clickInside(QWidget *w)
{
    // Press and release both fall at the centre, so whichever layer is there sees a whole click.
    press(w, centre(w));
    release(w, centre(w));
}

void setShowBorder(QWidget *w, bool value)
{
    ASSERT_TRUE(w->setProperty("ShowBorder", value));
}

// glintel and pellucid are the expected looks for each variant; clicks is expected to be the same
// for both.
struct LooksCase {
    const char *name;
    bool showBorder; // as loaded from the bag
    bool neverBorder;
    Steps steps;
    const char *glintel;
    const char *pellucid;
    int clicks;
};

template <class Ctl>
std::pair<QString, int> run(const LooksCase &c)
{
    Ctl ctl;
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("ShowBorder"), c.showBorder, false);
    bag.WriteProperty(QStringLiteral("NeverBorder"), c.neverBorder, false);
    // The bag is read before the steps run, so the border state the cases call the load's mark is
    // set before any ShowBorder put.
    ctl.ReadProperties(bag);
    int clicks = 0;
    // Clicks are counted through the Click signal, apart from the looks.
    QObject::connect(&ctl, &Ctl::Click, [&clicks] { ++clicks; });
    c.steps(&ctl);
    return {looks(ctl), clicks};
}

// Glintel's icon with all four strips, which Pellucid never shows because it has no Bottom strip.
const char *const kGStrips = "Icon Bottom Left Top Right";

} // namespace

TEST(GlintCtlLooks, LayersAfterEventsAndCallsInBothVariants)
{
    const Steps nothing = [](QWidget *) {};
    // Builds steps that press at the centre and release at a point computed from the widget's
    // size, so the edge points fit any size.
    const auto pressReleaseAt = [](auto where) {
        return Steps([where](QWidget *w) {
            press(w, centre(w));
            release(w, where(w));
        });
    };
    // Rows come in three groups: loaded without a border, loaded with ShowBorder, and loaded with
    // NeverBorder. To read a row, take "move, press, release inside": the hover shows the strips
    // and Over, the press shows Click, and the release inside leaves only Icon and counts one
    // Click.
    const LooksCase cases[] = {
        {"loaded", false, false, nothing, "Icon Back", "Icon Back", 0},
        {"pointer moves in", false, false, hover, "Icon Bottom Left Top Right Over", "Icon Left Top Right Over", 0},
        {"left press without a move", false, false, [](QWidget *w) { press(w, centre(w)); },
         "Icon Bottom Left Top Right Click Back", "Icon Left Top Right Click Back", 0},
        {"move, then left press", false, false,
         [](QWidget *w) {
             hover(w);
             press(w, centre(w));
         },
         "Icon Bottom Left Top Right Click", "Icon Left Top Right Click", 0},
        {"move with the left button held", false, false, [](QWidget *w) { move(w, centre(w), Qt::LeftButton); },
         "Icon Bottom Left Top Right Click", "Icon Left Top Right Click", 0},
        {"right press and release", false, false,
         [](QWidget *w) {
             // A right press and release shows the strips and background but no Click face, and
             // raises no Click.
             press(w, centre(w), Qt::RightButton);
             release(w, centre(w), Qt::RightButton);
         },
         "Icon Bottom Left Top Right Back", "Icon Left Top Right Back", 0},
        {"move, press, release inside", false, false,
         [](QWidget *w) {
             hover(w);
             clickInside(w);
         },
         "Icon", "Icon", 1},
        {"release on the left edge", false, false,
         pressReleaseAt([](QWidget *w) { return QPoint(0, w->height() / 2); }), "Icon Bottom Left Top Right Click Back",
         "Icon Left Top Right Click Back", 0},
        {"release on the top edge", false, false, pressReleaseAt([](QWidget *w) { return QPoint(w->width() / 2, 0); }),
         "Icon Bottom Left Top Right Click Back", "Icon Left Top Right Click Back", 0},
        {"release on the right edge", false, false,
         pressReleaseAt([](QWidget *w) { return QPoint(w->width(), w->height() / 2); }),
         "Icon Bottom Left Top Right Click Back", "Icon Left Top Right Click Back", 0},
        {"release on the bottom edge", false, false,
         pressReleaseAt([](QWidget *w) { return QPoint(w->width() / 2, w->height()); }),
         "Icon Bottom Left Top Right Click Back", "Icon Left Top Right Click Back", 0},
        {"click, then ClearButton", false, false,
         [](QWidget *w) {
             hover(w);
             clickInside(w);
             // ClearButton after a click brings back the loaded look, but the Click already
             // counted stays counted.
             invoke(w, "ClearButton");
         },
         "Icon Back", "Icon Back", 1},
        {"focus in", false, false, [](QWidget *w) { focus(w, QEvent::FocusIn); },
         "Icon Bottom Left Top Right Over Back", "Icon Left Top Right Over Back", 0},
        {"focus in and out", false, false,
         [](QWidget *w) {
             focus(w, QEvent::FocusIn);
             // A plain focus out restores the loaded look.
             focus(w, QEvent::FocusOut);
         },
         "Icon Back", "Icon Back", 0},
        {"window deactivates", false, false,
         [](QWidget *w) {
             focus(w, QEvent::FocusIn);
             // A focus out caused by the window deactivating keeps the focused look.
             focus(w, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
         },
         "Icon Bottom Left Top Right Over Back", "Icon Left Top Right Over Back", 0},
        {"space down", false, false,
         [](QWidget *w) {
             focus(w, QEvent::FocusIn);
             // Space down shows the pressed face, as a left press does.
             key(w, QEvent::KeyPress, Qt::Key_Space);
         },
         "Icon Bottom Left Top Right Click Back", "Icon Left Top Right Click Back", 0},
        {"space down and up", false, false,
         [](QWidget *w) {
             focus(w, QEvent::FocusIn);
             key(w, QEvent::KeyPress, Qt::Key_Space);
             key(w, QEvent::KeyRelease, Qt::Key_Space);
         },
         "Icon Bottom Left Top Right Over Back", "Icon Left Top Right Over Back", 1},
        {"space held with auto-repeat", false, false,
         [](QWidget *w) {
             focus(w, QEvent::FocusIn);
             key(w, QEvent::KeyPress, Qt::Key_Space);
             for (int i = 0; i < 3; ++i) {
                 // Auto-repeated release and press pairs carry the repeat flag, and only the last
                 // real release counts, so holding Space gives one Click.
                 key(w, QEvent::KeyRelease, Qt::Key_Space, true);
                 key(w, QEvent::KeyPress, Qt::Key_Space, true);
             }
             key(w, QEvent::KeyRelease, Qt::Key_Space);
         },
         "Icon Bottom Left Top Right Over Back", "Icon Left Top Right Over Back", 1},
        {"Enter does nothing", false, false,
         [](QWidget *w) {
             focus(w, QEvent::FocusIn);
             // Return is not a button key here: no Click face and no Click.
             key(w, QEvent::KeyPress, Qt::Key_Return);
             key(w, QEvent::KeyRelease, Qt::Key_Return);
         },
         "Icon Bottom Left Top Right Over Back", "Icon Left Top Right Over Back", 0},
        {"EventRaiseMouseDown left", false, false, [](QWidget *w) { invokeMouse(w, "EventRaiseMouseDown", 1); },
         "Icon Bottom Left Top Right Click Back", "Icon Left Top Right Click Back", 0},
        {"EventRaiseMouseMove with zeros", false, false, [](QWidget *w) { invokeMouse(w, "EventRaiseMouseMove", 0); },
         "Icon Bottom Left Top Right Over", "Icon Left Top Right Over", 0},
        {"EventRaiseClick after a hover", false, false,
         [](QWidget *w) {
             hover(w);
             // EventRaiseClick after a hover ends as a real click does, with only Icon shown and
             // one Click.
             invoke(w, "EventRaiseClick");
         },
         "Icon", "Icon", 1},
        {"Refresh changes nothing", false, false,
         [](QWidget *w) {
             hover(w);
             // Refresh leaves the hover look as it was.
             invoke(w, "Refresh");
         },
         "Icon Bottom Left Top Right Over", "Icon Left Top Right Over", 0},
        {"paint", false, false, paint, "Icon Back", "Icon Back", 0},

        {"loaded with a border", true, false, nothing, "Icon Bottom Left Top Right Back", "Icon Left Top Right Back",
         0},
        {"bordered: click keeps the border", true, false,
         [](QWidget *w) {
             hover(w);
             // With a loaded border, a click keeps the strips in both variants.
             clickInside(w);
         },
         kGStrips, "Icon Left Top Right", 1},
        {"bordered: ClearButton keeps the border", true, false,
         [](QWidget *w) {
             hover(w);
             invoke(w, "ClearButton");
         },
         "Icon Bottom Left Top Right Back", "Icon Left Top Right Back", 0},
        {"bordered, ShowBorder set False: paint", true, false,
         [](QWidget *w) {
             // Putting ShowBorder false does not hide Glintel's loaded strips on paint, while
             // Pellucid's paint hides them.
             setShowBorder(w, false);
             paint(w);
         },
         "Icon Bottom Left Top Right Back", "Icon Back", 0},
        {"bordered, ShowBorder set False: click", true, false,
         [](QWidget *w) {
             setShowBorder(w, false);
             hover(w);
             // After the put, a click still shows Glintel's strips from the load, while Pellucid
             // shows only the icon.
             invoke(w, "EventRaiseClick");
         },
         kGStrips, "Icon", 1},

        {"ShowBorder set True changes no look", false, false, [](QWidget *w) { setShowBorder(w, true); }, "Icon Back",
         "Icon Back", 0},
        {"ShowBorder set True: paint", false, false,
         [](QWidget *w) {
             // Putting ShowBorder true shows nothing until a paint, which then draws the strips in
             // both variants.
             setShowBorder(w, true);
             paint(w);
         },
         "Icon Bottom Left Top Right Back", "Icon Left Top Right Back", 0},
        {"ShowBorder set True: click hides by the load's mark", false, false,
         [](QWidget *w) {
             setShowBorder(w, true);
             hover(w);
             // Glintel hides its strips after the click because the load had no border, while
             // Pellucid keeps them from the put.
             invoke(w, "EventRaiseClick");
         },
         "Icon", "Icon Left Top Right", 1},
        {"ShowBorder set True: ClearButton", false, false,
         [](QWidget *w) {
             setShowBorder(w, true);
             hover(w);
             // ClearButton after the hover leaves Glintel's strips with the background back, while
             // Pellucid returns to the loaded look.
             invoke(w, "ClearButton");
         },
         "Icon Bottom Left Top Right Back", "Icon Back", 0},

        // NeverBorder is Glintel's alone: Pellucid neither reads it nor tests it.
        {"NeverBorder, ShowBorder: loaded", true, true, nothing, "Icon Bottom Left Top Right Back",
         "Icon Left Top Right Back", 0},
        {"NeverBorder, ShowBorder: never hidden", true, true,
         [](QWidget *w) {
             hover(w);
             // With both NeverBorder and ShowBorder loaded, no click, clear, focus change or paint
             // hides the strips in either variant, and the click still counts.
             clickInside(w);
             invoke(w, "ClearButton");
             focus(w, QEvent::FocusIn);
             focus(w, QEvent::FocusOut);
             paint(w);
         },
         "Icon Bottom Left Top Right Back", "Icon Left Top Right Back", 1},
        {"NeverBorder only: loaded", false, true, nothing, "Icon Back", "Icon Back", 0},
        {"NeverBorder only: hover", false, true, hover, "Icon Over", "Icon Left Top Right Over", 0},
        {"NeverBorder only: focus", false, true, [](QWidget *w) { focus(w, QEvent::FocusIn); }, "Icon Over Back",
         "Icon Left Top Right Over Back", 0},
        {"NeverBorder only: press", false, true, [](QWidget *w) { press(w, centre(w)); }, "Icon Click Back",
         "Icon Left Top Right Click Back", 0},
        {"NeverBorder only: paint and clear", false, true,
         [](QWidget *w) {
             // With NeverBorder loaded alone, a ShowBorder put, a paint and ClearButton end at the
             // loaded look in both variants.
             setShowBorder(w, true);
             paint(w);
             invoke(w, "ClearButton");
         },
         "Icon Back", "Icon Back", 0},
    };
    // Every case runs once on a fresh control of each variant, so the two variants never share
    // state.
    for (const LooksCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto glintel = run<Glintel::GlintCtl>(c);
        EXPECT_EQ(glintel.first, QString::fromLatin1(c.glintel)) << "Glintel";
        EXPECT_EQ(glintel.second, c.clicks) << "Glintel";
        const auto pellucid = run<Pellucid::GlintCtl>(c);
        EXPECT_EQ(pellucid.first, QString::fromLatin1(c.pellucid)) << "Pellucid";
        EXPECT_EQ(pellucid.second, c.clicks) << "Pellucid";
    }
}

// Which layer takes the mouse where: one physical click makes at most one Click, whichever
// layer (or the control itself) takes it.
TEST(GlintCtlLooks, MouseRoutingAndClickCount)
{
    struct Case {
        const char *name;
        bool showBorder;
        Steps steps;
        int clicks;
    };
    // A point inside the icon layer, which starts at 75, 35 twips and is 240 twips wide. At 96
    // dpi, with 15 twips to a pixel, that is pixels 5 to 21 across and 2 to 18 down.
    const auto iconCentre = [](QWidget *) { return QPoint(13, 10); };
    const Case cases[] = {
        {"press and release inside", false, clickInside, 1},
        {"release outside", false,
         [](QWidget *w) {
             press(w, centre(w));
             // A release outside the control cancels the click.
             release(w, QPoint(-20, -20));
         },
         0},
        {"icon: release outside cancels", false,
         [&](QWidget *w) {
             press(w, iconCentre(w));
             release(w, QPoint(-20, -20));
         },
         0},
        {"icon: release on the edge cancels", false,
         [&](QWidget *w) {
             press(w, iconCentre(w));
             // A release on the edge cancels as one outside does, even though the point is within
             // the control.
             release(w, QPoint(0, w->height() / 2));
         },
         0},
        {"icon: release elsewhere on the button clicks", false,
         [&](QWidget *w) {
             press(w, iconCentre(w));
             // The icon's press followed by a release elsewhere on the button still counts, so the
             // click belongs to the button and not to the icon alone.
             release(w, centre(w));
         },
         1},
        {"icon: right button does not click", false,
         [&](QWidget *w) {
             press(w, iconCentre(w), Qt::RightButton);
             release(w, iconCentre(w), Qt::RightButton);
         },
         0},
        {"press on a shown strip does nothing", true,
         [](QWidget *w) {
             // With the border shown, the left strip takes the press and no Click follows, even
             // though the release is at the centre.
             press(w, QPoint(0, w->height() / 2));
             release(w, centre(w));
         },
         0},
        {"press where the strip is hidden reaches the face", false,
         [](QWidget *w) {
             // The same press with the border hidden reaches the face beneath it and clicks.
             press(w, QPoint(0, w->height() / 2));
             release(w, centre(w));
         },
         1},
        {"second click lands on the control itself", false,
         [](QWidget *w) {
             hover(w);
             clickInside(w); // faces and background now hidden
             // The second click finds no face or background and is taken by the control itself,
             // still as a single Click.
             clickInside(w);
         },
         2},
        {"double click", false,
         [](QWidget *w) {
             clickInside(w);
             // The double-click event and its release count as the second click, giving two Clicks
             // in all rather than three.
             mouse(w, QEvent::MouseButtonDblClick, centre(w), Qt::LeftButton, Qt::LeftButton);
             release(w, centre(w));
         },
         2},
        {"face hidden while pressed still takes its release", false,
         [](QWidget *w) {
             press(w, centre(w));
             move(w, centre(w) + QPoint(3, 3), Qt::LeftButton); // hides the background that took the press
             release(w, centre(w) + QPoint(3, 3));
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Glintel::GlintCtl ctl;
        PropertyBag bag;
        bag.WriteProperty(QStringLiteral("ShowBorder"), c.showBorder, false);
        ctl.ReadProperties(bag);
        int clicks = 0;
        QObject::connect(&ctl, &Glintel::GlintCtl::Click, [&clicks] { ++clicks; });
        c.steps(&ctl);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(GlintCtlLooks, StripPressChangesNoLook)
{
    Glintel::GlintCtl ctl;
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("ShowBorder"), true, false);
    ctl.ReadProperties(bag);
    // A press and a move with the button held on a shown strip neither hide the background nor
    // show Over or Click.
    press(&ctl, QPoint(0, ctl.height() / 2));
    move(&ctl, QPoint(0, ctl.height() / 2), Qt::LeftButton);
    EXPECT_EQ(looks(ctl), QStringLiteral("Icon Bottom Left Top Right Back"));
}

TEST(GlintCtlLooks, MouseMoveReportsTwipsOfItsLayer)
{
    Glintel::GlintCtl ctl;
    std::vector<std::array<float, 4>> moves;
    QObject::connect(&ctl, &Glintel::GlintCtl::MouseMove, [&moves](short b, short s, float x, float y) {
        moves.push_back({float(b), float(s), x, y});
    });
    // A twip is 1/1440 inch, so at 96 dpi one pixel is 15 twips.
    const double twipsPerPixel = 1440.0 / ctl.logicalDpiX();
    // Left and right held together report a button value of 3; the move over the background layer
    // is measured from the control's origin.
    move(&ctl, QPoint(40, 30), Qt::LeftButton | Qt::RightButton);
    move(&ctl, QPoint(10, 8)); // over the icon, which lies at 75, 35 twips
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], (std::array<float, 4>{3, 0, float(40 * twipsPerPixel), float(30 * twipsPerPixel)}));
    // At 96 dpi, 10 and 8 pixels are 150 and 120 twips; less the icon's 75 and 35, that is 75 and
    // 85.
    EXPECT_EQ(moves[1], (std::array<float, 4>{0, 0, float(10 * twipsPerPixel - 75), float(8 * twipsPerPixel - 35)}));
}

TEST(GlintCtlLooks, DisabledButtonTakesNoInput)
{
    Glintel::GlintCtl ctl;
    int clicks = 0;
    QObject::connect(&ctl, &Glintel::GlintCtl::Click, [&clicks] { ++clicks; });
    // Once disabled by a put, the button ignores hover, click and Space: no Click, and the loaded
    // look stays.
    ASSERT_TRUE(ctl.setProperty("Enabled", false));
    hover(&ctl);
    clickInside(&ctl);
    key(&ctl, QEvent::KeyPress, Qt::Key_Space);
    key(&ctl, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(looks(ctl), QStringLiteral("Icon Back"));
}

TEST(GlintCtlLooks, FocusSignalsFollowTheLooks)
{
    Glintel::GlintCtl ctl;
    QStringList heard;
    QObject::connect(&ctl, &Glintel::GlintCtl::GotFocus, [&] { heard << "GotFocus " + looks(ctl); });
    QObject::connect(&ctl, &Glintel::GlintCtl::LostFocus, [&] { heard << "LostFocus " + looks(ctl); });
    focus(&ctl, QEvent::FocusIn);
    // A focus out for a popup leaves the focused look and raises no LostFocus; only the focus out
    // for Tab does.
    focus(&ctl, QEvent::FocusOut, Qt::PopupFocusReason);
    focus(&ctl, QEvent::FocusOut, Qt::TabFocusReason);
    // Each signal comes after the looks have changed, so the handlers see the new layers.
    EXPECT_EQ(heard, QStringList({"GotFocus Icon Bottom Left Top Right Over Back", "LostFocus Icon Back"}));
}

TEST(GlintCtlLooks, ResizeLaysFacesOverAndStripsAlongTheEdges)
{
    Glintel::GlintCtl ctl;
    // 1335 x 975 twips.
    ctl.resize(qRound(1335 * ctl.logicalDpiX() / 1440.0), qRound(975 * ctl.logicalDpiY() / 1440.0));
    using L = Glintel::GlintCtl::Layer;
    // The three faces cover the whole control, the strips lie along its edges, and the icon keeps
    // its fixed place and size.
    const std::pair<L, QRectF> expected[] = {
        {L::imgIcon, QRectF(75, 35, 240, 240)},  {L::imgBottom, QRectF(0, 965, 1335, 15)},
        {L::imgLeft, QRectF(0, 0, 15, 975)},     {L::imgTop, QRectF(0, 0, 1335, 20)},
        {L::imgRight, QRectF(1325, 0, 15, 975)}, {L::imgClick, QRectF(0, 0, 1335, 975)},
        {L::imgOver, QRectF(0, 0, 1335, 975)},   {L::imgBackGround, QRectF(0, 0, 1335, 975)},
    };
    for (const auto &[layer, box] : expected) {
        SCOPED_TRACE(int(layer));
        EXPECT_EQ(ctl.layerGeometry(layer), box);
    }
}

// What a window shows: faces, strips and back colour drawn from the layers.
TEST(GlintCtlLooks, DrawsFacesStripsAndBackColour)
{
    // The frame colour the strips draw, and the back colour drawn after a click when no BackColor
    // was put.
    const QRgb frame = qRgb(74, 116, 192);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb back = qRgb(212, 208, 200);
    struct Case {
        const char *name;
        Steps steps;
        QPoint (*where)(QWidget *);
        QRgb glintel;
        QRgb pellucid;
    };
    const auto left = [](QWidget *w) { return QPoint(0, w->height() / 2); };
    const auto bottom = [](QWidget *w) { return QPoint(w->width() / 2, w->height() - 1); };
    const auto inside = [](QWidget *w) { return QPoint(w->width() / 2, 1); };
    const Case cases[] = {
        {"hover face, top row", hover, inside, qRgb(226, 232, 244), qRgb(226, 232, 244)},
        {"pressed face, top row", [](QWidget *w) { move(w, centre(w), Qt::LeftButton); }, inside, qRgb(52, 89, 159),
         qRgb(52, 89, 159)},
        // The tab's paint sets its frame to ShowBorder, so only a selected tab shows it.
        {"left strip",
         [](QWidget *w) {
             setShowBorder(w, true);
             hover(w);
         },
         left, frame, black},
        {"left strip of an unselected tab", hover, left, frame, qRgb(210, 221, 239)},
        {"bottom strip", hover, bottom, frame, qRgb(181, 197, 230)},
        {"back colour after a click",
         [](QWidget *w) {
             hover(w);
             clickInside(w);
         },
         inside, back, back},
        {"back colour set as OLE_COLOR",
         [](QWidget *w) {
             // The value's low byte is read as red: 0xEC, 0xF3 and 0xF6 give 236, 243 and 246.
             w->setProperty("BackColor", 0xF6F3EC);
             hover(w);
             invoke(w, "EventRaiseClick");
         },
         inside, qRgb(236, 243, 246), qRgb(236, 243, 246)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Glintel::GlintCtl glintel;
        c.steps(&glintel);
        // Both variants run the same steps on fresh controls and are sampled at the same point, so
        // only their drawing can differ.
        EXPECT_EQ(glintel.grab().toImage().pixel(c.where(&glintel)), c.glintel) << "Glintel";
        Pellucid::GlintCtl pellucid;
        c.steps(&pellucid);
        EXPECT_EQ(pellucid.grab().toImage().pixel(c.where(&pellucid)), c.pellucid) << "Pellucid";
    }
}
