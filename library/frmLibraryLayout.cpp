// The window's fixed widgets: the chrome, the toolbar, the tree and the details panel. The
// constructor makes them once; frmLibrary.cpp fills and switches them afterwards.
#include "frmLibrary.h"

#include "EventLabel.h"
#include "Glintel.h"
#include "LibraryPictures.h"
#include "LibraryTreeModel.h"
#include "PropertyBag.h"
#include "Skin.h"
#include "Twips.h"
#include "WindowChrome.h"

#include <QHeaderView>
#include <QTreeView>

namespace Stackwell {

namespace {

using platform::TwipsRect;

// Where everything of the window lies, in twips.
namespace Layout {
// The window's design size in twips; createChrome converts it to pixels and fixes the window at
// that size, so no layout here has to handle resizing.
constexpr double Width = 5715;
constexpr double Height = 6450;

// Each TwipsRect is left, top, width and height in twips, measured from the widget's parent: most
// lie on the window, and the two marked ones lie on a button.
constexpr TwipsRect lblBuild{120, 90, 1980, 210};
constexpr TwipsRect btnMin{5070, 90, 240, 240};
constexpr TwipsRect btnClose{5355, 105, 240, 240};
constexpr TwipsRect Image7{240, 660, 720, 720};
constexpr TwipsRect obtLibrary{1110, 660, 2145, 285};
// On obtLibrary.
constexpr TwipsRect lblCurrentLibrary{90, 30, 1680, 195};
// This left edge is only the design value; setLibraryCaption moves the arrow to follow the
// caption's measured width.
constexpr TwipsRect imgCurrentFormDrop{1860, 30, 240, 240};

// One left edge per toolbar button, in command-index order; with width 405 the first three buttons
// sit 75 twips apart and the fourth 135. Fewer initialisers than ToolBarCount would leave the rest
// at zero.
constexpr double toolBarLefts[frmLibrary::ToolBarCount] = {1110, 1590, 2070, 2610};
constexpr double toolBarTop = 1020;
constexpr double toolBarWidth = 405;
constexpr double toolBarHeight = 315;
constexpr TwipsRect imgToolTip{4950, 660, 480, 480};
constexpr TwipsRect lblToolTip{3150, 1185, 2280, 195};

constexpr TwipsRect trvLibrary{170, 1440, 5355, 3555};

constexpr TwipsRect lblDescLBL{170, 5250, 4700, 195};
constexpr TwipsRect lblDescription{1350, 5250, 4175, 420};
constexpr TwipsRect lblPubLBL{170, 5700, 4700, 195};
constexpr TwipsRect lblPublisher{1350, 5700, 2520, 195};
constexpr TwipsRect lblCostDisplay{170, 5970, 1100, 195};
constexpr TwipsRect lblCost{1350, 5970, 2520, 195};
constexpr TwipsRect imgTip{4950, 5310, 480, 480};
constexpr TwipsRect cmbAction{3960, 5820, 1335, 315};
// On cmbAction.
constexpr TwipsRect lblSignIn{495, 45, 795, 225};
} // namespace Layout

// Each text becomes the Tag of the button with the same index, and that button's click passes the
// index to cmdToolBar_Click, so the entries must stay in the order of the command indices it
// switches on.
constexpr const char *kToolBarTips[frmLibrary::ToolBarCount]
    = {"Run selected form", "Create a shortcut", "Delete form or group", "View Library Help"};

// Makes a plain-text label owned by parent, names it so it can be found by name, and places it in
// twips.
QLabel *addText(QWidget *parent, const QString &name, const QString &text, const TwipsRect &twips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Texts from the library file and the catalogue are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    place(label, twips);
    return label;
}

// Every button gets the skin's button face through ReadProperties, as a property bag with the
// single key BackgroundImage; callers add their own picture or child labels afterwards.
Glintel::GlintCtl *addButton(QWidget *parent, const QString &name, const TwipsRect &twips)
{
    auto *button = new Glintel::GlintCtl(parent);
    button->setObjectName(name);
    button->ReadProperties(PropertyBag({{QStringLiteral("BackgroundImage"), Skin::buttonFace()}}));
    place(button, twips);
    return button;
}

} // namespace

// Sets the fixed size first, then adds the background, title and caption pictures. Any pointer
// move over the logo or the library button calls clearToolBar with no index and then shows the
// user tip.
void frmLibrary::createChrome()
{
    setFixedSize(platform::twipsToPixels(Layout::Width, Layout::Height, this));

    addBackground();
    addTitleLine(QStringLiteral("Tessaly Stackwell"), 8, Layout::lblBuild);
    addCaptionPictures(Layout::btnMin, Layout::btnClose);

    m_Image7 = addPicture(QStringLiteral("Image7"), LibraryPictures::productLogo(), Layout::Image7);
    m_Image7->setCursor(Qt::PointingHandCursor);
    connect(m_Image7, &EventLabel::Click, this, &frmLibrary::Image7_Click);
    connect(m_Image7, &EventLabel::MouseMove, this, [this] {
        clearToolBar();
        showUserTip();
    });

    m_obtLibrary = addButton(this, QStringLiteral("obtLibrary"), Layout::obtLibrary);
    connect(m_obtLibrary, &Glintel::GlintCtl::Click, this, &frmLibrary::obtLibrary_Click);
    connect(m_obtLibrary, &Glintel::GlintCtl::MouseMove, this, [this] {
        clearToolBar();
        showUserTip();
    });
    // The caption label and the drop arrow are children of the library button, so their rects are
    // measured from its corner, and each is passed to forwardTo with the button.
    m_lblCurrentLibrary = new EventLabel(QString::fromLatin1(LocalCaption), m_obtLibrary);
    m_lblCurrentLibrary->setObjectName(QStringLiteral("lblCurrentLibrary"));
    m_lblCurrentLibrary->setFont(Skin::font(8, true));
    place(m_lblCurrentLibrary, Layout::lblCurrentLibrary);
    forwardTo(m_lblCurrentLibrary, m_obtLibrary);
    m_imgCurrentFormDrop = new EventLabel(m_obtLibrary);
    m_imgCurrentFormDrop->setObjectName(QStringLiteral("imgCurrentFormDrop"));
    m_imgCurrentFormDrop->setPixmap(Skin::dropArrow());
    m_imgCurrentFormDrop->setAlignment(Qt::AlignCenter);
    place(m_imgCurrentFormDrop, Layout::imgCurrentFormDrop);
    forwardTo(m_imgCurrentFormDrop, m_obtLibrary);
}

void frmLibrary::createToolBar()
{
    // Every button shares one object name; only the Index property and the index captured by value
    // in each lambda tell them apart.
    for (int i = 0; i < ToolBarCount; ++i) {
        Glintel::GlintCtl *button
            = addButton(this, QStringLiteral("cmdToolBar"),
                        {Layout::toolBarLefts[i], Layout::toolBarTop, Layout::toolBarWidth, Layout::toolBarHeight});
        button->setProperty("Index", i);
        button->setProperty("Tag", QString::fromLatin1(kToolBarTips[i]));
        button->setPicture(LibraryPictures::commandPicture(i, 16));
        connect(button, &Glintel::GlintCtl::Click, this, [this, i] { cmdToolBar_Click(i); });
        // Hovering calls clearToolBar with this button's index and then showTip; gaining focus
        // also shows the tip, and losing focus calls clearToolBar with no index and hides the tip.
        connect(button, &Glintel::GlintCtl::MouseMove, this, [this, i] {
            clearToolBar(i);
            showTip(i);
        });
        connect(button, &Glintel::GlintCtl::GotFocus, this, [this, i] { showTip(i); });
        connect(button, &Glintel::GlintCtl::LostFocus, this, [this] {
            clearToolBar();
            hideTip();
        });
        m_cmdToolBar[size_t(i)] = button;
    }

    // The tip picture starts with an empty pixmap, and both the picture and the text stay hidden
    // until a tip is shown.
    m_imgToolTip = addPicture(QStringLiteral("imgToolTip"), QPixmap(), Layout::imgToolTip);
    m_imgToolTip->hide();
    m_lblToolTip = addText(this, QStringLiteral("lblToolTip"), QString(), Layout::lblToolTip);
    m_lblToolTip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblToolTip->hide();
}

void frmLibrary::createTree()
{
    m_trvLibrary = new QTreeView(this);
    m_trvLibrary->setObjectName(QStringLiteral("trvLibrary"));
    m_trvLibrary->setHeaderHidden(true);
    m_trvLibrary->setUniformRowHeights(true);
    m_trvLibrary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_trvLibrary->setIconSize(QSize(16, 16));
    // m_model must already exist when createTree runs, because the view is given it here.
    m_trvLibrary->setModel(m_model);
    place(m_trvLibrary, Layout::trvLibrary);
    // Mouse tracking lets the viewport report pointer moves with no button held, and this window's
    // eventFilter receives them.
    m_trvLibrary->viewport()->setMouseTracking(true);
    m_trvLibrary->viewport()->installEventFilter(this);
}

void frmLibrary::createDetails()
{
    m_lblDescLBL = addText(this, QStringLiteral("lblDescLBL"), QString(), Layout::lblDescLBL);
    m_lblDescription = addText(this, QStringLiteral("lblDescription"), QString(), Layout::lblDescription);
    m_lblDescription->setWordWrap(true);
    m_lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblPubLBL = addText(this, QStringLiteral("lblPubLBL"), QString(), Layout::lblPubLBL);
    m_lblPublisher = addText(this, QStringLiteral("lblPublisher"), QString(), Layout::lblPublisher);
    m_lblCostDisplay
        = addText(this, QStringLiteral("lblCostDisplay"), QStringLiteral("Price:"), Layout::lblCostDisplay);
    m_lblCostDisplay->setFont(Skin::font(8, true));
    m_lblCost = addText(this, QStringLiteral("lblCost"), QString(), Layout::lblCost);
    m_imgTip = addPicture(QStringLiteral("imgTip"), LibraryPictures::hintPicture(), Layout::imgTip);

    m_cmbAction = addButton(this, QStringLiteral("cmbAction"), Layout::cmbAction);
    connect(m_cmbAction, &Glintel::GlintCtl::Click, this, &frmLibrary::cmbAction_Click);
    // When the action button loses focus, it is sent a mouse move at 0,0 with no buttons held, the
    // same call frmLicense and frmSignOn make in their light methods.
    connect(m_cmbAction, &Glintel::GlintCtl::LostFocus, this, [this] { m_cmbAction->EventRaiseMouseMove(0, 0, 0, 0); });
    m_lblSignIn = new EventLabel(m_cmbAction);
    m_lblSignIn->setObjectName(QStringLiteral("lblSignIn"));
    place(m_lblSignIn, Layout::lblSignIn);
    forwardTo(m_lblSignIn, m_cmbAction);
}

// Example at 15 twips a pixel: a caption 100 pixels wide gives captionWidth (100 + 1) times 15 =
// 1515, a button 1935 wide, and the arrow at 1650, which is 285 twips in from the button's right
// edge and leaves 45 twips past the 240-wide arrow.
void frmLibrary::setLibraryCaption(const QString &caption)
{
    // The caption's label fits its text; the button and its arrow follow it.
    m_lblCurrentLibrary->setText(caption);
    const double captionWidth = platform::pixelsToTwips(
        m_lblCurrentLibrary->fontMetrics().horizontalAdvance(caption) + 1, Qt::Horizontal, this);
    const TwipsRect label = Layout::lblCurrentLibrary;
    place(m_lblCurrentLibrary, {label.left, label.top, captionWidth, label.height});
    const TwipsRect button = Layout::obtLibrary;
    place(m_obtLibrary, {button.left, button.top, captionWidth + 420, button.height});
    const TwipsRect arrow = Layout::imgCurrentFormDrop;
    place(m_imgCurrentFormDrop, {captionWidth + 420 - 285, arrow.top, arrow.width, arrow.height});
}

} // namespace Stackwell
