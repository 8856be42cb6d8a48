#pragma once

#include <QPixmap>

// The main window's own pictures, drawn in code in the colours of the shared skin (which draws the
// image buttons' face and the menu arrow).
namespace ReaderPictures {

// The product's logo for the title band, 16 x 16.
QPixmap productLogo();
// Backgrounds of the selected tab button and of the others.
QPixmap tabSelected();
QPixmap tabNotSelected();
// The toolbar's icons, 16 x 16, in button order: history, library, online forms, updates, help.
QPixmap toolbarIcon(int index);

} // namespace ReaderPictures
