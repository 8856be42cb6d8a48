/*
 * Shows a loaded form's name, publisher, date, actions and signing state in a fixed twip layout.
 * The constructor builds every label with its design text, then, when a form is given, fills the
 * values and lists the actions. For a signed form, showSigned hides the plain publisher label and
 * shows an underlined link label in the same spot; a click on it passes the stored signature
 * address to the LinkOpener. Pictures that are swapped in later are kept as hidden labels, and
 * only their pixmaps are copied.
 */
#include "frmDetails.h"

#include "ActionIcons.h"
#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "MenuIcons.h"
#include "Skin.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The window's design, in twips.
namespace Layout {
constexpr double Width = 6000;
constexpr double Height = 6300;
constexpr platform::TwipsRect imgFormDetails{240, 600, 720, 720};
constexpr double captionLeft = 1140;
constexpr double captionWidth = 1200;
constexpr double valueLeft = 2400;
constexpr double valueWidth = 3360;
constexpr double lineHeight = 270;
constexpr double nameTop = 570;
constexpr double publisherTop = 900;
constexpr double createdTop = 1230;
constexpr platform::TwipsRect fraActions{240, 1680, 5520, 2520};
constexpr platform::TwipsRect imgSignPic{240, 4380, 720, 720};
constexpr platform::TwipsRect lblDigiInfo{1140, 4350, 4620, 780};
constexpr platform::TwipsRect cmbClose{4410, 5700, 1350, 360};
} // namespace Layout

// Splits a 0xRRGGBB value into channels; 0xD5DFF7 gives 213, 223, 247, and any bits above the low
// 24 are ignored.
QColor colourOf(unsigned rgb)
{
    return QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
}

} // namespace

frmDetails::frmDetails(const LoadedForm *form, LinkOpener openLink, QWidget *owner)
    : SkinnedDialog(owner, Layout::Width, Layout::Height), m_openLink(std::move(openLink))
{
    setObjectName(QStringLiteral("frmDetails"));
    setWindowTitle(QStringLiteral("Form Details"));
    addTitleLine(QString::fromLatin1(Title));
    addClosePicture();

    addPicture(QStringLiteral("imgFormDetails"), MenuIcons::icon(MenuIcons::Details), Layout::imgFormDetails);

    // Makes one single-line label at the given twips with the shared line height; callers set a
    // bold font on caption labels.
    auto line = [this](const char *objectName, const QString &text, double left, double top, double width) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(objectName));
        // Texts of the form file are shown as they are, never as markup.
        label->setTextFormat(Qt::PlainText);
        place(label, {left, top, width, Layout::lineHeight});
        return label;
    };
    line("lblName", QStringLiteral("Form Name:"), Layout::captionLeft, Layout::nameTop, Layout::captionWidth)
        ->setFont(Skin::font(8, true));
    m_lblFormName
        = line("lblFormName", QString::fromLatin1(NoFormText), Layout::valueLeft, Layout::nameTop, Layout::valueWidth);
    line("lblPublisher", QStringLiteral("Publisher:"), Layout::captionLeft, Layout::publisherTop, Layout::captionWidth)
        ->setFont(Skin::font(8, true));
    m_lblPublisherName
        = line("lblPublisherName", QString(), Layout::valueLeft, Layout::publisherTop, Layout::valueWidth);
    line("lblCreated", QStringLiteral("Dated:"), Layout::captionLeft, Layout::createdTop, Layout::captionWidth)
        ->setFont(Skin::font(8, true));
    m_lblDateCreated = line("lblDateCreated", QString(), Layout::valueLeft, Layout::createdTop, Layout::valueWidth);

    // Takes the same rectangle as m_lblPublisherName and stays hidden until showSigned swaps the
    // two.
    m_lblDigitalPub = new EventLabel(QStringLiteral("Publisher"), this);
    m_lblDigitalPub->setObjectName(QStringLiteral("lblDigitalPub"));
    m_lblDigitalPub->setTextFormat(Qt::PlainText);
    place(m_lblDigitalPub, {Layout::valueLeft, Layout::publisherTop, Layout::valueWidth, Layout::lineHeight});
    QFont link = Skin::font();
    link.setUnderline(true);
    m_lblDigitalPub->setFont(link);
    QPalette linkPalette = m_lblDigitalPub->palette();
    // The link text uses the skin's band colour instead of the normal text colour.
    linkPalette.setColor(QPalette::WindowText, Skin::bandColour());
    m_lblDigitalPub->setPalette(linkPalette);
    m_lblDigitalPub->setCursor(Qt::PointingHandCursor);
    m_lblDigitalPub->hide();
    connect(m_lblDigitalPub, &EventLabel::Click, this, &frmDetails::lblDigitalPub_Click);

    m_fraActions = new QGroupBox(QStringLiteral("Actions Available"), this);
    m_fraActions->setObjectName(QStringLiteral("fraActions"));
    place(m_fraActions, Layout::fraActions);
    // The tree is a child of the frame, and the layout stretches it to fill the frame's inside.
    m_trvActions = new QTreeWidget(m_fraActions);
    m_trvActions->setObjectName(QStringLiteral("trvActions"));
    m_trvActions->setHeaderHidden(true);
    m_trvActions->setRootIsDecorated(false);
    auto *frameLayout = new QVBoxLayout(m_fraActions);
    frameLayout->addWidget(m_trvActions);

    m_imgSignPic = addPicture(QStringLiteral("imgSignPic"), Skin::shieldPicture(), Layout::imgSignPic);
    // Kept hidden; showSigned copies its pixmap onto m_imgSignPic.
    m_imgSigned = addPicture(QStringLiteral("imgSigned"), Skin::sealPicture(), Layout::imgSignPic);
    m_imgSigned->hide();
    m_lblDigiInfo = new QLabel(QString::fromLatin1(UnsignedText), this);
    m_lblDigiInfo->setObjectName(QStringLiteral("lblDigiInfo"));
    m_lblDigiInfo->setWordWrap(true);
    place(m_lblDigiInfo, Layout::lblDigiInfo);

    m_cmbClose = new Glintel::GlintCtl(this);
    m_cmbClose->setObjectName(QStringLiteral("cmbClose"));
    place(m_cmbClose, Layout::cmbClose);
    connect(m_cmbClose, &Glintel::GlintCtl::Click, this, &QDialog::accept);
    // Losing focus re-raises the zero mouse move on the close button, the same as backgroundMoved
    // does.
    connect(m_cmbClose, &Glintel::GlintCtl::LostFocus, this, [this] { m_cmbClose->EventRaiseMouseMove(0, 0, 0, 0); });
    m_lblClose = new EventLabel(QStringLiteral("&Close"), this);
    m_lblClose->setObjectName(QStringLiteral("lblClose"));
    layCaptionOnButton(m_lblClose, m_cmbClose);

    // With nullptr the labels keep NoFormText, empty publisher and date, and the unsigned text,
    // and the list stays empty.
    if (form) {
        listActions(*form);
        m_lblFormName->setText(form->Name);
        m_lblPublisherName->setText(form->Publisher);
        m_lblDateCreated->setText(form->DateCreated);
        // Signing is checked after the plain values are set, so showSigned's hiding of the
        // publisher label wins.
        if (form->FormSigned)
            showSigned(*form);
    }
    // Auto-fill is needed for the frame to paint its Window colour at all.
    QPalette framePalette = m_fraActions->palette();
    framePalette.setColor(QPalette::Window, colourOf(ActionsBackColor));
    m_fraActions->setPalette(framePalette);
    m_fraActions->setAutoFillBackground(true);
}

void frmDetails::listActions(const LoadedForm &form)
{
    for (const KTAction &action : form.FormActions) {
        // Action types that map to picture 0 are left out of the list.
        const int picture = actionDetailsPicture(action.KT_ActionType);
        if (picture == 0)
            continue;
        auto *item = new QTreeWidgetItem(m_trvActions, QStringList{action.KT_ActionName});
        // Each item keeps "kN" plus the action name under UserRole and its picture number under
        // UserRole + 1; nothing stops two actions with the same name from giving two equal keys.
        item->setData(0, Qt::UserRole, QStringLiteral("kN") + action.KT_ActionName);
        item->setData(0, Qt::UserRole + 1, picture);
        item->setIcon(0, QIcon(imlActionsPicture(picture)));
    }
}

void frmDetails::showSigned(const LoadedForm &form)
{
    // Stored so a later click on the link can pass it to the opener.
    m_signature = form.Signature;
    m_lblDigitalPub->setText(form.Publisher);
    m_lblDigitalPub->show();
    // The link label, now showing the publisher, takes the hidden label's place.
    m_lblPublisherName->hide();
    m_lblDigiInfo->setText(QString::fromLatin1(SignedText));
    m_imgSignPic->setPixmap(m_imgSigned->pixmap());
}

void frmDetails::lblDigitalPub_Click()
{
    // Without an opener the click does nothing.
    if (m_openLink)
        m_openLink(this, m_signature);
}

void frmDetails::backgroundMoved()
{
    SkinnedDialog::backgroundMoved();
    // After the base class handles the move, the close button gets the same zero mouse move again.
    m_cmbClose->EventRaiseMouseMove(0, 0, 0, 0);
}
