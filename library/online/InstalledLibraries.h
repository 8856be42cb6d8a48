#pragma once

#include "LibraryFile.h"

#include <QList>
#include <QString>

// An installed library of the local library file, as the update offers walk them.
struct InstalledLibrary {
    QString library; // the Library text of its first entry, untrimmed: the whole category path
    QString version;
    QString description;
    QString publisher;
    QString category; // the name of the category that holds its forms: the path's last name
};

// The installed libraries of a local library's entries, in file order: one per library that has
// a version, taken from its first entry. Entries whose Library or Version is blank are left out,
// as are later entries of a library already listed; libraries are told apart by their whole
// trimmed Library text, so "Legal" is listed after "Legal Forms".
QList<InstalledLibrary> installedLibraries(const QList<LibraryEntry> &entries);
