#include "InstalledLibraries.h"

#include "Text.h"

#include <QSet>

QList<InstalledLibrary> installedLibraries(const QList<LibraryEntry> &entries)
{
    QList<InstalledLibrary> libraries;
    QSet<QString> listed;
    for (const LibraryEntry &entry : entries) {
        const QString library = trimSpaces(entry.library);
        if (library.isEmpty() || isBlank(entry.version) || listed.contains(library))
            continue;
        listed.insert(library);
        // The tree splits the path from the left, so "A|||B" ends in the category "|B".
        const QString category = entry.library.split(QLatin1String("||")).constLast();
        libraries.append({entry.library, entry.version, entry.description, entry.publisher, category});
    }
    return libraries;
}
