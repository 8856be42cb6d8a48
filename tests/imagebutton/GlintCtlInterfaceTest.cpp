/*
 * Tests the property, signal and method surface of the two image-button controls,
 * Glintel::GlintCtl and Pellucid::GlintCtl, as hosts reach it by name. A PropertyBag is the saved
 * form: ReadProperties fills a control from a bag, an empty bag brings back the defaults,
 * WriteProperties writes only values away from their defaults, and a written bag reads back to the
 * same values. Each property put raises PropertyChanged with that property's name, while method
 * calls and saving raise nothing. Pellucid lacks NeverBorder throughout. The last test loads each
 * control library as a plugin and creates its one control by ProgID.
 */
#include "GlintTestSupport.h"

#include "ControlLibraryInterface.h"
#include "LateBinding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QSignalSpy>

#include <memory>

using namespace glinttest;

namespace {

// A solid picture of a chosen size, so loaded pictures can be checked by their size alone.
QPixmap filled(int w, int h, QColor colour)
{
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    return pixmap;
}

// A bag with every property away from its default.
PropertyBag fullBag()
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("ShowBorder"), true, false);
    bag.WriteProperty(QStringLiteral("NeverBorder"), true, false);
    bag.WriteProperty(QStringLiteral("Picture"), filled(16, 16, Qt::red));
    bag.WriteProperty(QStringLiteral("BackgroundImage"), filled(30, 20, Qt::white));
    bag.WriteProperty(QStringLiteral("BackColor"), 0xF6F3EC);
    bag.WriteProperty(QStringLiteral("Enabled"), false, true);
    bag.WriteProperty(QStringLiteral("FullToolTip"), QStringLiteral("Process the form"), QString());
    return bag;
}

// A put of every property, away from its default, as hosts make them by name.
using Put = std::pair<const char *, QVariant>;
// Each value differs from the control's default, so a put that was ignored would show up.
QList<Put> putsOfEveryProperty()
{
    return {
        {"ShowBorder", true},
        {"NeverBorder", true},
        {"Picture", filled(16, 16, Qt::blue)},
        {"BackgroundImage", filled(8, 8, Qt::green)},
        {"BackColor", 0x030201},
        {"FullToolTip", QStringLiteral("Tip")},
        {"Enabled", false},
    };
}

// The defaults both variants share; NeverBorder is checked by the callers because Pellucid has
// none.
template <class Ctl>
void expectDefaults(const Ctl &ctl)
{
    EXPECT_FALSE(ctl.property("ShowBorder").toBool());
    EXPECT_TRUE(ctl.property("Picture").template value<QPixmap>().isNull());
    EXPECT_TRUE(ctl.property("BackgroundImage").template value<QPixmap>().isNull());
    EXPECT_EQ(ctl.property("BackColor").toInt(), int(0x8000000Bu));
    EXPECT_TRUE(ctl.property("Enabled").toBool());
    EXPECT_EQ(ctl.property("FullToolTip").toString(), QString());
    // With ShowBorder off the border mark reads HideBorder; the round trip expects ShowBorder once
    // it is on.
    EXPECT_EQ(ctl.borderMark(), QStringLiteral("HideBorder"));
}

// names is the expected space-joined list of keys the control writes, in the bag's key order; both
// lists passed here are alphabetical.
template <class Ctl>
void expectRoundTrip(const char *names)
{
    Ctl ctl;
    ctl.ReadProperties(fullBag());
    EXPECT_TRUE(ctl.property("ShowBorder").toBool());
    EXPECT_EQ(ctl.property("Picture").template value<QPixmap>().size(), QSize(16, 16));
    EXPECT_EQ(ctl.property("BackgroundImage").template value<QPixmap>().size(), QSize(30, 20));
    EXPECT_EQ(ctl.property("BackColor").toInt(), 0xF6F3EC);
    EXPECT_FALSE(ctl.property("Enabled").toBool());
    EXPECT_EQ(ctl.property("FullToolTip").toString(), QStringLiteral("Process the form"));
    EXPECT_EQ(ctl.borderMark(), QStringLiteral("ShowBorder"));
    using L = typename Ctl::Layer;
    // FullToolTip reaches the icon, hover and pressed layers but not the background layer.
    for (L layer : {L::imgIcon, L::imgOver, L::imgClick})
        EXPECT_EQ(ctl.layerToolTip(layer), QStringLiteral("Process the form"));
    EXPECT_EQ(ctl.layerToolTip(L::imgBackGround), QString());

    PropertyBag written;
    ctl.WriteProperties(written);
    EXPECT_EQ(QStringList(written.values().keys()).join(' '), QString::fromLatin1(names));

    // A second control read from the written bag must write the same keys, so a second save
    // neither loses nor adds anything.
    Ctl again;
    again.ReadProperties(written);
    PropertyBag rewritten;
    again.WriteProperties(rewritten);
    EXPECT_EQ(rewritten.values().keys(), written.values().keys());
    EXPECT_EQ(again.property("FullToolTip"), ctl.property("FullToolTip"));
    EXPECT_EQ(again.property("BackColor"), ctl.property("BackColor"));
}

// Puts each property twice by name, as hosts do late-bound: every put the control takes raises
// PropertyChanged with the property's bag name.
template <class Ctl>
void expectPutsRaisePropertyChanged(bool hasNeverBorder)
{
    // A put of the value the control already holds is a put all the same.
    const QList<Put> puts
        = putsOfEveryProperty() + QList<Put>({{"ShowBorder", false}, {"Picture", QPixmap()}, {"Enabled", true}});
    // Each put runs on a fresh control, so a value left over from the previous name cannot hide a
    // missing signal.
    for (const auto &[name, value] : puts) {
        SCOPED_TRACE(name);
        Ctl ctl;
        QSignalSpy changed(&ctl, &Ctl::PropertyChanged);
        // NeverBorder is the one name a Pellucid control refuses; setProperty then returns false
        // and no signal may come.
        const bool exists = hasNeverBorder || QByteArray(name) != "NeverBorder";
        EXPECT_EQ(ctl.setProperty(name, value), exists);
        EXPECT_EQ(ctl.setProperty(name, value), exists);
        // Two puts give two signals, each with the property's name as its single argument; the
        // same value put twice is not filtered out.
        const QList<QVariantList> expected(exists ? 2 : 0, QVariantList{QString::fromLatin1(name)});
        EXPECT_EQ(changed, expected);
    }
}

} // namespace

TEST(GlintCtlInterface, EveryPropertyPutRaisesPropertyChanged)
{
    {
        SCOPED_TRACE("Glintel");
        expectPutsRaisePropertyChanged<Glintel::GlintCtl>(true);
    }
    {
        SCOPED_TRACE("Pellucid");
        expectPutsRaisePropertyChanged<Pellucid::GlintCtl>(false);
    }

    // The puts that windows make through the class, as the reader's tab strip does.
    Pellucid::GlintCtl tab;
    QSignalSpy changed(&tab, &Pellucid::GlintCtl::PropertyChanged);
    // The typed setters are puts too and raise the signal in the order they are called.
    tab.setBackgroundImage(filled(8, 8, Qt::green));
    tab.setShowBorder(true);
    tab.setEnabled(false);
    // Enabled put through setEnabled changes the widget's own enabled state.
    EXPECT_FALSE(tab.isEnabled());
    EXPECT_EQ(changed,
              QList<QVariantList>(
                  {{QStringLiteral("BackgroundImage")}, {QStringLiteral("ShowBorder")}, {QStringLiteral("Enabled")}}));

    // The methods and saving are no puts.
    changed.clear();
    // The methods are invoked by name, which checks both that they exist and that they raise
    // nothing.
    for (const char *method : {"Refresh", "ClearButton", "EventRaiseClick"})
        EXPECT_TRUE(QMetaObject::invokeMethod(&tab, method)) << method;
    tab.EventRaiseMouseDown(1, 0, 0, 0);
    tab.EventRaiseMouseMove(0, 0, 0, 0);
    PropertyBag bag;
    tab.WriteProperties(bag);
    // Raising mouse events, clearing and saving must all leave the spy empty.
    EXPECT_TRUE(changed.isEmpty());
}

TEST(GlintCtlInterface, FreshAndEmptyBagGiveTheDefaults)
{
    Glintel::GlintCtl fresh;
    fresh.InitProperties();
    expectDefaults(fresh);
    // Glintel has NeverBorder and it defaults to false; isValid checks that the property exists,
    // since an absent one would also read as false.
    EXPECT_FALSE(fresh.property("NeverBorder").toBool());
    EXPECT_TRUE(fresh.property("NeverBorder").isValid());

    Glintel::GlintCtl loaded;
    loaded.ReadProperties(fullBag());
    // Reading an empty bag after a full one resets every property, so ReadProperties does not
    // merge with what was loaded before.
    loaded.ReadProperties(PropertyBag());
    expectDefaults(loaded);
    EXPECT_FALSE(loaded.property("NeverBorder").toBool());

    Pellucid::GlintCtl tab;
    tab.ReadProperties(PropertyBag());
    expectDefaults(tab);
}

TEST(GlintCtlInterface, DefaultsAreNotWritten)
{
    PropertyBag glintelBag;
    // A control that was never loaded writes nothing at all.
    Glintel::GlintCtl().WriteProperties(glintelBag);
    EXPECT_TRUE(glintelBag.values().isEmpty());
    PropertyBag pellucidBag;
    Pellucid::GlintCtl().WriteProperties(pellucidBag);
    EXPECT_TRUE(pellucidBag.values().isEmpty());
}

TEST(GlintCtlInterface, PropertyBagRoundTrip)
{
    {
        SCOPED_TRACE("Glintel");
        expectRoundTrip<Glintel::GlintCtl>(
            "BackColor BackgroundImage Enabled FullToolTip NeverBorder Picture ShowBorder");
        Glintel::GlintCtl ctl;
        ctl.ReadProperties(fullBag());
        // Only Glintel stores NeverBorder, so it is checked outside the shared round trip.
        EXPECT_TRUE(ctl.property("NeverBorder").toBool());
    }
    {
        SCOPED_TRACE("Pellucid");
        expectRoundTrip<Pellucid::GlintCtl>("BackColor BackgroundImage Enabled FullToolTip Picture ShowBorder");
    }
}

TEST(GlintCtlInterface, PellucidHasNoNeverBorder)
{
    Pellucid::GlintCtl tab;
    // Pellucid has no such property at all, and a by-name read gives an invalid variant.
    EXPECT_EQ(tab.metaObject()->indexOfProperty("NeverBorder"), -1);
    EXPECT_FALSE(tab.property("NeverBorder").isValid());
    EXPECT_NE(Glintel::GlintCtl::staticMetaObject.indexOfProperty("NeverBorder"), -1);
    // The class names carry the namespace, which is how the two variants are told apart by name.
    EXPECT_STREQ(tab.metaObject()->className(), "Pellucid::GlintCtl");
    EXPECT_STREQ(Glintel::GlintCtl::staticMetaObject.className(), "Glintel::GlintCtl");
}

// Hosts hold the buttons as plain QObjects and reach every member by name.
TEST(GlintCtlInterface, LateBoundUseByName)
{
    Glintel::GlintCtl button;
    QObject *host = &button;
    const QMetaObject *meta = host->metaObject();
    // Hosts look up these exact signatures, so a change to the parameter types would break both
    // late binding and this check.
    for (const char *signal :
         {"Click()", "MouseMove(short,short,float,float)", "GotFocus()", "LostFocus()", "PropertyChanged(QString)"})
        EXPECT_NE(meta->indexOfSignal(signal), -1) << signal;

    for (const auto &[name, value] : putsOfEveryProperty()) {
        SCOPED_TRACE(name);
        // Puts go through the plain QObject, as a host holds it, and the value read back must keep
        // the type it was put with.
        ASSERT_TRUE(host->setProperty(name, value));
        EXPECT_EQ(host->property(name).typeId(), value.typeId());
    }
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.fullToolTip(), QStringLiteral("Tip"));
    // Puts change no look and no mark.
    EXPECT_EQ(looks(button), QStringLiteral("Icon Back"));
    EXPECT_EQ(button.borderMark(), QStringLiteral("HideBorder"));

    QSignalSpy clicks(&button, &Glintel::GlintCtl::Click);
    QSignalSpy moves(&button, &Glintel::GlintCtl::MouseMove);
    ASSERT_TRUE(QMetaObject::invokeMethod(host, "EventRaiseMouseDown", Q_ARG(short, 1), Q_ARG(short, 2),
                                          Q_ARG(float, 3.5f), Q_ARG(float, 4.25f)));
    // A mouse down raises neither Click nor MouseMove.
    EXPECT_EQ(clicks.count() + moves.count(), 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(host, "EventRaiseMouseMove", Q_ARG(short, 2), Q_ARG(short, 5),
                                          Q_ARG(float, -7.5f), Q_ARG(float, 1e6f)));
    ASSERT_EQ(moves.count(), 1);
    // The arguments come through unchanged, including a negative float and a large one.
    EXPECT_EQ(moves.at(0),
              QVariantList({QVariant::fromValue<short>(2), QVariant::fromValue<short>(5), QVariant::fromValue(-7.5f),
                            QVariant::fromValue(1e6f)}));
    ASSERT_TRUE(QMetaObject::invokeMethod(host, "EventRaiseClick"));
    EXPECT_EQ(clicks.count(), 1);
    for (const char *method : {"Refresh", "ClearButton"})
        EXPECT_TRUE(QMetaObject::invokeMethod(host, method)) << method;
    // Refresh and ClearButton raise no further Click or MouseMove.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(moves.count(), 1);
}

// Through the platform's calls by name, with the plain values a script or form hands over.
TEST(GlintCtlInterface, PlatformLateBinding)
{
    Pellucid::GlintCtl tab;
    QList<QVariantList> moves;
    int clicks = 0;
    // The platform layer connects by signal name and hands the signal's arguments over as a
    // QVariantList.
    ASSERT_TRUE(platform::connectSignal(&tab, QStringLiteral("MouseMove"), [&](const QVariantList &a) { moves << a; }));
    ASSERT_TRUE(platform::connectSignal(&tab, QStringLiteral("Click"), [&](const QVariantList &) { ++clicks; }));
    EXPECT_TRUE(platform::setProperty(&tab, QStringLiteral("ShowBorder"), true));
    EXPECT_TRUE(platform::setProperty(&tab, QStringLiteral("Enabled"), false));
    // The put fails on Pellucid, which has no NeverBorder.
    EXPECT_FALSE(platform::setProperty(&tab, QStringLiteral("NeverBorder"), true));
    // Plain ints are handed to a method declared with shorts and floats, and the call still goes
    // through.
    EXPECT_TRUE(platform::invokeMethod(&tab, QStringLiteral("EventRaiseMouseMove"), {0, 0, 0, 0}));
    EXPECT_TRUE(platform::invokeMethod(&tab, QStringLiteral("EventRaiseClick")));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].at(0).toInt(), 0);
    EXPECT_EQ(clicks, 1);
    // Pellucid's looks never include a Bottom strip, in this test or in the looks tests.
    EXPECT_EQ(looks(tab), QStringLiteral("Icon Left Top Right"));
}

// The control libraries as the factory loads them: metadata readable without loading, one
// control a library, ProgIDs without regard to case.
TEST(GlintCtlInterface, ControlLibraries)
{
    // The directory comes from the environment, so the test finds the built libraries wherever
    // they were placed.
    const QDir controls(qEnvironmentVariable("TESSALY_CONTROLS_DIR"));
    struct Case {
        const char *file;
        const char *progId;
        const char *otherProgId;
        const char *className;
        bool hasNeverBorder;
    };
    const Case cases[] = {
        {"libGlintel.so", "Glintel.GlintCtl", "Pellucid.GlintCtl", "Glintel::GlintCtl", true},
        {"libPellucid.so", "Pellucid.GlintCtl", "Glintel.GlintCtl", "Pellucid::GlintCtl", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QPluginLoader loader(controls.filePath(QString::fromLatin1(c.file)));
        // metaData reads the plugin's JSON without loading the library.
        const QJsonObject meta = loader.metaData();
        ASSERT_EQ(meta.value("IID").toString(), QStringLiteral(ControlLibraryInterface_iid));
        const QJsonArray list = meta.value("MetaData").toObject().value("Controls").toArray();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].toObject().value("ProgID").toString(), QString::fromLatin1(c.progId));
        EXPECT_TRUE(list[0].toObject().value("ClassID").toString().startsWith('{'));

        auto *library = qobject_cast<ControlLibraryInterface *>(loader.instance());
        ASSERT_NE(library, nullptr) << qPrintable(loader.errorString());
        // Each library refuses the other library's ProgID and returns null.
        EXPECT_EQ(library->createControl(QString::fromLatin1(c.otherProgId), nullptr), nullptr);
        // The ProgID is upper-cased to show that matching ignores case; the unique_ptr owns the
        // control because it has no parent.
        std::unique_ptr<QWidget> control(library->createControl(QString::fromLatin1(c.progId).toUpper(), nullptr));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), c.className);
        EXPECT_EQ(control->metaObject()->indexOfProperty("NeverBorder") != -1, c.hasNeverBorder);
        EXPECT_TRUE(QMetaObject::invokeMethod(control.get(), "EventRaiseClick"));
    }
}
