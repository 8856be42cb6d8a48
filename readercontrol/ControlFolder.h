#pragma once

#include <QString>

namespace readercontrol {

// The reader control's own folder, $XDG_DATA_HOME/tessaly/CorvaneX/ (with its slash): forms
// opened in a page get their folders here, and downloads their temporary files.
QString controlFolder();

// Makes the folder, and its parents as needed, when it is missing; the folder itself is made so
// that only its owner may enter it. False when there is no folder there afterwards.
bool makePrivateFolder(const QString &folder);

} // namespace readercontrol
