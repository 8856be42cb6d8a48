/*
 * Lays a caption label exactly over a drawn button, transparent and raised above it, and forwards
 * the label's click, press and move signals to the button, so pointing at the caption acts on the
 * button.
 */
#include "ButtonCaption.h"

#include "EventLabel.h"
#include "Glintel.h"

void layCaptionOnButton(EventLabel *caption, Glintel::GlintCtl *button)
{
    caption->setGeometry(button->geometry());
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TranslucentBackground);
    caption->setBuddy(button);
    caption->raise();
    QObject::connect(caption, &EventLabel::Click, button, &Glintel::GlintCtl::EventRaiseClick);
    QObject::connect(caption, &EventLabel::MouseDown, button, &Glintel::GlintCtl::EventRaiseMouseDown);
    QObject::connect(caption, &EventLabel::MouseMove, button, &Glintel::GlintCtl::EventRaiseMouseMove);
}
