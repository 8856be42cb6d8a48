#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the four action types, by their exact type text ("Word", "RTF", "Database",
// "Custom"; "word" is none of them).

// The icon number of an action's menu item in the menu icons (MenuIcons), or -1 for none.
int actionMenuIcon(const QString &type);

// The picture number of an action in the form details' list, counted from 1 as its image list
// imlActions counts (Word 1, RTF 2, Database 3, Custom 5), or 0 for a type that is not listed.
int actionDetailsPicture(const QString &type);
// Picture number n of imlActions; a null pixmap for a number it lacks.
QPixmap imlActionsPicture(int number);
