#include "DialogTestSupport.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "MemoryRegistry.h"
#include "ReaderSettings.h"
#include "TrustRecords.h"
#include "frmDigital.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

using platform::Hive;

namespace {

const QString kTrust = QStringLiteral("Software\\Tessaly\\Reader\\Trust");
const QString kDigitalTrust = QStringLiteral("Software\\Tessaly\\Reader\\DigitalTrust");

void fillForm(LoadedForm &form, bool isSigned)
{
    form.Name = QStringLiteral("Invoice");
    form.Publisher = QStringLiteral("Acme/Forms\\Ltd");
    form.FormSigned = isSigned;
    form.Signature = isSigned ? QStringLiteral("sig") : QString();
}

TEST(TrustRecords, OnlyTheRecordThatFitsTheFormAndExactlyTrustedCounts)
{
    struct Case {
        const char *what;
        bool formSigned;
        QString key;
        QString valueName;
        QString data;
        bool trusted;
    };
    const Case cases[] = {
        {"unsigned form trusted by name", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"),
         QStringLiteral("Trusted"), true},
        {"key and value name in other case", false, kTrust.toUpper(), QStringLiteral("ACME/FORMS\\LTD_INVOICE"),
         QStringLiteral("Trusted"), true},
        {"another form of the publisher", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Order"),
         QStringLiteral("Trusted"), false},
        {"unsigned form, publisher trusted", false, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"),
         QStringLiteral("Trusted"), false},
        {"signed form trusted by publisher", true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"),
         QStringLiteral("Trusted"), true},
        {"signed form, only this form trusted", true, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"),
         QStringLiteral("Trusted"), false},
        {"lower case data", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"), QStringLiteral("trusted"), false},
        {"upper case data, signed", true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"), QStringLiteral("TRUSTED"),
         false},
        {"trailing blank", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"), QStringLiteral("Trusted "), false},
        {"empty data", true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRegistry registry;
        Settings settings(registry);
        registry.setText(Hive::CurrentUser, c.key, c.valueName, c.data);
        LoadedForm form;
        fillForm(form, c.formSigned);
        EXPECT_EQ(TrustRecords::isTrusted(settings, form), c.trusted);
    }
    MemoryRegistry empty;
    Settings settings(empty);
    LoadedForm form;
    fillForm(form, false);
    EXPECT_FALSE(TrustRecords::isTrusted(settings, form));
}

struct Answer {
    const char *what;
    bool formSigned;
    bool ticked;
    // The one record written, or none.
    QString key;
    QString valueName;
};

class TrustDialog : public ::testing::TestWithParam<Answer> { };

TEST_P(TrustDialog, RunFormRecordsTrustOnlyWhenTickedAndInTheRecordTheLookChose)
{
    const Answer &a = GetParam();
    MemoryRegistry registry;
    Settings settings(registry);
    LoadedForm form;
    fillForm(form, a.formSigned);

    frmDigital dialog(form, settings);
    if (a.formSigned)
        dialog.applySignedLook();
    ASSERT_TRUE(showActive(dialog));
    auto *chkAlways = dialog.findChild<QCheckBox *>(QStringLiteral("chkAlways"));
    ASSERT_TRUE(chkAlways);
    EXPECT_EQ(chkAlways->text(),
              a.formSigned ? QStringLiteral("Trust this publisher") : QStringLiteral("Always trust this form"));
    chkAlways->setChecked(a.ticked);
    // The caption lying on the run button passes the click on.
    QTest::mouseClick(dialog.findChild<EventLabel *>(QStringLiteral("lblUnlock")), Qt::LeftButton);

    EXPECT_TRUE(dialog.runChosen());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList trust = registry.valueNames(Hive::CurrentUser, kTrust);
    const QStringList digital = registry.valueNames(Hive::CurrentUser, kDigitalTrust);
    if (a.key.isEmpty()) {
        EXPECT_TRUE(trust.isEmpty());
        EXPECT_TRUE(digital.isEmpty());
    } else {
        EXPECT_EQ(trust.size() + digital.size(), 1);
        const auto value = registry.read(Hive::CurrentUser, a.key, a.valueName);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->data, QByteArray("Trusted", 8));
        EXPECT_TRUE(TrustRecords::isTrusted(settings, form));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrustDialog,
    ::testing::Values(Answer{"unsigned, unticked", false, false, {}, {}},
                      Answer{"unsigned, ticked", false, true, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice")},
                      Answer{"signed, unticked", true, false, {}, {}},
                      Answer{"signed, ticked", true, true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd")}),
    [](const auto &info) {
        return std::string(info.param.formSigned ? "Signed" : "Unsigned") + (info.param.ticked ? "Ticked" : "Unticked");
    });

TEST(TrustDialog, EveryOtherCloseRefusesAndWritesNothing)
{
    for (const char *way : kCloseWays) {
        SCOPED_TRACE(way);
        MemoryRegistry registry;
        Settings settings(registry);
        LoadedForm form;
        fillForm(form, true);
        frmDigital dialog(form, settings);
        dialog.applySignedLook();
        ASSERT_TRUE(showActive(dialog));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkAlways"))->setChecked(true);

        closeDialogBy(dialog, way);

        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.runChosen());
        EXPECT_TRUE(registry.valueNames(Hive::CurrentUser, kTrust).isEmpty());
        EXPECT_TRUE(registry.valueNames(Hive::CurrentUser, kDigitalTrust).isEmpty());
    }
}

TEST(TrustDialog, ShowsTheFormAndKeepsRunFormLit)
{
    MemoryRegistry registry;
    Settings settings(registry);
    LoadedForm form;
    fillForm(form, false);
    form.Name = QStringLiteral("<b>Invoice</b>");
    frmDigital dialog(form, settings);
    ASSERT_TRUE(showActive(dialog));

    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblForm"))->text(), form.Name);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblForm"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblPublisher"))->text(), form.Publisher);
    auto *run = dialog.findChild<Glintel::GlintCtl *>(QStringLiteral("cmbUnlock"));
    EXPECT_TRUE(run->isLayerVisible(Glintel::GlintCtl::Layer::imgOver)) << "lit at load";

    run->ClearButton();
    QTest::mouseMove(&dialog, QPoint(5, dialog.height() - 5));
    EXPECT_TRUE(run->isLayerVisible(Glintel::GlintCtl::Layer::imgOver)) << "lit by the background";

    // The box sits on its own pale blue.
    auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("chkAlways"));
    const QImage face = box->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() / 2), QColor(213, 223, 247));
}

} // namespace
