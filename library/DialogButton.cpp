#include "DialogButton.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"

namespace Stackwell {

Glintel::GlintCtl *addDialogButton(QWidget *dialog, const QString &name, const QString &captionName,
                                   const QString &caption, const platform::TwipsRect &place)
{
    auto *button = new Glintel::GlintCtl(dialog);
    button->setObjectName(name);
    button->setGeometry(platform::twipsToPixels(place, dialog));
    QObject::connect(button, &Glintel::GlintCtl::LostFocus, button,
                     [button] { button->EventRaiseMouseMove(0, 0, 0, 0); });
    auto *label = new EventLabel(caption, dialog);
    label->setObjectName(captionName);
    layCaptionOnButton(label, button);
    return button;
}

} // namespace Stackwell
