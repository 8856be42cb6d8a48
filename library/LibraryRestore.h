#pragma once

#include <QString>

namespace Stackwell {

// Brings a missing library file back from its backup (path + ".bak"), whole or not at all. A
// file that is there, even one that cannot be read, is left as it is; without a backup nothing
// happens. True when the file was restored.
bool restoreLibraryFile(const QString &path);

} // namespace Stackwell
