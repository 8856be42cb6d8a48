#pragma once

#include <QList>
#include <QPixmap>

// The reader control's own pictures, drawn in code.
namespace ControlPictures {

// The 15 frames of the loading animation, 128 x 128: a form sheet with a ring of marks around
// it, one mark lit and moving round by one place each frame.
QList<QPixmap> loadingFrames();
// The product's icon in the corner of an opened form, 48 x 48.
QPixmap productIcon();

} // namespace ControlPictures
