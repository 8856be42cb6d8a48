/*
 * Places the caption over the button, centred and see-through, raises it above the button, and
 * hands its mouse signals over through forwardTo.
 */
#include "ButtonCaption.h"

#include "EventLabel.h"
#include "Glintel.h"
#include "WindowChrome.h"

void layCaptionOnButton(EventLabel *caption, Glintel::GlintCtl *button)
{
    caption->setGeometry(button->geometry());
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TranslucentBackground);
    caption->setBuddy(button);
    caption->raise();
    forwardTo(caption, button);
}
