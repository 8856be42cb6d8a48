#pragma once

#include "LibraryFile.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

// Enters installed forms into a library's entries one after another, each as AddLibraryForm
// would (replaced where it stands, or appended; the rest of the collection's library moved to
// its version), and keeps count of the size of the document the entries make, so that a form
// that would take it past what the readers take is refused before anything changes. The entries
// a form may touch are found through indexes rather than by a pass over the whole library for
// each form. The texts are compared as given: the caller hands them in as the file stores them.
class LibraryFormsEdit {
    Q_DISABLE_COPY_MOVE(LibraryFormsEdit)

public:
    // `added` are the entries of the forms that may come, to be indexed for.
    LibraryFormsEdit(QList<LibraryEntry> &entries, const QList<LibraryEntry> &added);

    // Enters one of them, counting the entries it replaces in `matched`; false, with nothing
    // changed, when the document would be larger than platform::kMaxWholeFileBytes.
    bool enter(const LibraryEntry &added, int &matched);

private:
    using Place = std::pair<QString, QString>; // library and location
    static Place placeOf(const LibraryEntry &entry) { return {entry.library, entry.location}; }
    void index(qsizetype entry);

    QList<LibraryEntry> &m_entries;
    qsizetype m_size; // of the document the entries make
    QHash<Place, QList<qsizetype>> m_byPlace; // the entries a form of this edit replaces
    QHash<QString, QList<qsizetype>> m_byLibrary; // the entries of a library a form of this edit versions
    // A library whose every entry is known to have this version.
    QHash<QString, QString> m_versions;
};
