#pragma once

#include <QPixmap>

// The office controls' own pictures, drawn in code: the buttons' 16 x 16 icons, the dialogs'
// decorations and the address book's node images.
namespace OfficePictures {

QPixmap senderIcon(); // a person
QPixmap dateIcon(); // a calendar sheet
QPixmap recipientIcon(); // an address card

QPixmap senderPicture(); // 32 x 32
QPixmap calendarPicture(); // 48 x 48
QPixmap addressBookPicture(); // 80 x 80

QPixmap rootNodeImage(); // 16 x 16, a book
QPixmap contactNodeImage(); // 16 x 16, a person

// The one-pixel face of the dialogs' main buttons (RGB 236, 243, 246), stretched over them.
QPixmap buttonFace();

} // namespace OfficePictures
