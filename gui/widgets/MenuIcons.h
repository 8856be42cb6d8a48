#pragma once

#include <QList>
#include <QPixmap>

// The eight 16 x 16 menu icons of the programs' popup menus, drawn in code. Their numbers are
// the ones the menus address them by.
namespace MenuIcons {

enum Number {
    History = 0,
    Favorites = 1,
    Details = 2,
    WordAction = 3,
    RtfAction = 4,
    DatabaseAction = 5,
    Page = 6, // a plain page; no menu uses it so far
    CustomAction = 7,
};
constexpr int Count = 8;

// The icon of that number; a null pixmap for a number outside 0 to Count - 1.
QPixmap icon(int number);
// All eight, in number order, as an image list for ktPopMenu.
QList<QPixmap> imageList();

} // namespace MenuIcons
