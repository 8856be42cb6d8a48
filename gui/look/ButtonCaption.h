#pragma once

class EventLabel;
class QString;
class QWidget;
namespace Glintel {
class GlintCtl;
}

// Lays a caption label over an image button and passes the label's Click, MouseDown and
// MouseMove on to the button, so the pair behaves as one button.
void layCaptionOnButton(EventLabel *caption, Glintel::GlintCtl *button);

// Shows a form's button with its caption: the text lies on the button, the size of it, and lets
// the pointer through, so the button takes every click and shows its hover look. A caption given
// again replaces the one before; an empty one shows none.
void captionFormButton(QWidget *button, const QString &caption);
