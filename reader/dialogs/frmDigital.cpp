/*
 * Builds the trust question shown before an untrusted form runs and records the user's answer. The
 * constructor places every widget at its twip position in Layout. A click on the run button calls
 * runForm, which sets m_runChosen and, when the box is ticked, writes the trust through
 * TrustRecords before accepting. While it writes, m_saving blocks a second click and reject(). The
 * caller reads runChosen() and trustNotSaved() after the dialog closes. applySignedLook must run
 * before the click if publisher trust is wanted, because runForm compares the box's caption to
 * TrustPublisherCaption.
 */
#include "frmDigital.h"

#include "BusyPointer.h"
#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "Skin.h"
#include "TrustRecords.h"

#include <QCheckBox>
#include <QScopedValueRollback>

namespace {

// The dialog's design, in twips.
namespace Layout {
constexpr double Width = 6300;
constexpr double Height = 3900;
// Both pictures use this rectangle, so the seal's picture can stand in for the shield's in the
// same place.
constexpr platform::TwipsRect imgDigi{240, 570, 720, 720};
constexpr double formNamesTop = 570;
constexpr platform::TwipsRect lblDesc{240, 1410, 5820, 960};
constexpr platform::TwipsRect chkAlways{240, 2910, 5820, 300};
constexpr platform::TwipsRect cmbUnlock{4560, 3360, 1500, 360};
} // namespace Layout

} // namespace

frmDigital::frmDigital(const LoadedForm &form, Settings &settings, QWidget *owner)
    : SkinnedDialog(owner, Layout::Width, Layout::Height), m_form(form), m_settings(settings)
{
    setObjectName(QStringLiteral("frmDigital"));
    setWindowTitle(QStringLiteral("Digital Signature - Corvane"));

    addTitleLine(QStringLiteral("Digital Signature - Corvane"));
    addClosePicture();

    m_imgDigi = addPicture(QStringLiteral("imgDigi"), Skin::shieldPicture(), Layout::imgDigi);
    // Stays hidden for good; applySignedLook only copies its pixmap onto m_imgDigi.
    m_imgDigitalCert = addPicture(QStringLiteral("imgDigitalCert"), Skin::sealPicture(), Layout::imgDigi);
    m_imgDigitalCert->hide();

    // Load: the form's names.
    addFormNames(form, QStringLiteral("lblForm"), Layout::formNamesTop);

    m_lblDesc = new QLabel(QStringLiteral("This form is not signed and could contain viruses or cause harm to your "
                                          "machine, make sure you trust the source before running this form."),
                           this);
    m_lblDesc->setObjectName(QStringLiteral("lblDesc"));
    m_lblDesc->setWordWrap(true);
    place(m_lblDesc, Layout::lblDesc);

    m_chkAlways = new QCheckBox(QStringLiteral("Always trust this form"), this);
    m_chkAlways->setObjectName(QStringLiteral("chkAlways"));
    place(m_chkAlways, Layout::chkAlways);

    m_cmbUnlock = new Glintel::GlintCtl(this);
    m_cmbUnlock->setObjectName(QStringLiteral("cmbUnlock"));
    place(m_cmbUnlock, Layout::cmbUnlock);
    connect(m_cmbUnlock, &Glintel::GlintCtl::Click, this, &frmDigital::runForm);
    // Losing focus re-raises the same zero mouse move as at load, so the run button keeps its
    // default look.
    connect(m_cmbUnlock, &Glintel::GlintCtl::LostFocus, this, [this] { m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0); });

    auto *lblUnlock = new EventLabel(QStringLiteral("Run Form"), this);
    lblUnlock->setObjectName(QStringLiteral("lblUnlock"));
    layCaptionOnButton(lblUnlock, m_cmbUnlock);

    // Load: the run button lit as the default choice, the box's colour.
    m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
    // Without auto-fill the palette's background colour would not be painted behind the box.
    m_chkAlways->setAutoFillBackground(true);
    QPalette palette = m_chkAlways->palette();
    // A button fills with its background role, the button colour, not the window colour.
    palette.setColor(m_chkAlways->backgroundRole(), QColor(213, 223, 247));
    m_chkAlways->setPalette(palette);
}

void frmDigital::applySignedLook()
{
    // The picture is copied, so m_imgDigitalCert itself stays hidden.
    m_imgDigi->setPixmap(m_imgDigitalCert->pixmap());
    m_lblDesc->setText(QString::fromLatin1(SignedDescription));
    // This caption is what later makes runForm record trust for the publisher instead of for this
    // one form.
    m_chkAlways->setText(QString::fromLatin1(TrustPublisherCaption));
}

void frmDigital::backgroundMoved()
{
    SkinnedDialog::backgroundMoved();
    m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmDigital::runForm()
{
    // Recording can let events run, so a second Click can arrive mid-write; it is dropped.
    if (m_saving)
        return;
    // Set before recording, so the form still runs even if the trust cannot be written.
    m_runChosen = true;
    if (m_chkAlways->isChecked()) {
        // m_saving goes back to false when this block ends, on every path out of it.
        const QScopedValueRollback<bool> saving(m_saving, true);
        const BusyPointer hourglass;
        const platform::Result<> written
            = TrustRecords::record(m_settings, m_form, m_chkAlways->text() == QLatin1String(TrustPublisherCaption));
        // An empty failure message is replaced, so trustNotSaved() is non-empty whenever the write
        // failed.
        if (!written)
            m_trustNotSaved = written.message().isEmpty() ? QStringLiteral("The settings could not be written.")
                                                          : written.message();
    }
    // The dialog closes even after a failed write; the caller decides what to show from
    // trustNotSaved().
    accept();
}

// While m_saving is set, Escape or the close picture leave the dialog open; afterwards they close
// it and runChosen() stays false.
void frmDigital::reject()
{
    // The form is to run; a close now would end the reader half-way through recording its trust.
    if (!m_saving)
        SkinnedDialog::reject();
}
