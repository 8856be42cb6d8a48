#pragma once

#include <QString>

#include <string_view>

namespace readercontrol {

// Creates a new, empty file that only its owner may read and write, in the folder (made,
// owner-only, when missing), and returns its full path; the empty text when no file could be
// made. Its name is of a form that only this function makes, so that what dead hosts left can be
// told from a user's files: ".tessaly-temp-", the prefix's first three characters, six characters
// of its own and ".tmp". The file stays until its user deletes it.
QString GetTempFile(const QString &prefix, const QString &folder);

// Whether a file name is of the form GetTempFile makes.
bool isTempFileName(std::string_view name);

} // namespace readercontrol
