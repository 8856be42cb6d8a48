// The window's fixed widgets: the chrome, the tab strip and the toolbar. The constructor makes
// them once; frmReader.cpp fills and switches them afterwards.
#include "frmReader.h"

#include "ControlArray.h"
#include "ControlSite.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "Pellucid.h"
#include "PropertyBag.h"
#include "ReaderPictures.h"
#include "ReaderPrompts.h"
#include "Skin.h"
#include "Twips.h"
#include "WindowChrome.h"

#include <QPainter>

namespace {

using platform::TwipsRect;

// Where everything of the window lies, in twips like the form's own controls, so that the chrome
// and the pages keep together at every DPI.
namespace Layout {
// The form is 11400 by 8400 twips. At 96 DPI, where a pixel is 15 twips, that is 760 by 560
// pixels, and createChrome resizes the window to this size before it places anything.
constexpr double Width = 11400;
constexpr double Height = 8400;

// Each rectangle is left, top, width, height in twips inside the form. The logo and both caption
// buttons are 240-twip squares at top 60, and the close button ends at 11280, 120 twips short of
// the right edge.
constexpr TwipsRect imgCVLogo{90, 60, 240, 240};
// The title line runs from 420 to 10620, which ends it before the minimise button at 10740; its
// height is the skin's title height.
constexpr TwipsRect lblBuild{420, 0, 10200, Skin::titleHeight};
constexpr TwipsRect btnMin{10740, 60, 240, 240};
constexpr TwipsRect btnClose{11040, 60, 240, 240};
constexpr TwipsRect imfFormIcon{180, 510, 480, 480};
constexpr TwipsRect obtFormMenu{780, 540, 2400, 450};
// The Process button spans 9150 to 10710 and the narrow action button starts exactly there, so the
// two abut as one drop-down. Both share the form-menu row's top and height.
constexpr TwipsRect cmbProcess{9150, 540, 1560, 450};
constexpr TwipsRect cmbAction{10710, 540, 510, 450};
// Inset on every side of the action button for its arrow picture: 90 twips turn the 510 by 450
// button into a 330 by 270 area at 10800, 630.
constexpr double actionArrowInset = 90;

// The tab strip, and the pages beneath it. A page's top lies 15 twips (a pixel at 96 DPI) above
// the tabs' bottom, so that a tab stands on its page's edge and the selected one covers it.
constexpr double tabLeft = 150;
constexpr double tabTop = 1200;
constexpr double tabWidth = 1000;
constexpr double tabHeight = 360;
// The pages' top is 1200 + 360 - 15 = 1545 and their foot 1545 + 5745 = 7290, which leaves 150
// twips before the toolbar at 7440. Every page takes this same rectangle.
constexpr TwipsRect fraTab{150, tabTop + tabHeight - 15, 11100, 5745};
// The hidden form-button template sits at the form's origin; only its 1215 by 375 size is given
// here.
constexpr TwipsRect cmdButton0{0, 0, 1215, 375};

// The toolbar: buttons side by side, each with its caption beside its icon; the tip line below.
constexpr TwipsRect cmdToolBar0{150, 7440, 1620, 420};
// Each toolbar button lies 1680 twips right of the one before, and its 1620 width leaves a 60-twip
// gap. For example, button 4 spans 150 + 4 × 1680 = 6870 to 8490.
constexpr double toolBarStep = 1680;
// The caption starts 420 twips into its button, past the 240-twip icon, and with its 1170 width
// ends at 1590, inside the button's 1620.
constexpr double toolBarCaptionIndent = 420;
constexpr double toolBarCaptionWidth = 1170;
constexpr TwipsRect imgTip{210, 7980, 240, 240};
// lblTip ends at 5340 and lblMore starts at 6450, so the tip line and the link never overlap on
// the row under the toolbar.
constexpr TwipsRect lblTip{540, 7950, 4800, 300};
constexpr TwipsRect lblMore{6450, 7950, 4770, 300};
} // namespace Layout

// Caption and tip text of one toolbar button. createToolBar also stores the tip on the button as
// its Tag property.
struct ToolBarEntry {
    const char *caption;
    const char *tip;
};
// One entry per toolbar button, in button order, read as kToolBar[i] for each i below
// ToolBarCount.
constexpr ToolBarEntry kToolBar[frmReader::ToolBarCount] = {
    {"History", "Load Form History"},        {"Library", "Show Stackwell"}, {"Online Forms", "View Online Forms"},
    {"Updates", "Check for Reader Updates"}, {"Help", "View Corvane Help"},
};

// A tab page: a white sheet with a frame in the skin's colour.
class TabPage : public EventLabel {
public:
    using EventLabel::EventLabel;

protected:
    // Fills the page white, then frames it one shade darker than the band colour. The rectangle is
    // shrunk by one pixel on the right and bottom because a one-pixel outline of rect() would fall
    // just outside the widget there and be clipped.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Skin::bandColour().darker(110));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Gathers the three properties that a GlintCtl takes through ReadProperties: the face picture,
// whether the border shows and whether the button is enabled. The defaults give a borderless,
// enabled button.
PropertyBag faceBag(const QPixmap &face, bool showBorder = false, bool enabled = true)
{
    return PropertyBag({{QStringLiteral("BackgroundImage"), face},
                        {QStringLiteral("ShowBorder"), showBorder},
                        {QStringLiteral("Enabled"), enabled}});
}

} // namespace

void frmReader::createChrome()
{
    resize(platform::twipsToPixels(Layout::Width, Layout::Height, this));

    addBackground();

    m_imgCVLogo = addPicture(QStringLiteral("imgCVLogo"), ReaderPictures::productLogo(), Layout::imgCVLogo);
    m_imgCVLogo->setCursor(Qt::PointingHandCursor);
    connect(m_imgCVLogo, &EventLabel::Click, this, [this] { m_services.prompts.showAbout(this); });

    m_lblBuild = addTitleLine(QStringLiteral("Corvane"), 9, Layout::lblBuild);
    addCaptionPictures(Layout::btnMin, Layout::btnClose);

    m_imfFormIcon = new EventLabel(this);
    m_imfFormIcon->setObjectName(QStringLiteral("imfFormIcon"));
    m_imfFormIcon->setScaledContents(true);
    place(m_imfFormIcon, Layout::imfFormIcon);
    // Moving over the form icon or the form menu clears the toolbar's look and hides the tip, so
    // neither stays lit once the pointer has left the toolbar for this row.
    connect(m_imfFormIcon, &EventLabel::MouseMove, this, [this] {
        clearToolBar();
        hideTip();
    });

    // One property bag serves all three buttons of the form row, so each gets the same face, no
    // border and stays enabled.
    const PropertyBag face = faceBag(Skin::buttonFace());
    m_obtFormMenu = new Glintel::GlintCtl(this);
    m_obtFormMenu->setObjectName(QStringLiteral("obtFormMenu"));
    m_obtFormMenu->ReadProperties(face);
    place(m_obtFormMenu, Layout::obtFormMenu);
    connect(m_obtFormMenu, &Glintel::GlintCtl::Click, this, &frmReader::obtFormMenu_Click);
    connect(m_obtFormMenu, &Glintel::GlintCtl::MouseMove, this, [this] {
        clearToolBar();
        hideTip();
    });
    m_lblCurrentForm = new EventLabel(QString::fromLatin1(NoFormText), this);
    m_lblCurrentForm->setObjectName(QStringLiteral("lblCurrentForm"));
    m_lblCurrentForm->setFont(Skin::font(10, true));
    m_imgCurrentFormDrop = new EventLabel(this);
    m_imgCurrentFormDrop->setObjectName(QStringLiteral("imgCurrentFormDrop"));
    m_imgCurrentFormDrop->setPixmap(Skin::dropArrow());
    m_imgCurrentFormDrop->setAlignment(Qt::AlignCenter);
    forwardTo(m_lblCurrentForm, m_obtFormMenu);
    forwardTo(m_imgCurrentFormDrop, m_obtFormMenu);
    // The label starts with the no-form text, and showFormName receives that same text only after
    // the label and its drop arrow both exist.
    showFormName(m_lblCurrentForm->text());

    m_cmbProcess = new Glintel::GlintCtl(this);
    m_cmbProcess->setObjectName(QStringLiteral("cmbProcess"));
    m_cmbProcess->ReadProperties(face);
    place(m_cmbProcess, Layout::cmbProcess);
    connect(m_cmbProcess, &Glintel::GlintCtl::Click, this, &frmReader::cmbProcess_Click);
    m_lblProcess = new EventLabel(QStringLiteral("&Process"), this);
    m_lblProcess->setObjectName(QStringLiteral("lblProcess"));
    m_lblProcess->setFont(Skin::font(9, true));
    m_lblProcess->setAlignment(Qt::AlignCenter);
    // Copied from the button after place has run, so the caption covers exactly the button's area.
    m_lblProcess->setGeometry(m_cmbProcess->geometry());
    // The ampersand in "&Process" makes Alt+P a mnemonic, and the buddy sends the focus for that
    // shortcut to the Process button.
    m_lblProcess->setBuddy(m_cmbProcess);
    forwardTo(m_lblProcess, m_cmbProcess);

    m_cmbAction = new Glintel::GlintCtl(this);
    m_cmbAction->setObjectName(QStringLiteral("cmbAction"));
    m_cmbAction->ReadProperties(face);
    place(m_cmbAction, Layout::cmbAction);
    connect(m_cmbAction, &Glintel::GlintCtl::Click, this, &frmReader::cmbAction_Click);
    m_imgActionDropDown = new EventLabel(this);
    m_imgActionDropDown->setObjectName(QStringLiteral("imgActionDropDown"));
    m_imgActionDropDown->setPixmap(Skin::dropArrow());
    m_imgActionDropDown->setAlignment(Qt::AlignCenter);
    place(m_imgActionDropDown,
          {Layout::cmbAction.left + Layout::actionArrowInset, Layout::cmbAction.top + Layout::actionArrowInset,
           Layout::cmbAction.width - 2 * Layout::actionArrowInset,
           Layout::cmbAction.height - 2 * Layout::actionArrowInset});
    forwardTo(m_imgActionDropDown, m_cmbAction);

    // The Process and action buttons act as a pair: moving over one side (the Process button or
    // its caption, or the action arrow) calls ClearButton on the other side.
    connect(m_cmbProcess, &Glintel::GlintCtl::MouseMove, m_cmbAction, &Glintel::GlintCtl::ClearButton);
    connect(m_lblProcess, &EventLabel::MouseMove, m_cmbAction, &Glintel::GlintCtl::ClearButton);
    connect(m_imgActionDropDown, &EventLabel::MouseMove, m_cmbProcess, &Glintel::GlintCtl::ClearButton);
}

// Tab 0 starts selected: it gets the selected picture and a border, is disabled so that it takes
// no clicks, and sits kTabSelectedDrop lower than the others. m_imgTabSelected and
// m_imgTabNotSelected must already hold their pictures before this runs.
void frmReader::createTabStrip()
{
    for (int i = 0; i < TabCount; ++i) {
        auto *page = new TabPage(this);
        page->setObjectName(QStringLiteral("fraTab"));
        page->setProperty("Index", i);
        place(page, Layout::fraTab);
        page->setFocusPolicy(Qt::StrongFocus);
        // Every page starts hidden in the same rectangle, and the pages are told apart only by
        // their Index property.
        page->hide();
        connect(page, &EventLabel::MouseMove, this, &frmReader::resetAllLooks);
        m_fraTab[size_t(i)] = page;
    }

    for (int i = 0; i < TabCount; ++i) {
        const bool selected = i == 0;
        auto *button = new Pellucid::GlintCtl(this);
        button->setObjectName(QStringLiteral("cmbTab"));
        button->setProperty("Index", i);
        button->ReadProperties(faceBag(selected ? m_imgTabSelected : m_imgTabNotSelected, selected, !selected));
        auto *site = new platform::ControlSite(button, QStringLiteral("Pellucid.GlintCtl"));
        // Tab i's left edge is 150 + i × (1000 + kTabGap) twips. It is set through its ControlSite
        // rather than through place.
        site->setLeft(Layout::tabLeft + i * (Layout::tabWidth + kTabGap));
        site->setTop(Layout::tabTop + (selected ? kTabSelectedDrop : 0));
        site->setWidth(Layout::tabWidth);
        site->setHeight(Layout::tabHeight);
        button->hide();
        // Each lambda captures its own i, so the shared slots learn which tab was clicked or
        // hovered.
        connect(button, &Pellucid::GlintCtl::Click, this, [this, i] { cmbTab_Click(i); });
        connect(button, &Pellucid::GlintCtl::MouseMove, this, [this, i] { tabMouseMove(i); });

        auto *label = new EventLabel(QStringLiteral("Tab %1").arg(i + 1), this);
        label->setObjectName(QStringLiteral("lblTab"));
        label->setProperty("Index", i);
        label->hide();
        forwardTo(label, button);

        m_cmbTab[size_t(i)] = button;
        m_cmbTabSite[size_t(i)] = site;
        m_lblTab[size_t(i)] = label;
        // Runs only once all three arrays hold tab i's button, site and label.
        placeTabLabel(i);
    }

    // The form buttons' hidden template; the build loads elements 1 and up as its copies.
    auto *button0 = new Glintel::GlintCtl(this);
    button0->setObjectName(QStringLiteral("cmdButton"));
    button0->setProperty("Index", 0);
    button0->ReadProperties(faceBag(Skin::buttonFace()));
    place(button0, Layout::cmdButton0);
    button0->hide();
    auto *site0 = new platform::ControlSite(button0, QStringLiteral("Glintel.GlintCtl"));
    // The factory builds each new GlintCtl on the parent it is given.
    m_cmdButton = std::make_unique<platform::ControlArray>(
        site0, [](QWidget *parent) -> QWidget * { return new Glintel::GlintCtl(parent); });
}

void frmReader::createToolBar()
{
    const PropertyBag face = faceBag(Skin::buttonFace());
    for (int i = 0; i < ToolBarCount; ++i) {
        const TwipsRect place0 = Layout::cmdToolBar0;
        // Only the left edge moves: button i takes button 0's top and size, at 150 + i × 1680.
        const TwipsRect at{place0.left + i * Layout::toolBarStep, place0.top, place0.width, place0.height};
        auto *button = new Glintel::GlintCtl(this);
        button->setObjectName(QStringLiteral("cmdToolBar"));
        button->setProperty("Index", i);
        button->setProperty("Tag", QString::fromLatin1(kToolBar[i].tip));
        button->ReadProperties(face);
        button->setPicture(ReaderPictures::toolbarIcon(i));
        place(button, at);
        connect(button, &Glintel::GlintCtl::Click, this, [this, i] { cmdToolBar_Click(i); });
        connect(button, &Glintel::GlintCtl::MouseMove, this, [this, i] { toolBarMouseMove(i); });
        // The tip follows both the pointer and the focus: hovering goes through toolBarMouseMove,
        // gaining focus shows tip i, and losing it calls toolBarLostFocus.
        connect(button, &Glintel::GlintCtl::GotFocus, this, [this, i] { showTip(i); });
        connect(button, &Glintel::GlintCtl::LostFocus, this, &frmReader::toolBarLostFocus);

        // The caption lets the pointer through to the button beneath it.
        auto *caption = new QLabel(QString::fromLatin1(kToolBar[i].caption), this);
        caption->setObjectName(QStringLiteral("lblToolBar"));
        caption->setProperty("Index", i);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        place(caption, {at.left + Layout::toolBarCaptionIndent, at.top, Layout::toolBarCaptionWidth, at.height});
        m_cmdToolBar[size_t(i)] = button;
        m_lblToolBar[size_t(i)] = caption;
    }

    m_imgTip = new QLabel(this);
    m_imgTip->setObjectName(QStringLiteral("imgTip"));
    m_imgTip->setScaledContents(true);
    place(m_imgTip, Layout::imgTip);
    // The tip icon and line both stay hidden until a button shows its tip.
    m_imgTip->hide();
    m_lblTip = new QLabel(this);
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    place(m_lblTip, Layout::lblTip);
    m_lblTip->hide();

    m_lblMore = new EventLabel(this);
    m_lblMore->setObjectName(QStringLiteral("lblMore"));
    place(m_lblMore, Layout::lblMore);
    m_lblMore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The underline, the band colour and the pointing hand make lblMore look like a link;
    // lblMore_Click opens the address held in its Tag property.
    QFont link = Skin::font();
    link.setUnderline(true);
    m_lblMore->setFont(link);
    QPalette linkPalette = m_lblMore->palette();
    linkPalette.setColor(QPalette::WindowText, Skin::bandColour());
    m_lblMore->setPalette(linkPalette);
    m_lblMore->setCursor(Qt::PointingHandCursor);
    m_lblMore->hide();
    connect(m_lblMore, &EventLabel::Click, this, &frmReader::lblMore_Click);
}
