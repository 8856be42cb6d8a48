#pragma once

#include <QString>

namespace readercontrol {

// Creates a new, empty file that only its owner may read and write, named from the prefix's
// first three characters, six characters of its own and ".tmp", in the folder (made, owner-only,
// when missing), and returns its full path; the empty text when no file could be made. The file
// stays until its user deletes it.
QString GetTempFile(const QString &prefix, const QString &folder);

} // namespace readercontrol
