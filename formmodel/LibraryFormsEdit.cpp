/*
 * Applies installed forms to a caller-owned list of library entries one at a time, while keeping a
 * running byte size of the document those entries make. The constructor sets up empty index lists
 * only for the places and libraries that the coming forms can reach. It then sums each entry's
 * size and files each entry's position under those keys. Each call to enter works out the new
 * total before it changes anything, and refuses the form if the total passes the limit. Only after
 * that does it replace, re-version and append.
 */
#include "LibraryFormsEdit.h"

#include "AtomicFile.h"

LibraryFormsEdit::LibraryFormsEdit(QList<LibraryEntry> &entries, const QList<LibraryEntry> &added)
    : m_entries(entries), m_size(emptyLibraryDocumentSize())
{
    for (const LibraryEntry &entry : added) {
        // Only keys of forms still to come get a list, so index records an entry nowhere unless
        // some form can reach it.
        m_byPlace.insert(placeOf(entry), {});
        m_byLibrary.insert(entry.collection, {});
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        m_size += libraryEntrySize(m_entries[i]);
        index(i);
    }
}

bool LibraryFormsEdit::enter(const LibraryEntry &added, int &matched)
{
    const QList<qsizetype> replaced = m_byPlace.value(placeOf(added));
    const qsizetype addedSize = libraryEntrySize(added);
    // With no entry at the place, the form is appended. For example, a 40-byte entry adds 40,
    // while replacing two 30-byte entries adds 2×(40−30)=20.
    qsizetype size = m_size + (replaced.isEmpty() ? addedSize : 0);
    for (const qsizetype i : replaced)
        size += addedSize - libraryEntrySize(m_entries[i]);
    // The rest of the collection's library moves to the installed version; once it has, a later
    // form of the same version changes nothing there and is not counted again.
    const auto known = m_versions.constFind(added.collection);
    const QList<qsizetype> others = known != m_versions.cend() && *known == added.version
        ? QList<qsizetype>()
        : m_byLibrary.value(added.collection);
    const qsizetype newVersion = libraryVersionSize(added.version);
    for (const qsizetype i : others) {
        // A replaced entry is already counted as the whole new entry, so counting its version
        // change as well would count it twice.
        if (!replaced.contains(i))
            size += newVersion - libraryVersionSize(m_entries[i].version);
    }
    if (size > platform::kMaxWholeFileBytes)
        return false;

    // Once past the size check, no step below can refuse.
    m_size = size;
    for (const qsizetype i : others)
        m_entries[i].version = added.version;
    for (const qsizetype i : replaced)
        m_entries[i] = added;
    if (replaced.isEmpty()) {
        m_entries.append(added);
        // Indexing the appended entry lets a later form at the same place replace it instead of
        // appending again.
        index(m_entries.size() - 1);
    }
    if (const auto version = m_versions.find(added.library); version != m_versions.end() && *version != added.version)
        m_versions.erase(version);
    m_versions.insert(added.collection, added.version);
    matched += int(replaced.size());
    return true;
}

// Indexes the entry where a form of this edit may touch it.
void LibraryFormsEdit::index(qsizetype entry)
{
    const LibraryEntry &indexed = m_entries[entry];
    if (const auto place = m_byPlace.find(placeOf(indexed)); place != m_byPlace.end())
        place->append(entry);
    if (const auto library = m_byLibrary.find(indexed.library); library != m_byLibrary.end())
        library->append(entry);
}
