#pragma once

class EventLabel;
namespace Glintel {
class GlintCtl;
}

// Lays a caption label over an image button and passes the label's Click, MouseDown and
// MouseMove on to the button, so the pair behaves as one button.
void layCaptionOnButton(EventLabel *caption, Glintel::GlintCtl *button);
