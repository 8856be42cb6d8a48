// The window's chrome, its pages and its dialogs keep together at the screen's DPI. CTest runs
// these once at the usual 96 DPI and once more on a screen of 144 DPI (tests/reader/CMakeLists.txt).

#include "ControlSite.h"
#include "ControlSites.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "Pellucid.h"
#include "ReaderFixture.h"
#include "Skin.h"
#include "Twips.h"
#include "frmAbout.h"
#include "frmDigital.h"
#include "frmLocked.h"
#include "frmMsgbox.h"
#include "frmReader.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Where the second run asks for its DPI, so a screen that ignored the request fails loudly.
double screenDpi(const QWidget &widget)
{
    const double dpi = widget.logicalDpiX();
    if (const QByteArray asked = qgetenv("TESSALY_TEST_DPI"); !asked.isEmpty()) {
        EXPECT_EQ(dpi, asked.toDouble()) << "the screen did not take the DPI the run asked for";
    }
    return dpi;
}

void expectInside(const QWidget &parent, const QWidget &child)
{
    EXPECT_TRUE(parent.rect().contains(child.geometry()))
        << child.objectName().toStdString() << " lies outside " << parent.objectName().toStdString();
}

class ChromeLayoutTest : public ::testing::Test, protected ReaderFixture {
protected:
    LoadedForm form;
    std::unique_ptr<frmReader> window = std::make_unique<frmReader>(services);
};

TEST_F(ChromeLayoutTest, ChromeAndPagesLineUp)
{
    // A form laid out to the edges of the designer's page: 11,100 by 5,745 twips.
    (void)form.FormControls.Add(
        KTControl{"VB.TextBox", "1", "Page", "5445", "9600", "300", "1500", {}, {}, {}, {}, {}, "BottomRight"},
        u"BottomRight"_s);
    (void)form.FormControls.Add(
        KTControl{"VB.TextBox", "2", "Other", "0", "0", "300", "1500", {}, {}, {}, {}, {}, "TopLeft"}, u"TopLeft"_s);
    form.Name = u"Invoice"_s;
    window->showForm(form);

    const double scale = screenDpi(*window) / 96;
    EXPECT_NEAR(window->width(), 760 * scale, 1);
    EXPECT_NEAR(window->height(), 560 * scale, 1);

    const QRect page = window->fraTab(0)->geometry();
    // The page sits in the middle of the window, beneath the tabs and above the toolbar.
    EXPECT_NEAR(page.left(), window->width() - page.right() - 1, 1);
    EXPECT_EQ(window->cmbTab(0)->x(), page.left());
    const QRect tab = window->cmbTab(1)->geometry(); // not selected
    EXPECT_GE(tab.bottom(), page.top()) << "a tab stands on its page's edge";
    EXPECT_LE(tab.bottom(), page.top() + std::ceil(scale));
    EXPECT_GT(window->cmbTab(0)->geometry().bottom(), tab.bottom()) << "the selected tab covers the edge";
    for (int i = 0; i < frmReader::ToolBarCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(window->cmdToolBar(i)->y(), page.bottom());
    }

    // The form's controls fill their page exactly as designed.
    const QRect bottomRight = window->formControls().find(u"BottomRight"_s)->object()->geometry();
    EXPECT_NEAR(bottomRight.right() + 1, page.width(), 1);
    EXPECT_NEAR(bottomRight.bottom() + 1, page.height(), 1);
    EXPECT_EQ(window->formControls().find(u"TopLeft"_s)->object()->pos(), QPoint(0, 0));

    // Everything of the chrome lies inside the window; the title band's pictures inside the band.
    for (const QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        expectInside(*window, *child);
    const int band = platform::twipsToPixels(Skin::titleHeight, Qt::Vertical, window.get());
    for (const char *name : {"lblBuild", "btnClose", "btnMin", "imgCVLogo"}) {
        SCOPED_TRACE(name);
        EXPECT_LE(window->findChild<QWidget *>(QString::fromLatin1(name))->geometry().bottom(), band);
    }
}

TEST_F(ChromeLayoutTest, DialogsKeepTheirPartsTogether)
{
    form.Name = u"Invoice"_s;
    form.Publisher = u"Acme"_s;
    frmMsgbox message(nullptr);
    message.setMessage(u"Saved."_s);
    frmDigital trust(form, settings);
    frmLocked password(form, prompts);
    frmAbout about(nullptr, ProgramVersion{1, 0, 0});
    const QDialog *dialogs[] = {&message, &trust, &password, &about};
    for (const QDialog *dialog : dialogs) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        const double scale = screenDpi(*dialog) / 96;
        EXPECT_GT(dialog->width(), 300 * scale);
        for (const QWidget *child : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            expectInside(*dialog, *child);
        const int band = platform::twipsToPixels(Skin::titleHeight, Qt::Vertical, dialog);
        for (const char *name : {"lblBuild", "btnClose"}) {
            if (const auto *inBand = dialog->findChild<QWidget *>(QString::fromLatin1(name))) {
                EXPECT_LE(inBand->geometry().bottom(), band) << name;
            }
        }
    }
    const QRect text = message.findChild<QLabel *>(u"lblMessage"_s)->geometry();
    EXPECT_LT(text.bottom(), message.findChild<QWidget *>(u"cmbOK"_s)->y());
}

} // namespace
