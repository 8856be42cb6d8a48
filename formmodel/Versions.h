#pragma once

#include <QString>

// A version as it is compared and kept: without the white space of any kind around it
// (trimWhiteSpace). Unlike other texts of the system, whose trimming takes blanks only, a version
// comes from documents that are pretty-printed (the version on its own indented line, or after a
// tab), and no white space makes a version of its own.
QString versionText(const QString &version);

// True when published is a newer version than installed. Both are taken as versionText: a
// server's or an installer's white space around a version makes no other version. Versions of
// dotted numbers compare part by part as numbers ("2.10" is newer than "2.9"; a missing part
// counts as 0, so "2" and "2.0" are the same); when either is not dotted numbers, any difference
// counts as newer.
bool isNewerVersion(const QString &published, const QString &installed);
