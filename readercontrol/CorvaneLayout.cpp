// The control's own children as designed: the loading animation with its status box and progress
// bar, the five tab pages with their tab buttons, the form-button template, the action button, the
// product icon and the link. The constructor makes them once; Corvane.cpp fills them.
#include "Corvane.h"

#include "ControlArray.h"
#include "ControlPictures.h"
#include "ControlSite.h"
#include "EventLabel.h"
#include "FormOpening.h"
#include "Glintel.h"
#include "KTProgressBar.h"
#include "OleColor.h"
#include "Pellucid.h"
#include "PropertyBag.h"
#include "Skin.h"
#include "Twips.h"
#include "WindowChrome.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace {

using platform::TwipsRect;

// Where everything lies, in twips, as the control was designed.
namespace Layout {
constexpr double Width = 6435;
constexpr double Height = 5535;

constexpr TwipsRect pcbStatus{2040, 2640, 2355, 345};
constexpr TwipsRect lblStatus{30, 60, 2295, 195}; // inside pcbStatus
constexpr TwipsRect imgLoadingLogo{2370, 1080, 1920, 1920};
constexpr TwipsRect ktProgress1{1290, 3090, 3825, 225};
constexpr TwipsRect fraTab{405, 435, 5625, 4395};
constexpr TwipsRect cmbTab0{405, 135, 885, 315};
constexpr double tabLeft1 = 1335; // tabs 1 to 4 lie one step apart from here
constexpr double tabStep = 930;
constexpr double tabTop = 120;
constexpr double lblTabLeft = 90; // inside its tab button
constexpr double lblTabTop = 60;
constexpr TwipsRect cmdButton0{6090, 555, 435, 405};
constexpr TwipsRect cmbAction{4875, 4995, 1155, 345};
constexpr double actionCaptionIndent = 150;
constexpr double actionArrowWidth = 300;
constexpr TwipsRect imgCVLogo{30, 4800, 720, 720};
constexpr TwipsRect lblMore{750, 5025, 4020, 195};
} // namespace Layout

// The unselected tabs' light blue-grey.
const QColor kTabColour(236, 243, 246);

void fillWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A caption or picture lying on a button, which takes no mouse of its own. A caption from the
// form file is text, never markup.
QLabel *captionOn(QWidget *button, const QString &name, const QString &text)
{
    auto *label = new QLabel(button);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

void Corvane::createSurface()
{
    setFont(Skin::font(8.25));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Skin::bodyColour());
    setPalette(palette);
    setAutoFillBackground(true);
    resize(platform::twipsToPixels(Layout::Width, Layout::Height, this));

    m_frames = ControlPictures::loadingFrames();
    m_imgLoadingLogo = new QLabel(this);
    m_imgLoadingLogo->setObjectName(QStringLiteral("imgLoadingLogo"));
    m_imgLoadingLogo->setScaledContents(true);
    m_imgLoadingLogo->setPixmap(m_frames.value(0));
    place(m_imgLoadingLogo, Layout::imgLoadingLogo);

    m_pcbStatus = new QWidget(this);
    m_pcbStatus->setObjectName(QStringLiteral("pcbStatus"));
    fillWhite(m_pcbStatus);
    place(m_pcbStatus, Layout::pcbStatus);
    m_lblStatus = new QLabel(QString::fromLatin1(FormOpening::DownloadingText), m_pcbStatus);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setFont(Skin::font(8.25, true));
    place(m_lblStatus, Layout::lblStatus);

    m_ktProgress1 = new KTProgressBar(this);
    m_ktProgress1->setObjectName(QStringLiteral("ktProgress1"));
    fillWhite(m_ktProgress1);
    place(m_ktProgress1, Layout::ktProgress1);

    m_tmrLogoAnimation = new QTimer(this);
    m_tmrLogoAnimation->setObjectName(QStringLiteral("tmrLogoAnimation"));
    m_tmrLogoAnimation->setInterval(LogoAnimation::FrameInterval);
    connect(m_tmrLogoAnimation, &QTimer::timeout, this, &Corvane::tmrLogoAnimation_Timer);
    // The animation runs from the control's creation.
    m_tmrLogoAnimation->start();

    createTabStrip();
    createFooter();
}

void Corvane::createTabStrip()
{
    for (int i = 0; i < PageCount; ++i) {
        // A white sheet framed in the skin's colour.
        auto *page = new QFrame(this);
        page->setObjectName(QStringLiteral("fraTab"));
        page->setFrameStyle(QFrame::Box | QFrame::Plain);
        fillWhite(page);
        QPalette framePalette = page->palette();
        framePalette.setColor(QPalette::WindowText, Skin::bandColour().darker(110));
        page->setPalette(framePalette);
        page->setProperty("Index", i);
        place(page, Layout::fraTab);
        page->hide();
        m_fraTab[size_t(i)] = page;
    }

    for (int i = 0; i < PageCount; ++i) {
        const bool selected = i == 0;
        auto *button = new Pellucid::GlintCtl(this);
        button->setObjectName(QStringLiteral("cmbTab"));
        button->setProperty("Index", i);
        // The first tab is the selected one: framed, white and not to be pressed again.
        button->ReadProperties(PropertyBag(
            {{QStringLiteral("ShowBorder"), selected},
             {QStringLiteral("Enabled"), !selected},
             {QStringLiteral("BackColor"), platform::oleFromColor(selected ? QColor(Qt::white) : kTabColour)}}));
        auto *site = new platform::ControlSite(button, QStringLiteral("Pellucid.GlintCtl"));
        site->setLeft(selected ? Layout::cmbTab0.left : Layout::tabLeft1 + (i - 1) * Layout::tabStep);
        site->setTop(selected ? Layout::cmbTab0.top : Layout::tabTop);
        site->setWidth(Layout::cmbTab0.width);
        site->setHeight(Layout::cmbTab0.height);
        button->hide();

        QLabel *label = captionOn(button, QStringLiteral("lblTab"), QStringLiteral("Tab %1").arg(i + 1));
        label->setProperty("Index", i);
        // The selected tab is disabled, but its caption reads as plainly as the others'.
        QPalette captionPalette = label->palette();
        captionPalette.setColor(QPalette::Disabled, QPalette::WindowText,
                                captionPalette.color(QPalette::Active, QPalette::WindowText));
        label->setPalette(captionPalette);
        label->move(platform::twipsToPixels(Layout::lblTabLeft, Qt::Horizontal, this),
                    platform::twipsToPixels(Layout::lblTabTop, Qt::Vertical, this));
        label->adjustSize();

        m_cmbTab[size_t(i)] = button;
        m_cmbTabSite[size_t(i)] = site;
        m_lblTab[size_t(i)] = label;
    }

    // The first form button of a form is this design element itself; later ones are its copies.
    auto *button0 = new Glintel::GlintCtl(this);
    button0->setObjectName(QStringLiteral("cmdButton"));
    button0->setProperty("Index", 0);
    button0->ReadProperties(PropertyBag({{QStringLiteral("BackgroundImage"), Skin::buttonFace()}}));
    place(button0, Layout::cmdButton0);
    button0->hide();
    auto *site0 = new platform::ControlSite(button0, QStringLiteral("Glintel.GlintCtl"));
    m_cmdButton = std::make_unique<platform::ControlArray>(
        site0, [](QWidget *parent) -> QWidget * { return new Glintel::GlintCtl(parent); });
}

void Corvane::createFooter()
{
    m_cmbAction = new Glintel::GlintCtl(this);
    m_cmbAction->setObjectName(QStringLiteral("cmbAction"));
    m_cmbAction->ReadProperties(PropertyBag({{QStringLiteral("BackgroundImage"), Skin::buttonFace()}}));
    place(m_cmbAction, Layout::cmbAction);
    m_cmbAction->hide();
    QLabel *lblAction = captionOn(m_cmbAction, QStringLiteral("lblAction"), QStringLiteral("Action"));
    const int height = m_cmbAction->height();
    const int indent = platform::twipsToPixels(Layout::actionCaptionIndent, Qt::Horizontal, this);
    const int arrowWidth = platform::twipsToPixels(Layout::actionArrowWidth, Qt::Horizontal, this);
    lblAction->setGeometry(indent, 0, m_cmbAction->width() - indent - arrowWidth, height);
    QLabel *imgActionDropDown = captionOn(m_cmbAction, QStringLiteral("imgActionDropDown"), QString());
    imgActionDropDown->setPixmap(Skin::dropArrow());
    imgActionDropDown->setAlignment(Qt::AlignCenter);
    imgActionDropDown->setGeometry(m_cmbAction->width() - arrowWidth, 0, arrowWidth, height);

    m_imgCVLogo = new QLabel(this);
    m_imgCVLogo->setObjectName(QStringLiteral("imgCVLogo"));
    m_imgCVLogo->setScaledContents(true);
    m_imgCVLogo->setPixmap(ControlPictures::productIcon());
    place(m_imgCVLogo, Layout::imgCVLogo);
    m_imgCVLogo->hide();

    m_lblMore = new EventLabel(QStringLiteral("Use your templates, click here to learn more..."), this);
    m_lblMore->setObjectName(QStringLiteral("lblMore"));
    QFont link = Skin::font(8.25);
    link.setUnderline(true);
    m_lblMore->setFont(link);
    QPalette linkPalette = m_lblMore->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    m_lblMore->setPalette(linkPalette);
    m_lblMore->setCursor(Qt::PointingHandCursor);
    place(m_lblMore, Layout::lblMore);
    m_lblMore->hide();
    connect(m_lblMore, &EventLabel::Click, this, &Corvane::lblMore_Click);
}
