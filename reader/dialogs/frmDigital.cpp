#include "frmDigital.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "Skin.h"
#include "TrustRecords.h"

#include <QCheckBox>

frmDigital::frmDigital(const LoadedForm &form, Settings &settings, QWidget *owner)
    : SkinnedDialog(owner), m_form(form), m_settings(settings)
{
    setObjectName(QStringLiteral("frmDigital"));
    setWindowTitle(QStringLiteral("Digital Signature - Corvane"));
    setFixedSize(420, 260);

    addTitleLine(QStringLiteral("Digital Signature - Corvane"));
    addClosePicture();

    m_imgDigi = new QLabel(this);
    m_imgDigi->setObjectName(QStringLiteral("imgDigi"));
    m_imgDigi->setPixmap(Skin::shieldPicture());
    m_imgDigi->setGeometry(16, Skin::titleHeight + 14, 48, 48);
    m_imgDigitalCert = new QLabel(this);
    m_imgDigitalCert->setObjectName(QStringLiteral("imgDigitalCert"));
    m_imgDigitalCert->setPixmap(Skin::sealPicture());
    m_imgDigitalCert->hide();

    auto *lblForm = new QLabel(QStringLiteral("Unsigned Form"), this);
    lblForm->setObjectName(QStringLiteral("lblForm"));
    lblForm->setTextFormat(Qt::PlainText);
    lblForm->setFont(Skin::font(9, true));
    lblForm->setGeometry(76, Skin::titleHeight + 14, width() - 92, 20);
    auto *lblPublisher = new QLabel(QStringLiteral("Acme Inc."), this);
    lblPublisher->setObjectName(QStringLiteral("lblPublisher"));
    lblPublisher->setTextFormat(Qt::PlainText);
    lblPublisher->setGeometry(76, Skin::titleHeight + 36, width() - 92, 18);

    m_lblDesc = new QLabel(QStringLiteral("This form is not signed and could contain viruses or cause harm to your "
                                          "machine, make sure you trust the source before running this form."),
                           this);
    m_lblDesc->setObjectName(QStringLiteral("lblDesc"));
    m_lblDesc->setWordWrap(true);
    m_lblDesc->setGeometry(16, Skin::titleHeight + 70, width() - 32, 64);

    m_chkAlways = new QCheckBox(QStringLiteral("Always trust this form"), this);
    m_chkAlways->setObjectName(QStringLiteral("chkAlways"));
    m_chkAlways->setGeometry(16, height() - 66, width() - 32, 20);

    m_cmbUnlock = new Glintel::GlintCtl(this);
    m_cmbUnlock->setObjectName(QStringLiteral("cmbUnlock"));
    m_cmbUnlock->setGeometry(width() - 100 - 16, height() - 36, 100, 24);
    connect(m_cmbUnlock, &Glintel::GlintCtl::Click, this, &frmDigital::runForm);
    connect(m_cmbUnlock, &Glintel::GlintCtl::LostFocus, this, [this] { m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0); });

    auto *lblUnlock = new EventLabel(QStringLiteral("Run Form"), this);
    lblUnlock->setObjectName(QStringLiteral("lblUnlock"));
    layCaptionOnButton(lblUnlock, m_cmbUnlock);

    // Load: the run button lit as the default choice, the form's names, the box's colour.
    m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
    lblPublisher->setText(form.Publisher);
    lblForm->setText(form.Name);
    m_chkAlways->setAutoFillBackground(true);
    QPalette palette = m_chkAlways->palette();
    // A button fills with its background role, the button colour, not the window colour.
    palette.setColor(m_chkAlways->backgroundRole(), QColor(213, 223, 247));
    m_chkAlways->setPalette(palette);
}

void frmDigital::applySignedLook()
{
    m_imgDigi->setPixmap(m_imgDigitalCert->pixmap());
    m_lblDesc->setText(QString::fromLatin1(SignedDescription));
    m_chkAlways->setText(QString::fromLatin1(TrustPublisherCaption));
}

void frmDigital::backgroundMoved()
{
    SkinnedDialog::backgroundMoved();
    m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmDigital::runForm()
{
    m_runChosen = true;
    if (m_chkAlways->isChecked())
        TrustRecords::record(m_settings, m_form, m_chkAlways->text() == QLatin1String(TrustPublisherCaption));
    accept();
}
