#pragma once

#include <QString>

namespace readercontrol {

// The reader control's own folder, $XDG_DATA_HOME/tessaly/CorvaneX/ (with its slash): forms
// opened in a page get their folders here, and downloads their temporary files.
QString controlFolder();

} // namespace readercontrol
