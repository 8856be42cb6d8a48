/*
 * Builds the progress window shown while a collection installs: a logo, publisher and collection
 * labels, an information text, a progress line and a progress bar, all placed from a fixed layout
 * in twips. setCollection fills in the names. showForInstall centres and shows the window. The
 * installer then calls installing, progressed, entering and waiting. Each of these sets its text
 * or value, then calls pump, which repaints a visible window and processes pending events. That
 * keeps the window answering while the install works on the calling thread.
 */
#include "frmCollection.h"

#include "KTProgressBar.h"
#include "LibraryPictures.h"
#include "Skin.h"

#include <QCoreApplication>
#include <QLabel>

namespace Stackwell {

namespace {

// The window's design, in twips.
namespace Layout {
// Twips are 1440 to the inch, so the window is about 3.68 by 1.97 inches.
constexpr double Width = 5295;
constexpr double Height = 2835;
constexpr platform::TwipsRect Image1{240, 540, 720, 720};
constexpr platform::TwipsRect Label1{1140, 540, 1080, 240};
constexpr platform::TwipsRect lblPublisher{2280, 540, 2775, 240};
constexpr platform::TwipsRect Label2{1140, 840, 1080, 240};
constexpr platform::TwipsRect lblForms{2280, 840, 2775, 240};
constexpr platform::TwipsRect lblMsgInfo{240, 1380, 4815, 600};
constexpr platform::TwipsRect lblProgress{240, 2040, 4815, 240};
constexpr platform::TwipsRect prbStatus{240, 2340, 4815, 285};
} // namespace Layout

} // namespace

frmCollection::frmCollection(QWidget *owner) : SkinnedDialog(owner, Layout::Width, Layout::Height)
{
    setObjectName(QStringLiteral("frmCollection"));
    setWindowTitle(QString::fromLatin1(TitleText));
    addTitleLine(QString::fromLatin1(TitleText));
    addClosePicture();
    addPicture(QStringLiteral("Image1"), LibraryPictures::productLogo(), Layout::Image1);

    // Each label is a child of the dialog, so Qt deletes it with the window.
    auto addText = [this](const QString &name, const QString &text, const platform::TwipsRect &twips) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        // Names and publishers come from the collection file: shown as they are, never as markup.
        label->setTextFormat(Qt::PlainText);
        place(label, twips);
        return label;
    };
    addText(QStringLiteral("Label1"), QStringLiteral("Publisher:"), Layout::Label1)->setFont(Skin::font(8, true));
    m_lblPublisher = addText(QStringLiteral("lblPublisher"), QString(), Layout::lblPublisher);
    addText(QStringLiteral("Label2"), QStringLiteral("Collection:"), Layout::Label2)->setFont(Skin::font(8, true));
    // The design text shows until setCollection replaces it with the collection's name.
    m_lblForms = addText(QStringLiteral("lblForms"), QString::fromLatin1(DesignFormsText), Layout::lblForms);
    QLabel *info = addText(QStringLiteral("lblMsgInfo"), QString::fromLatin1(MsgInfoText), Layout::lblMsgInfo);
    // Wrapping lets the message fill its taller box instead of running past its width.
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblProgress
        = addText(QStringLiteral("lblProgress"), QString::fromLatin1(DesignProgressText), Layout::lblProgress);

    m_prbStatus = new KTProgressBar(this);
    m_prbStatus->setObjectName(QStringLiteral("prbStatus"));
    place(m_prbStatus, Layout::prbStatus);
}

frmCollection::~frmCollection() = default;

void frmCollection::setCollection(const QString &name, const QString &publisher)
{
    m_lblForms->setText(name);
    m_lblPublisher->setText(publisher);
}

void frmCollection::showForInstall()
{
    // Pumping right after show lets the window paint before any install work keeps the thread
    // busy.
    Skin::centre(this, nullptr);
    show();
    pump();
}

void frmCollection::installing(const QString &fileName)
{
    m_lblProgress->setText(QStringLiteral("Installing ") + fileName);
    pump();
}

void frmCollection::progressed(double percent)
{
    // The installer keeps percent between 0 and 100.
    m_prbStatus->setValue(percent);
    pump();
}

void frmCollection::entering(qsizetype forms)
{
    // This replaces the file name with the count of forms being entered.
    m_lblProgress->setText(enteringFormsText(forms));
    pump();
}

void frmCollection::waiting()
{
    // The library edit runs on another thread and this is called about every 50 milliseconds
    // meanwhile, so pumping alone keeps the window responsive.
    pump();
}

void frmCollection::pump()
{
    // A hidden window is not repainted, but events are still processed so the application keeps
    // answering.
    if (isVisible())
        repaint();
    QCoreApplication::processEvents();
}

} // namespace Stackwell
