/*
 * Gives the office dialogs their shared look and main button. It paints a body gradient with an
 * outline, sets a fixed font and centres the dialog on its owner's window when shown. The main
 * button is a Glintel button whose Click goes to the subclass's mainButtonClicked().
 */
#include "OfficeDialog.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "OfficePictures.h"
#include "Skin.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int kWhite = 0xFFFFFF;

} // namespace

OfficeDialog::OfficeDialog(QWidget *owner, double width, double height) : SkinnedDialog(owner, width, height)
{
    setFont(Skin::font(8.25));
}

void OfficeDialog::addInfo(const QString &text, const platform::TwipsRect &place)
{
    auto *lblInfo = new QLabel(text, this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    SkinnedDialog::place(lblInfo, place);
}

void OfficeDialog::addMainButton(const QString &caption, const platform::TwipsRect &place)
{
    m_cmdClose = new Glintel::GlintCtl(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setShowBorder(true);
    m_cmdClose->setBackColor(kWhite);
    m_cmdClose->setBackgroundImage(OfficePictures::buttonFace());
    SkinnedDialog::place(m_cmdClose, place);
    connect(m_cmdClose, &Glintel::GlintCtl::Click, this, &OfficeDialog::mainButtonClicked);
    // Losing the focus relights the button, and so does any pointer move over the background,
    // through backgroundMoved().
    connect(m_cmdClose, &Glintel::GlintCtl::LostFocus, this, &OfficeDialog::lightMainButton);

    m_lblClose = new EventLabel(caption, this);
    m_lblClose->setObjectName(QStringLiteral("lblClose"));
    layCaptionOnButton(m_lblClose, m_cmdClose);
}

void OfficeDialog::lightMainButton()
{
    // Before addMainButton() runs there is no button, so this does nothing.
    if (m_cmdClose)
        m_cmdClose->EventRaiseMouseMove(0, 0, 0, 0);
}

void OfficeDialog::backgroundMoved()
{
    lightMainButton();
}

// The office dialogs have no title band: their pictures and texts start at the top.
void OfficeDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Runs top to bottom, from the body colour made 6% lighter down to the body colour itself.
    QLinearGradient body(rect().topLeft(), rect().bottomLeft());
    body.setColorAt(0, Skin::bodyColour().lighter(106));
    body.setColorAt(1, Skin::bodyColour());
    painter.fillRect(rect(), body);
    painter.setPen(Skin::bandColour().darker(130));
    // Shrunk by one pixel so that the outline's right and bottom edges fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void OfficeDialog::showEvent(QShowEvent *event)
{
    // Centred before the base class shows it; a dialog with no parent passes no window.
    Skin::centre(this, parentWidget() ? parentWidget()->window() : nullptr);
    SkinnedDialog::showEvent(event);
}
