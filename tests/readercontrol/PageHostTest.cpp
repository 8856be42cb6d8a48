// The page host with the real CorvaneX control library, as a user's page uses it: the library
// registered at start, its controls created through the factory from the page's class ids, a
// form on disk and one from the real local forms server.

#include "PageHost.h"
#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "FileRegistry.h"
#include "FormFileBuilder.h"
#include "LocalFormsServer.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "Succeeded.h"
#include "TempProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCorvaneClassId = u"E4BCF66F-B184-497B-A7E6-EDFBD0F1C5EF"_s;
const QString kGlintelClassId = u"68F516F7-7D40-479C-B884-83FE507FCF6A"_s;
const QString kLetterClassId = u"3FA6A689-FDDA-4899-A33A-4B27B1765B2F"_s;

KTControl onTab(const char *tab, const char *mark)
{
    return KTControl{u"VB.TextBox"_s,
                     QString::fromLatin1(tab),
                     u"Tab "_s + QString::fromLatin1(tab),
                     u"240"_s,
                     u"240"_s,
                     u"300"_s,
                     u"1500"_s,
                     {},
                     {},
                     {},
                     {},
                     {},
                     QString::fromLatin1(mark)};
}

// A control's child of an array, by name and index.
QWidget *element(QWidget *control, const QString &name, int index)
{
    for (QWidget *child : control->findChildren<QWidget *>(name)) {
        if (child->property("Index").toInt() == index)
            return child;
    }
    return nullptr;
}

QString status(QWidget *control)
{
    return control->findChild<QLabel *>(u"lblStatus"_s)->text();
}

class PageHostTest : public ::testing::Test {
protected:
    // The library's services are made once a process, with the first control: one profile serves
    // every test of the suite.
    static void SetUpTestSuite()
    {
        profile = std::make_unique<TempProfile>();
        server = std::make_unique<LocalFormsServer>();
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        server.reset();
        profile.reset();
    }

    void SetUp() override { ASSERT_TRUE(succeeded(platform::registerBundledControlLibraries(registry))); }

    QString form(const QString &name, const QList<KTControl> &controls)
    {
        EXPECT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::TrustKey,
                                                   u"Acme_"_s + name, u"Trusted"_s)));
        const QString path = profile->root() + u'/' + name + u".ktf"_s;
        const platform::Result<> written
            = writeFormFile(path, formXml({{{"Name", name}, {"Publisher", "Acme"}}, controls, {}, {}, {}}));
        EXPECT_TRUE(written) << written.message().toStdString();
        return path;
    }

    static std::unique_ptr<TempProfile> profile;
    static std::unique_ptr<LocalFormsServer> server;
    platform::FileRegistry registry;
    Settings settings{registry};
    platform::ControlFactory factory{registry};
};

std::unique_ptr<TempProfile> PageHostTest::profile;
std::unique_ptr<LocalFormsServer> PageHostTest::server;

TEST_F(PageHostTest, APageWithTwoReaderControlsOpensBothOnOneThread)
{
    const QString local = form(u"TwoTabs"_s, {onTab("1", "First"), onTab("3", "Third")});
    QFile served(form(u"Served"_s, {onTab("2", "Second")}));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    server->addFile(u"forms/Served.ktf"_s, served.readAll());
    const QString url = server->url(u"/forms/Served.ktf"_s);

    const QString page = uR"(<html><body>
<object id="local" classid="clsid:%1" width="430" height="370"><param name="KTF" value="%2"></object>
<object id="web" classid="CLSID:%1" width="400px" height="360"><param name="KTF" value="%3"></object>
<object id="button" classid="clsid:%4" width="100" height="40"></object>
<object id="unknown" classid="clsid:00000000-0000-0000-0000-000000000000"></object>
</body></html>)"_s.arg(kCorvaneClassId, local.toHtmlEscaped(), url, kGlintelClassId);

    PageHost host(registry, factory);
    host.openPage(page);
    const QList<PageHost::Hosted> &hosted = host.hosted();
    ASSERT_EQ(hosted.size(), 4);
    QWidget *first = hosted[0].control;
    QWidget *second = hosted[1].control;
    ASSERT_NE(first, nullptr) << hosted[0].refusal.toStdString();
    ASSERT_NE(second, nullptr) << hosted[1].refusal.toStdString();
    EXPECT_EQ(hosted[0].progId, u"CorvaneX.Corvane"_s);
    EXPECT_EQ(first->size(), QSize(430, 370));
    EXPECT_EQ(second->size(), QSize(400, 360));
    // The property bag came from the page, and nothing opens before the page is shown.
    EXPECT_EQ(first->property("KTF").toString(), local);
    EXPECT_EQ(status(first), u"Downloading Form..."_s);
    // A control that gives no safety answers is refused; an unknown class shows nothing.
    EXPECT_EQ(hosted[2].control, nullptr);
    EXPECT_EQ(hosted[2].refusal, QString::fromLatin1(PageHost::NotSafeText));
    EXPECT_TRUE(hosted[3].progId.isEmpty());
    EXPECT_EQ(hosted[3].control, nullptr);

    host.resize(900, 450);
    host.show();
    const auto opened = [](QWidget *control) {
        QWidget *page1 = element(control, u"fraTab"_s, 0);
        return page1 && !page1->isHidden();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened(first) && opened(second); }, 20000))
        << status(first).toStdString() << " / " << status(second).toStdString();

    for (QWidget *control : {first, second}) {
        EXPECT_EQ(status(control), u"Loading Form..."_s);
        EXPECT_FALSE(control->findChild<QTimer *>(u"tmrLogoAnimation"_s)->isActive());
    }
    std::vector<bool> tabs;
    for (int i = 0; i < 5; ++i)
        tabs.push_back(!element(first, u"cmbTab"_s, i)->isHidden());
    EXPECT_EQ(tabs, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_NE(first->findChild<QWidget *>(u"Third"_s), nullptr);
    EXPECT_NE(second->findChild<QWidget *>(u"Second"_s), nullptr);
    const QString copy = second->property("KTF").toString();
    EXPECT_TRUE(copy.startsWith(profile->dataHome() + u"/tessaly/CorvaneX/"_s)) << copy.toStdString();

    // One look at the page, kept beside the build and out of the sources.
    const QString shot = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR", QDir::tempPath()) + u"/pagehost.png"_s;
    EXPECT_TRUE(host.grab().save(shot));
}

// The sample page, as the README starts it: the object takes the reader control's own size and
// the sample invoice lies whole on the control's page, its Next button with its caption.
TEST_F(PageHostTest, TheSamplePageShowsTheWholeSampleInvoice)
{
    const QString pagePath = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR") + u"/examples/SamplePage.html"_s;
    QFile pageFile(pagePath);
    if (!pageFile.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the built examples are not at hand";
    ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::TrustKey,
                                               u"Tessaly Samples_Sample Invoice"_s, u"Trusted"_s)));
    const QString started = QDir::currentPath();
    const auto back = qScopeGuard([&started] { QDir::setCurrent(started); });
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(pagePath).absolutePath()));
    PageHost host(registry, factory);
    host.openPage(QString::fromUtf8(pageFile.readAll()));
    host.resize(900, 600);
    host.show();
    ASSERT_EQ(host.hosted().size(), 1);
    QWidget *control = host.hosted()[0].control;
    ASSERT_NE(control, nullptr) << host.hosted()[0].refusal.toStdString();
    QWidget *page = element(control, u"fraTab"_s, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isHidden(); }, 20000)) << status(control).toStdString();

    EXPECT_TRUE(control->rect().contains(control->childrenRect())) << "the control lies beyond its object";
    const QRect inside = page->contentsRect();
    for (QWidget *formControl : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (formControl->isHidden())
            continue;
        SCOPED_TRACE(formControl->objectName().toStdString());
        EXPECT_TRUE(inside.contains(formControl->geometry()));
    }
    QWidget *next = element(control, u"cmdButton"_s, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->parentWidget(), page);
    const auto *caption = next->findChild<QLabel *>(u"lblCaption"_s);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), u"Next"_s);
}

TEST_F(PageHostTest, ParameterNamesMatchInAnyLetterCase)
{
    const QString page = uR"(<HTML><BODY>
<OBJECT ID=upper CLASSID="CLSID:%1"><PARAM NAME="KTF" VALUE="upper.ktf"></OBJECT>
<object id=lower classid="clsid:%1"><param name="ktf" value="lower.ktf"></object>
<Object Id=mixed ClassId="clsid:%1"><Param Name=Ktf Value=mixed.ktf /></Object>
<object id=twice classid="clsid:%1"><param name="ktf" value="first.ktf"><param name="KTF" value="second.ktf"></object>
</BODY></HTML>)"_s.arg(kCorvaneClassId);

    PageHost host(registry, factory);
    host.openPage(page);
    const QStringList expected{u"upper.ktf"_s, u"lower.ktf"_s, u"mixed.ktf"_s, u"first.ktf"_s};
    ASSERT_EQ(host.hosted().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const PageHost::Hosted &hosted = host.hosted()[i];
        SCOPED_TRACE(hosted.object.id.toStdString());
        ASSERT_NE(hosted.control, nullptr) << hosted.refusal.toStdString();
        EXPECT_EQ(hosted.control->property("KTF").toString(), expected[i]);
    }
}

// The office controls go by their published class ids, so a page that names the Letter gets one,
// with the tag the page gives it.
TEST_F(PageHostTest, APageNamingTheLetterByItsClassIdShowsALetter)
{
    const QString tag = u"SenderName||Ann}{"_s;
    const QString page = uR"(<object id="letter" classid="clsid:{%1}" width="380" height="290">
<param name="ktptag" value="%2"></object>)"_s.arg(kLetterClassId.toLower(), tag);

    PageHost host(registry, factory);
    host.openPage(page);
    ASSERT_EQ(host.hosted().size(), 1);
    const PageHost::Hosted &hosted = host.hosted()[0];
    EXPECT_EQ(hosted.progId, u"Penwick.Letter"_s);
    ASSERT_NE(hosted.control, nullptr) << hosted.refusal.toStdString();
    EXPECT_STREQ(hosted.control->metaObject()->className(), "Letter");
    EXPECT_EQ(hosted.control->size(), QSize(380, 290));
    EXPECT_TRUE(hosted.control->isVisibleTo(&host));
    EXPECT_NE(hosted.control->findChild<QWidget *>(u"txtRecip"_s), nullptr);
    EXPECT_EQ(hosted.control->property("KTPTag").toString(), tag);
}

// A page of thousands of objects took gigabytes: only the first MaxObjects controls are hosted,
// and the status line says how many were left out. Objects of no registered control show nothing
// and do not count, so thousands of them hide no control after them.
TEST_F(PageHostTest, APageShowsAtMostItsCapOfObjectsAndSaysHowManyItLeftOut)
{
    const auto page = [](qsizetype unknown, qsizetype objects) {
        QString html = u"<html><body>"_s;
        for (qsizetype i = 0; i < unknown; ++i)
            html += uR"(<object classid="clsid:00000000-0000-0000-0000-000000000000"></object>)"_s;
        for (qsizetype i = 0; i < objects; ++i)
            html += uR"(<object classid="clsid:%1" width="40" height="20"></object>)"_s.arg(kGlintelClassId);
        return html + u"</body></html>"_s;
    };
    const struct {
        qsizetype unknown;
        qsizetype objects;
        qsizetype hosted;
        QString status;
    } cases[] = {
        {0, PageHost::MaxObjects, PageHost::MaxObjects, QString()},
        {0, PageHost::MaxObjects + 1, PageHost::MaxObjects,
         u"1 of the page's objects was not shown: a page shows at most 64."_s},
        {0, 2000, PageHost::MaxObjects, u"1936 of the page's objects were not shown: a page shows at most 64."_s},
        {10000, 1, 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.objects);
        PageHost host(registry, factory);
        host.openPage(page(c.unknown, c.objects));
        EXPECT_EQ(host.hosted().size(), c.unknown + c.hosted);
        EXPECT_EQ(host.widget()->findChildren<QLabel *>(u"refused"_s).size(), c.hosted);
        EXPECT_EQ(host.statusText(), c.status);
    }
}

// A control is given parameters up to MaxParameter characters each and MaxPageParameters in all
// of a page; one past either is left out, as if the page had not given it, and the status line
// says how many were.
TEST_F(PageHostTest, APagesParametersAreGivenUpToTheirCaps)
{
    // A KTF parameter of `characters` in all, name and value.
    const auto readerControl = [](qsizetype characters, qsizetype again = 0) {
        QString html = uR"(<object classid="clsid:%1"><param name="KTF" value="%2">)"_s.arg(
            kCorvaneClassId, QString(characters - 3, u'k'));
        if (again > 0)
            html += uR"(<param name="ktf" value="%1">)"_s.arg(QString(again - 3, u'j'));
        return html + u"</object>"_s;
    };
    const QString atCap = readerControl(PageHost::MaxParameter);
    const QString leftOut = u": a parameter holds at most 65536 characters, and a page's parameters 1048576 in all."_s;
    const struct {
        const char *what;
        QString page;
        QList<qsizetype> given; // the characters of each control's KTF parameter, 0 for none
        QString status;
    } cases[] = {
        {"at the cap", atCap, {PageHost::MaxParameter}, QString()},
        {"past the cap",
         readerControl(PageHost::MaxParameter + 1),
         {0},
         u"1 of the page's parameters was left out"_s + leftOut},
        // The page gave a KTF, too long: another of that name is not the one it meant.
        {"past the cap, then one of its name",
         readerControl(PageHost::MaxParameter + 1, 10),
         {0},
         u"1 of the page's parameters was left out"_s + leftOut},
        {"past the page's cap", atCap.repeated(17) + readerControl(10),
         QList<qsizetype>(16, PageHost::MaxParameter) + QList<qsizetype>{0, 0},
         u"2 of the page's parameters were left out"_s + leftOut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PageHost host(registry, factory);
        host.openPage(c.page);
        ASSERT_EQ(host.hosted().size(), c.given.size());
        for (qsizetype i = 0; i < c.given.size(); ++i) {
            const PageHost::Hosted &hosted = host.hosted()[i];
            ASSERT_NE(hosted.control, nullptr) << hosted.refusal.toStdString();
            const QString ktf = hosted.control->property("KTF").toString();
            EXPECT_EQ(ktf.isEmpty() ? 0 : ktf.size() + 3, c.given[i]) << i;
        }
        EXPECT_EQ(host.statusText(), c.status);
    }
}

// The program reads a page whole, so what no real page is like is refused before it is read, with
// the reason: a page of 512 MiB (a sparse file, so the test writes nothing of it), and a pipe,
// which would wait for a writer.
TEST(PageHostProgramTest, APageNoRealPageIsLikeIsRefusedBeforeItIsRead)
{
    TempProfile profile;
    const QString large = profile.root() + u"/large.html"_s;
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(512) << 20));
    file.close();
    const QString pipe = profile.root() + u"/pipe.html"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString page;
        QString why;
    } cases[] = {
        {large, u"it is larger than the 4 MiB such a file may have"_s},
        {pipe, u"it is not a regular file"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        QProcess host;
        host.start(QStringLiteral(TESSALY_PAGE_HOST), {c.page});
        if (!host.waitForFinished(30000)) {
            host.kill();
            host.waitForFinished();
            ADD_FAILURE() << "the page host read on";
            continue;
        }
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 2);
        const QString said = QString::fromLocal8Bit(host.readAllStandardError());
        EXPECT_TRUE(said.contains(u"Could not read "_s + c.page + u": "_s + c.why)) << said.toStdString();
    }
}

} // namespace
