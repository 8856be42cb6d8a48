#pragma once

#include "LibraryFile.h"

#include <QList>
#include <QString>

// Library files near the size their readers take, for the tests of what may not pass it.

// The bytes an entry takes in a library document.
inline qsizetype libraryEntryBytes(const LibraryEntry &entry)
{
    return libraryDocument({entry}).size() - libraryDocument({}).size();
}

// Installed forms of `library` at `version` whose bytes in a document come to exactly `bytes`
// (a few kilobytes at least): fields as long as they may be, so that a reader makes few entries
// of them, and the last two entries sharing what is left.
inline QList<LibraryEntry> libraryEntriesOfBytes(qsizetype bytes, const QString &library, const QString &version)
{
    LibraryEntry filler;
    filler.name = QStringLiteral("Filler");
    filler.location = LibraryFile::installedLocation(QStringLiteral("filler.ktf"));
    filler.library = library;
    filler.expanded = QStringLiteral("True");
    filler.version = version;
    filler.description = QStringLiteral("x");
    const qsizetype bare = libraryEntryBytes(filler) - 1;
    const QString full(kMaxLibraryFieldLength, u'x'); // shared by all the entries
    const qsizetype tail = 2 * (bare + kMaxLibraryFieldLength);

    QList<LibraryEntry> entries;
    LibraryEntry fullest = filler;
    fullest.description = fullest.publisher = fullest.cost = fullest.collection = full;
    const qsizetype fullestBytes = libraryEntryBytes(fullest);
    for (; bytes > fullestBytes + tail; bytes -= fullestBytes)
        entries.append(fullest);
    filler.description = full;
    for (; bytes > tail; bytes -= bare + kMaxLibraryFieldLength)
        entries.append(filler);
    const qsizetype text = bytes - 2 * bare;
    for (const qsizetype length : {text / 2, text - text / 2}) {
        filler.description = QString(length, u'x');
        entries.append(filler);
    }
    return entries;
}
