/*
 * Builds pieces that the library's dialogs share: an image button with its caption label laid on
 * it, a link label in the skin's look, and a page opener that falls back from the browser to the
 * shell.
 */
#include "DialogButton.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "Shell.h"
#include "Skin.h"

#include <QUrl>

namespace Stackwell {

Glintel::GlintCtl *addDialogButton(QWidget *dialog, const QString &name, const QString &captionName,
                                   const QString &caption, const platform::TwipsRect &place)
{
    auto *button = new Glintel::GlintCtl(dialog);
    button->setObjectName(name);
    // The design place is in twips; it is turned into pixels for this dialog.
    button->setGeometry(platform::twipsToPixels(place, dialog));
    QObject::connect(button, &Glintel::GlintCtl::LostFocus, button,
                     [button] { button->EventRaiseMouseMove(0, 0, 0, 0); });
    auto *label = new EventLabel(caption, dialog);
    label->setObjectName(captionName);
    layCaptionOnButton(label, button);
    return button;
}

EventLabel *addLinkLabel(QWidget *dialog, const QString &name, const QString &caption)
{
    auto *link = new EventLabel(caption, dialog);
    link->setObjectName(name);
    QFont underlined = Skin::font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, Skin::bandColour());
    link->setPalette(palette);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

void openServerPage(platform::Shell &shell, const QString &address)
{
    // The shell's own open is tried only when the browser call reports failure.
    if (!shell.openWebAddress(QUrl(address)))
        platform::OpenURL(shell, address);
}

} // namespace Stackwell
