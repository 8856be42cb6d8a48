#pragma once

#include <QPixmap>

// The main window's own pictures, drawn in code in the colours of the shared skin.
namespace ReaderPictures {

// The product's logo for the title band, 16 x 16.
QPixmap productLogo();
// The rest face of the window's image buttons and of the form's buttons.
QPixmap buttonFace();
// Backgrounds of the selected tab button and of the others.
QPixmap tabSelected();
QPixmap tabNotSelected();
// A small arrow that points down, for the buttons that open a menu.
QPixmap dropArrow();
// The toolbar's icons, 16 x 16, in button order: history, library, online forms, updates, help.
QPixmap toolbarIcon(int index);

} // namespace ReaderPictures
