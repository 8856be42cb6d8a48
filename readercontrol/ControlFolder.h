#pragma once

#include <QString>

namespace readercontrol {

// The reader control's own folder, $XDG_DATA_HOME/tessaly/CorvaneX/ (with its slash): forms
// opened in a page get their folders here, and downloads their temporary files.
QString controlFolder();

// Removes what downloads into the folder left when their hosts died: unfinished saves and
// temporary forms that no living control holds. Files of any other name are the user's.
void removeLeftoversIn(const QString &folder);

} // namespace readercontrol
