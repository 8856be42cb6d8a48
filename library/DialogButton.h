#pragma once

#include "Twips.h"

#include <QString>

class EventLabel;
class QWidget;
namespace Glintel {
class GlintCtl;
}
namespace platform {
class Shell;
}

namespace Stackwell {

// A dialog's image button at its design place with its caption label lying on it (clicks and
// moves on the caption go to the button). The button is the dialog's lit choice: it takes its
// lit look again whenever it loses the focus.
Glintel::GlintCtl *addDialogButton(QWidget *dialog, const QString &name, const QString &captionName,
                                   const QString &caption, const platform::TwipsRect &place);

// A link label of a dialog: underlined, in the skin's band colour, with the pointing hand.
EventLabel *addLinkLabel(QWidget *dialog, const QString &name, const QString &caption);
// Opens a page of the forms server: in the browser first, through the shell's own "open" only
// when the browser could not be started.
void openServerPage(platform::Shell &shell, const QString &address);

} // namespace Stackwell
