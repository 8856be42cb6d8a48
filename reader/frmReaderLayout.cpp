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

#include <QPainter>

namespace {

// Where the tabs start, in twips.
constexpr double kTabTop = 1200;
constexpr double kTabHeight = 360;
constexpr double kTabDesignWidth = 1000;
constexpr double kTabLeft = 150;

struct ToolBarEntry {
    const char *caption;
    const char *tip;
};
constexpr ToolBarEntry kToolBar[frmReader::ToolBarCount] = {
    {"History", "Load Form History"},        {"Library", "Show Stackwell"}, {"Online Forms", "View Online Forms"},
    {"Updates", "Check for Reader Updates"}, {"Help", "View Corvane Help"},
};

// The window's background picture: the shared skin, stretched over the whole window.
class SkinBackground : public EventLabel {
public:
    using EventLabel::EventLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Skin::paintBackground(painter, rect());
    }
};

// A tab page: a white sheet with a frame in the skin's colour.
class TabPage : public EventLabel {
public:
    using EventLabel::EventLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Skin::bandColour().darker(110));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

PropertyBag faceBag(const QPixmap &face, bool showBorder = false, bool enabled = true)
{
    return PropertyBag({{QStringLiteral("BackgroundImage"), face},
                        {QStringLiteral("ShowBorder"), showBorder},
                        {QStringLiteral("Enabled"), enabled}});
}

// A caption or picture lying on a button passes its mouse on, so the pair acts as one button.
template <typename Button>
void forwardTo(EventLabel *label, Button *button)
{
    QObject::connect(label, &EventLabel::Click, button, &Button::EventRaiseClick);
    QObject::connect(label, &EventLabel::MouseDown, button, &Button::EventRaiseMouseDown);
    QObject::connect(label, &EventLabel::MouseMove, button, &Button::EventRaiseMouseMove);
}

} // namespace

void frmReader::createChrome()
{
    m_imgBackground = new SkinBackground(this);
    m_imgBackground->setObjectName(QStringLiteral("imgBackground"));
    m_imgBackground->setGeometry(rect());
    connect(m_imgBackground, &EventLabel::MouseDown, this, [this] { beginDrag(); });
    connect(m_imgBackground, &EventLabel::MouseMove, this, [this](short button) {
        resetAllLooks();
        dragMove(button);
    });

    m_imgCVLogo = new EventLabel(this);
    m_imgCVLogo->setObjectName(QStringLiteral("imgCVLogo"));
    m_imgCVLogo->setPixmap(ReaderPictures::productLogo());
    m_imgCVLogo->setGeometry(6, 4, 16, 16);
    m_imgCVLogo->setCursor(Qt::PointingHandCursor);
    connect(m_imgCVLogo, &EventLabel::Click, this, [this] { m_services.prompts.showAbout(this); });

    m_lblBuild = new EventLabel(QStringLiteral("Corvane"), this);
    m_lblBuild->setObjectName(QStringLiteral("lblBuild"));
    m_lblBuild->setGeometry(28, 0, kWidth - 80, Skin::titleHeight);
    m_lblBuild->setFont(Skin::font(9, true));
    QPalette titlePalette = m_lblBuild->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_lblBuild->setPalette(titlePalette);
    connect(m_lblBuild, &EventLabel::MouseDown, this, [this] { beginDrag(); });
    connect(m_lblBuild, &EventLabel::MouseMove, this, [this](short button) { dragMove(button); });

    m_btnMin = new EventLabel(this);
    m_btnMin->setObjectName(QStringLiteral("btnMin"));
    m_btnMin->setPixmap(m_imgMin);
    m_btnMin->setGeometry(kWidth - 44, 4, 16, 16);
    connect(m_btnMin, &EventLabel::Click, this, &QWidget::showMinimized);
    connect(m_btnMin, &EventLabel::MouseMove, this, [this] {
        m_btnMin->setPixmap(m_imgMinOver);
        m_btnClose->setPixmap(m_imgClose);
    });

    m_btnClose = new EventLabel(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setPixmap(m_imgClose);
    m_btnClose->setGeometry(kWidth - 24, 4, 16, 16);
    connect(m_btnClose, &EventLabel::Click, this, &QWidget::close);
    connect(m_btnClose, &EventLabel::MouseMove, this, [this] {
        m_btnClose->setPixmap(m_imgCloseOver);
        m_btnMin->setPixmap(m_imgMin);
    });

    m_imfFormIcon = new EventLabel(this);
    m_imfFormIcon->setObjectName(QStringLiteral("imfFormIcon"));
    m_imfFormIcon->setGeometry(12, 34, 32, 32);
    m_imfFormIcon->setScaledContents(true);
    connect(m_imfFormIcon, &EventLabel::MouseMove, this, [this] {
        clearToolBar();
        hideTip();
    });

    const PropertyBag face = faceBag(ReaderPictures::buttonFace());
    m_obtFormMenu = new Glintel::GlintCtl(this);
    m_obtFormMenu->setObjectName(QStringLiteral("obtFormMenu"));
    m_obtFormMenu->ReadProperties(face);
    m_obtFormMenu->setGeometry(52, 36, 160, 30);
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
    m_imgCurrentFormDrop->setPixmap(ReaderPictures::dropArrow());
    m_imgCurrentFormDrop->setAlignment(Qt::AlignCenter);
    forwardTo(m_lblCurrentForm, m_obtFormMenu);
    forwardTo(m_imgCurrentFormDrop, m_obtFormMenu);
    showFormName(m_lblCurrentForm->text());

    m_cmbProcess = new Glintel::GlintCtl(this);
    m_cmbProcess->setObjectName(QStringLiteral("cmbProcess"));
    m_cmbProcess->ReadProperties(face);
    m_cmbProcess->setGeometry(kWidth - 150, 36, 104, 30);
    connect(m_cmbProcess, &Glintel::GlintCtl::Click, this, &frmReader::cmbProcess_Click);
    m_lblProcess = new EventLabel(QStringLiteral("&Process"), this);
    m_lblProcess->setObjectName(QStringLiteral("lblProcess"));
    m_lblProcess->setFont(Skin::font(9, true));
    m_lblProcess->setAlignment(Qt::AlignCenter);
    m_lblProcess->setGeometry(m_cmbProcess->geometry());
    m_lblProcess->setBuddy(m_cmbProcess);
    forwardTo(m_lblProcess, m_cmbProcess);

    m_cmbAction = new Glintel::GlintCtl(this);
    m_cmbAction->setObjectName(QStringLiteral("cmbAction"));
    m_cmbAction->ReadProperties(face);
    m_cmbAction->setGeometry(kWidth - 46, 36, 34, 30);
    connect(m_cmbAction, &Glintel::GlintCtl::Click, this, &frmReader::cmbAction_Click);
    m_imgActionDropDown = new EventLabel(this);
    m_imgActionDropDown->setObjectName(QStringLiteral("imgActionDropDown"));
    m_imgActionDropDown->setPixmap(ReaderPictures::dropArrow());
    m_imgActionDropDown->setAlignment(Qt::AlignCenter);
    m_imgActionDropDown->setGeometry(m_cmbAction->geometry().adjusted(6, 6, -6, -6));
    forwardTo(m_imgActionDropDown, m_cmbAction);

    connect(m_cmbProcess, &Glintel::GlintCtl::MouseMove, m_cmbAction, &Glintel::GlintCtl::ClearButton);
    connect(m_lblProcess, &EventLabel::MouseMove, m_cmbAction, &Glintel::GlintCtl::ClearButton);
    connect(m_imgActionDropDown, &EventLabel::MouseMove, m_cmbProcess, &Glintel::GlintCtl::ClearButton);
}

void frmReader::createTabStrip()
{
    const int pageTop = platform::twipsToPixels(kTabTop + kTabHeight, Qt::Vertical, this) - 1;
    const int pageBottom = kHeight - 74;
    for (int i = 0; i < TabCount; ++i) {
        auto *page = new TabPage(this);
        page->setObjectName(QStringLiteral("fraTab"));
        page->setProperty("Index", i);
        page->setGeometry(10, pageTop, kWidth - 20, pageBottom - pageTop);
        page->setFocusPolicy(Qt::StrongFocus);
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
        site->setLeft(kTabLeft + i * (kTabDesignWidth + kTabGap));
        site->setTop(kTabTop + (selected ? kTabSelectedDrop : 0));
        site->setWidth(kTabDesignWidth);
        site->setHeight(kTabHeight);
        button->hide();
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
        placeTabLabel(i);
    }

    // The form buttons' hidden template; the build loads elements 1 and up as its copies.
    auto *button0 = new Glintel::GlintCtl(this);
    button0->setObjectName(QStringLiteral("cmdButton"));
    button0->setProperty("Index", 0);
    button0->ReadProperties(faceBag(ReaderPictures::buttonFace()));
    button0->setGeometry(0, 0, 81, 25);
    button0->hide();
    auto *site0 = new platform::ControlSite(button0, QStringLiteral("Glintel.GlintCtl"));
    m_cmdButton = std::make_unique<platform::ControlArray>(
        site0, [](QWidget *parent) -> QWidget * { return new Glintel::GlintCtl(parent); });
}

void frmReader::createToolBar()
{
    const PropertyBag face = faceBag(ReaderPictures::buttonFace());
    const int top = kHeight - 64;
    for (int i = 0; i < ToolBarCount; ++i) {
        auto *button = new Glintel::GlintCtl(this);
        button->setObjectName(QStringLiteral("cmdToolBar"));
        button->setProperty("Index", i);
        button->setProperty("Tag", QString::fromLatin1(kToolBar[i].tip));
        button->ReadProperties(face);
        button->setPicture(ReaderPictures::toolbarIcon(i));
        button->setGeometry(10 + i * 112, top, 108, 28);
        connect(button, &Glintel::GlintCtl::Click, this, [this, i] { cmdToolBar_Click(i); });
        connect(button, &Glintel::GlintCtl::MouseMove, this, [this, i] { toolBarMouseMove(i); });
        connect(button, &Glintel::GlintCtl::GotFocus, this, [this, i] { showTip(i); });
        connect(button, &Glintel::GlintCtl::LostFocus, this, &frmReader::toolBarLostFocus);

        // The caption lets the pointer through to the button beneath it.
        auto *caption = new QLabel(QString::fromLatin1(kToolBar[i].caption), this);
        caption->setObjectName(QStringLiteral("lblToolBar"));
        caption->setProperty("Index", i);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setGeometry(button->x() + 28, top, button->width() - 30, button->height());
        m_cmdToolBar[size_t(i)] = button;
        m_lblToolBar[size_t(i)] = caption;
    }

    m_imgTip = new QLabel(this);
    m_imgTip->setObjectName(QStringLiteral("imgTip"));
    m_imgTip->setGeometry(14, kHeight - 28, 16, 16);
    m_imgTip->hide();
    m_lblTip = new QLabel(this);
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    m_lblTip->setGeometry(36, kHeight - 30, 320, 20);
    m_lblTip->hide();

    m_lblMore = new QLabel(this);
    m_lblMore->setObjectName(QStringLiteral("lblMore"));
    m_lblMore->setGeometry(kWidth - 330, kHeight - 30, 318, 20);
    m_lblMore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont link = Skin::font();
    link.setUnderline(true);
    m_lblMore->setFont(link);
    QPalette linkPalette = m_lblMore->palette();
    linkPalette.setColor(QPalette::WindowText, Skin::bandColour());
    m_lblMore->setPalette(linkPalette);
    m_lblMore->setCursor(Qt::PointingHandCursor);
    m_lblMore->hide();
}
