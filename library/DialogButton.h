#pragma once

#include "Twips.h"

#include <QString>

class QWidget;
namespace Glintel {
class GlintCtl;
}

namespace Stackwell {

// A dialog's image button at its design place with its caption label lying on it (clicks and
// moves on the caption go to the button). The button is the dialog's lit choice: it takes its
// lit look again whenever it loses the focus.
Glintel::GlintCtl *addDialogButton(QWidget *dialog, const QString &name, const QString &captionName,
                                   const QString &caption, const platform::TwipsRect &place);

} // namespace Stackwell
