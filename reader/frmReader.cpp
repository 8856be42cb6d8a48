#include "frmReader.h"

#include "ControlArray.h"
#include "ControlBuilder.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "Pellucid.h"
#include "PropertyBag.h"
#include "ReaderPictures.h"
#include "ReaderPrompts.h"
#include "ScriptRunner.h"
#include "Skin.h"
#include "Text.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QUrl>
#include <QWindow>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 560;

// Tab strip, in twips: the selected tab sits this much lower and so covers the page's edge.
constexpr double kTabTop = 1200;
constexpr double kTabHeight = 360;
constexpr double kTabDesignWidth = 1000;
constexpr double kTabLeft = 150;
constexpr double kTabGap = 45;
constexpr double kTabSelectedDrop = 10;
constexpr double kTabCaptionMargin = 220;
constexpr double kFormMenuMargin = 420;
constexpr double kFormMenuArrow = 285;

struct ToolBarEntry {
    const char *caption;
    const char *tip;
};
constexpr ToolBarEntry kToolBar[frmReader::ToolBarCount] = {
    {"History", "Load Form History"},
    {"Library", "Show Stackwell"},
    {"Online Forms", "View Online Forms"},
    {"Updates", "Check for Reader Updates"},
    {"Help", "View Corvane Help"},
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

int px(double twips, Qt::Orientation orientation, const QWidget *context)
{
    return platform::twipsToPixels(twips, orientation, context);
}

} // namespace

bool frmReader::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool frmReader::openWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

frmReader::frmReader(Services services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_services(std::move(services)),
      m_formControls(std::make_unique<platform::ControlSites>(m_services.controlFactory)),
      m_imgTabSelected(ReaderPictures::tabSelected()),
      m_imgTabNotSelected(ReaderPictures::tabNotSelected()),
      m_imgClose(Skin::closePicture(false)),
      m_imgCloseOver(Skin::closePicture(true)),
      m_imgMin(Skin::minimisePicture(false)),
      m_imgMinOver(Skin::minimisePicture(true))
{
    setObjectName(QStringLiteral("frmReader"));
    setWindowTitle(QString::fromLatin1(DesignCaption));
    setFont(Skin::font());
    resize(kWidth, kHeight);

    createChrome();
    createTabStrip();
    createToolBar();

    if (m_services.makeScriptRunner)
        m_scriptRunner = m_services.makeScriptRunner([this] { selectNextTab(); });
}

frmReader::~frmReader() = default;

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
    const int pageTop = px(kTabTop + kTabHeight, Qt::Vertical, this) - 1;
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

void frmReader::placeTabLabel(int index)
{
    QLabel *label = m_lblTab[size_t(index)];
    const QRect button = m_cmbTab[size_t(index)]->geometry();
    label->adjustSize();
    label->move(button.x() + (button.width() - label->width()) / 2, button.y() + (button.height() - label->height()) / 2);
    label->raise();
}

// ---- start-up --------------------------------------------------------------------------------

void frmReader::resetForStartup()
{
    m_currentTab = 0;
    m_nextButtonIndex = 1;
    m_lblBuild->setText(QStringLiteral("Corvane"));
}

void frmReader::attachForm(LoadedForm &form)
{
    m_form = &form;
}

void frmReader::showFormName(const QString &name)
{
    m_lblCurrentForm->setText(name);
    m_lblCurrentForm->adjustSize();
    const int buttonWidth = m_lblCurrentForm->width() + px(kFormMenuMargin, Qt::Horizontal, this);
    m_obtFormMenu->resize(buttonWidth, m_obtFormMenu->height());
    const QRect button = m_obtFormMenu->geometry();
    m_lblCurrentForm->move(button.x() + 8, button.y() + (button.height() - m_lblCurrentForm->height()) / 2);
    const int arrowLeft = buttonWidth - px(kFormMenuArrow, Qt::Horizontal, this);
    m_imgCurrentFormDrop->setGeometry(button.x() + arrowLeft, button.y(), buttonWidth - arrowLeft, button.height());
}

bool frmReader::showFormLogo(const QString &path)
{
    QPixmap logo(path);
    if (logo.isNull())
        return false;
    m_imfFormIcon->setPixmap(logo);
    return true;
}

void frmReader::buildFormControls(LoadedForm &form)
{
    m_form = &form;
    FormSurface surface;
    surface.window = this;
    for (int i = 0; i < TabCount; ++i)
        surface.pages[size_t(i)] = m_fraTab[size_t(i)];
    surface.controls = m_formControls.get();
    surface.loadButton = [this](int index) { return loadFormButton(index); };
    surface.showTab = [this](int page, const QString &caption) {
        m_cmbTabSite[size_t(page)]->setVisible(true);
        QLabel *label = m_lblTab[size_t(page)];
        label->setText(caption);
        label->adjustSize();
        label->show();
        m_cmbTabSite[size_t(page)]->setWidth(platform::pixelsToTwips(label->width(), Qt::Horizontal, this)
                                              + kTabCaptionMargin);
        placeTabLabel(page);
    };
    surface.runLoadScript = [this, name = form.Name](const QString &script) {
        if (m_scriptRunner)
            m_scriptRunner->RunScript(script, name, QStringLiteral("ControlLoad"), nullptr);
    };
    m_nextButtonIndex = ::buildFormControls(form.FormControls, surface, m_nextButtonIndex);
}

platform::ControlSite *frmReader::loadFormButton(int index)
{
    platform::ControlSite *site = m_cmdButton->load(index);
    auto *button = site ? qobject_cast<Glintel::GlintCtl *>(site->object()) : nullptr;
    if (!button)
        return nullptr;
    button->setProperty("Index", index);
    connect(button, &Glintel::GlintCtl::Click, this, [this, index] { cmdButton_Click(index); });
    return site;
}

void frmReader::showDisplayLink(const QString &text, const QString &link)
{
    m_lblMore->setText(text);
    m_lblMore->setProperty("Tag", link);
    m_lblMore->show();
}

void frmReader::layoutTabStrip()
{
    for (int k = 1; k < TabCount; ++k) {
        const platform::ControlSite *previous = m_cmbTabSite[size_t(k - 1)];
        m_cmbTabSite[size_t(k)]->setLeft(previous->left() + previous->width() + kTabGap);
    }
    for (int k = 0; k < TabCount; ++k)
        placeTabLabel(k);
}

void frmReader::showFirstPage()
{
    m_fraTab[0]->show();
    m_fraTab[0]->setFocus();
}

void frmReader::applyFormCaptions(const QString &name)
{
    setWindowTitle(QString::fromLatin1(DesignCaption) + name);
    m_lblBuild->setText(name + QStringLiteral(" - ") + m_lblBuild->text());
}

QString frmReader::buildCaption() const
{
    return m_lblBuild->text();
}

QString frmReader::currentFormCaption() const
{
    return m_lblCurrentForm->text();
}

// ---- commands --------------------------------------------------------------------------------

void frmReader::cmbTab_Click(int index)
{
    if (index < 0 || index >= TabCount || index == m_currentTab)
        return;
    Pellucid::GlintCtl *selected = m_cmbTab[size_t(index)];
    platform::ControlSite *selectedSite = m_cmbTabSite[size_t(index)];
    selected->setBackgroundImage(m_imgTabSelected);
    selectedSite->setTop(selectedSite->top() + kTabSelectedDrop);
    selected->setShowBorder(true);
    selected->setEnabled(false);

    Pellucid::GlintCtl *previous = m_cmbTab[size_t(m_currentTab)];
    platform::ControlSite *previousSite = m_cmbTabSite[size_t(m_currentTab)];
    previous->setBackgroundImage(m_imgTabNotSelected);
    previousSite->setTop(previousSite->top() - kTabSelectedDrop);
    previous->setShowBorder(false);
    previous->setEnabled(true);

    m_fraTab[size_t(m_currentTab)]->hide();
    m_fraTab[size_t(index)]->show();
    m_currentTab = index;
}

void frmReader::selectNextTab()
{
    const int next = m_currentTab + 1;
    // Visible as the window's own flag says, so this works before the window is first shown.
    if (next < TabCount && !m_cmbTab[size_t(next)]->isHidden())
        cmbTab_Click(next);
}

void frmReader::cmdToolBar_Click(int index)
{
    switch (index) {
    case 1:
    case 2: {
        const QString program = QDir(m_services.programFolder).filePath(QStringLiteral("Stackwell"));
        const QStringList arguments = index == 2 ? QStringList{QStringLiteral("Online")} : QStringList();
        if (!m_services.startProcess || !m_services.startProcess(program, arguments))
            showFailure(QString::fromLatin1(LibraryFailedText));
        break;
    }
    case 4: {
        const QString help = QDir(m_services.programFolder).filePath(QStringLiteral("help/Corvane.html"));
        if (!QFileInfo(help).isFile())
            showFailure(QString::fromLatin1(HelpMissingText));
        else if (!m_services.openUrl || !m_services.openUrl(QUrl::fromLocalFile(help)))
            showFailure(QString::fromLatin1(HelpFailedText));
        break;
    }
    default:
        // History (0) and the update check (3) come with their own windows.
        break;
    }
}

void frmReader::cmdButton_Click(int index)
{
    if (m_busy || !formButton(index))
        return;
    runBusy([this, index] {
        if (m_formButtonHandler)
            m_formButtonHandler(index);
    });
}

void frmReader::cmbProcess_Click()
{
    if (m_busy)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cmbProcess->ClearButton();
    runBusy([this] {
        if (m_actionHandler)
            m_actionHandler(1);
    });
    QApplication::restoreOverrideCursor();
}

void frmReader::cmbAction_Click()
{
    if (m_busy)
        return;
    // The actions menu comes with its own window; until then the button only resets its look.
    m_cmbAction->ClearButton();
}

void frmReader::obtFormMenu_Click()
{
    if (m_busy)
        return;
    // The form menu comes with its own window; until then the button only resets its look.
    m_obtFormMenu->ClearButton();
}

void frmReader::runBusy(const std::function<void()> &work)
{
    // Scripts keep the window painted while they run: no click may start a second command.
    struct Busy {
        bool &flag;
        explicit Busy(bool &f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    };
    {
        Busy busy(m_busy);
        try {
            work();
        } catch (...) {
            showFailure(QStringLiteral("The command could not be completed."));
        }
    }
    // A close asked for while the command ran waits for it, then happens.
    if (m_closePending) {
        m_closePending = false;
        close();
    }
}

void frmReader::showFailure(const QString &text)
{
    m_services.prompts.showMessage(this, text, MessageIcon::Critical);
}

// ---- looks -----------------------------------------------------------------------------------

void frmReader::resetAllLooks()
{
    for (int i = 1; i < m_nextButtonIndex; ++i) {
        if (platform::ControlSite *site = formButton(i))
            if (auto *button = qobject_cast<Glintel::GlintCtl *>(site->object()))
                button->ClearButton();
    }
    for (Pellucid::GlintCtl *tab : m_cmbTab)
        tab->ClearButton();
    clearToolBar();
    m_cmbProcess->ClearButton();
    m_cmbAction->ClearButton();
    m_obtFormMenu->ClearButton();
    hideTip();
    m_btnMin->setPixmap(m_imgMin);
    m_btnClose->setPixmap(m_imgClose);
}

void frmReader::tabMouseMove(int index)
{
    for (int i = 0; i < TabCount; ++i) {
        if (i != index)
            m_cmbTab[size_t(i)]->ClearButton();
    }
    clearToolBar();
    hideTip();
}

void frmReader::toolBarMouseMove(int index)
{
    clearToolBar(index);
    showTip(index);
}

void frmReader::toolBarLostFocus()
{
    clearToolBar();
    hideTip();
}

void frmReader::clearToolBar(int except)
{
    for (int i = 0; i < ToolBarCount; ++i) {
        if (i != except)
            m_cmdToolBar[size_t(i)]->ClearButton();
    }
}

void frmReader::showTip(int index)
{
    m_imgTip->setPixmap(ReaderPictures::toolbarIcon(index));
    m_lblTip->setText(m_cmdToolBar[size_t(index)]->property("Tag").toString());
    m_imgTip->show();
    m_lblTip->show();
}

void frmReader::hideTip()
{
    m_imgTip->hide();
    m_lblTip->hide();
}

// ---- window ----------------------------------------------------------------------------------

void frmReader::beginDrag()
{
    // The window system moves the window with the pointer where it can; else we follow it.
    if (QWindow *window = windowHandle(); window && window->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = QCursor::pos() - pos();
}

void frmReader::dragMove(short button)
{
    if (!m_dragging)
        return;
    if (button == 0)
        m_dragging = false;
    else
        move(QCursor::pos() - m_dragOffset);
}

void frmReader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_imgBackground->setGeometry(rect());
}

void frmReader::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        m_closePending = true;
        event->ignore();
        return;
    }
    // The logo is written anew at every start; a failure to remove it changes nothing.
    if (m_form && !isBlank(m_form->LogoPath))
        QFile::remove(m_form->LogoPath);
    event->accept();
}

// ---- access ----------------------------------------------------------------------------------

platform::ControlSite *frmReader::formButton(int index) const
{
    return index >= 1 && index < m_nextButtonIndex ? m_cmdButton->item(index) : nullptr;
}

Pellucid::GlintCtl *frmReader::cmbTab(int index) const
{
    return index >= 0 && index < TabCount ? m_cmbTab[size_t(index)] : nullptr;
}

platform::ControlSite *frmReader::cmbTabSite(int index) const
{
    return index >= 0 && index < TabCount ? m_cmbTabSite[size_t(index)] : nullptr;
}

QWidget *frmReader::fraTab(int index) const
{
    return index >= 0 && index < TabCount ? m_fraTab[size_t(index)] : nullptr;
}

QLabel *frmReader::lblTab(int index) const
{
    return index >= 0 && index < TabCount ? m_lblTab[size_t(index)] : nullptr;
}

Glintel::GlintCtl *frmReader::cmdToolBar(int index) const
{
    return index >= 0 && index < ToolBarCount ? m_cmdToolBar[size_t(index)] : nullptr;
}
