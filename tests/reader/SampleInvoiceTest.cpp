// The sample invoice as a new user meets it: the built form file opened in the real window, its
// scripts run by the real script host.

#include "ControlSite.h"
#include "ControlSites.h"
#include "CscriptHost.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "ReaderFixture.h"
#include "ReaderStartup.h"
#include "TestWinePrefix.h"
#include "frmReader.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SampleInvoiceTest : public ::testing::Test, protected ReaderFixture {
protected:
    void SetUp() override
    {
        const QString built = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR") + u"/examples/Sample.ktf"_s;
        if (!QFile::exists(built))
            GTEST_SKIP() << "the built examples are not at hand";
        if (!realHost.resolveCommand())
            GTEST_SKIP() << "no script host (cscript or Wine) on this machine";
        ASSERT_EQ(ReaderStartup(realServices).run(built, form, window), ReaderStartup::Outcome::FormShown);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString caption(const char *name)
    {
        const platform::ControlSite *site = window.formControls().find(QString::fromLatin1(name));
        return site ? site->object()->property("Caption").toString() : QString();
    }

    platform::CscriptHost realHost;
    const TestWinePrefix prefix;
    ReaderServices realServices = servicesWith(realHost);
    LoadedForm form;
    frmReader window{realServices};
};

TEST_F(SampleInvoiceTest, ItsButtonsAndBoxesReadAsWords)
{
    const auto *next = window.formButton(1)->object()->findChild<QLabel *>(u"lblCaption"_s);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), u"Next"_s);
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(caption("Repeat"), u"Repeat"_s);
    EXPECT_EQ(caption("Card"), u"Card"_s);
    EXPECT_EQ(caption("Transfer"), u"Transfer"_s);
}

// Next moves on to Payment through the real script host, with the customer's name empty too: its
// script holds the directive and nothing else, and the name is checked by the summary action.
TEST_F(SampleInvoiceTest, NextMovesOnToThePayment)
{
    ASSERT_EQ(window.CurrentTab(), 0);
    auto *next = qobject_cast<Glintel::GlintCtl *>(window.formButton(1)->object());
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(window.CurrentTab(), 1);
    EXPECT_TRUE(window.fraTab(1)->isVisible());
    EXPECT_FALSE(window.fraTab(0)->isVisible());
    EXPECT_EQ(exits, 0);
}

} // namespace
