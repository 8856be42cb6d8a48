#pragma once

#include <QString>

// True when published is a newer version than installed. Both are trimmed first: a server's or
// an installer's blanks around a version make no other version. Versions of dotted numbers
// compare part by part as numbers ("2.10" is newer than "2.9"; a missing part counts as 0, so "2"
// and "2.0" are the same); when either is not dotted numbers, any difference counts as newer.
bool isNewerVersion(const QString &published, const QString &installed);
