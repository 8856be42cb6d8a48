#pragma once

#include <QList>
#include <QPixmap>

// The library window's own pictures, drawn in code in the colours of the shared skin.
namespace Stackwell::LibraryPictures {

// The tree's image list imlForms: eight 16 x 16 pictures, picture 1 first (see TreePicture).
QList<QPixmap> treePictures();

// The product's logo Image7, 48 x 48.
QPixmap productLogo();

// The toolbar's commands in button order: run, shortcut, delete, help; then the signed-on user.
constexpr int UserPicture = 4;
// The picture of a command (or the user) at size x size pixels: 16 on the toolbar, 32 in the tip
// line's image list imlTip.
QPixmap commandPicture(int index, int size);
// imlTip: the four commands and the user, 32 x 32.
QList<QPixmap> tipPictures();

// The action button's pictures imgRunForm, imgDownload and imgSignOn, 16 x 16.
QPixmap runFormPicture();
QPixmap downloadPicture();
QPixmap signOnPicture();

// The details panel's hint picture imgTip, 32 x 32.
QPixmap hintPicture();

} // namespace Stackwell::LibraryPictures
