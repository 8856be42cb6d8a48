#pragma once

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <utility>

class Settings;

// One entry of a library document: an installed form (or, in the online catalogue, an item
// offered for download) filed under a category path.
struct LibraryEntry {
    QString name;
    QString location; // the form file; may hold "[AppPath]" and "[FormsPath]" (see resolveLocation)
    QString library; // the category path: names joined by "||", outermost first
    QString expanded; // "True" opens the entry's categories in the tree
    QString description;
    QString publisher;
    QString cost;
    QString collection;
    QString version;
    // Only the online catalogue carries these two. The library file's writers never write them.
    QString license;
    QString localLibName;

    bool operator==(const LibraryEntry &) const = default;
};
Q_DECLARE_TYPEINFO(LibraryEntry, Q_RELOCATABLE_TYPE);

enum class LibraryFileStatus {
    Ok, // read: the entries are loaded; write: the new file is in place
    Missing, // there is no library file; nothing was written
    // The file exists but could not be read, or a symbolic link stands there that leads to no
    // file; it is left as it is.
    Unreadable,
    Malformed, // not well-formed XML, or no LocalLibrary/Forms in it; it is left as it is
    Busy, // another writer kept the file locked too long; nothing was written
    Refused, // the change itself was refused (a file name that is not a plain file name)
    SaveFailed, // the new document could not be written; the old file and its backup are as they were
    // The new document would be larger than the readers take (platform::kMaxWholeFileBytes);
    // nothing was written.
    TooLarge,
};

// What the programs show when the library could not be loaded in time (status Busy).
inline constexpr char kLibraryBusyMessage[] = "Unable to load Library, please try again later.";

// The most characters a field of an entry keeps. A field's text is copied into every entry of a
// collection and shown in one label, so a longer one (a hostile description of many megabytes)
// is cut when it is read, and the writers never write more.
inline constexpr qsizetype kMaxLibraryFieldLength = 4096;

// What a library document holds, as read.
struct LibraryContent {
    QList<LibraryEntry> entries;
    // One line for each entry whose fields were cut to kMaxLibraryFieldLength: which entry, which
    // fields.
    QStringList cut;
};

// The entries of a library document, or why there are none: the message says what went wrong
// and where.
using LibraryRead = platform::Result<LibraryFileStatus, LibraryContent>;

// What a change of the library file did, beside its status.
struct LibraryWrite {
    int matched = 0; // entries replaced (the adds) or dropped (the removers)
    QString backupError; // set when the new file is in place but the backup could not be refreshed
    // AddLibraryForms: one for each form, in order: why it was not entered; empty for a form that
    // is (when the rewrite is saved).
    QStringList refusals;
};

// How a change of the library file ended; the message says what went wrong (for Busy,
// kLibraryBusyMessage and which file is busy).
class LibraryWriteResult : public platform::Result<LibraryFileStatus, LibraryWrite> {
public:
    LibraryWriteResult(Result result) : Result(std::move(result)) { }

    // The removers' answer: at least one entry was dropped and the file without it is saved.
    bool removed() const { return *this && value().matched > 0; }
    // AddLibraryForms' answer for one form: it is in the saved file.
    bool entered(qsizetype form) const { return *this && value().refusals.value(form).isEmpty(); }
};

// A form to enter with AddLibraryForms: what AddLibraryForm takes.
struct LibraryForm {
    QString name;
    QString fileName; // in the forms folder: the entry's Location is LibraryFile::installedLocationOf(fileName)
    QString library;
    QString description;
    QString publisher;
    QString version;
    QString collection;
};

// The entries of a library document, in document order: the library file or the online
// catalogue. Every child element of the first LocalLibrary/Forms is an entry, whatever its name;
// a field's text is all the text of the entry's first child element of that name, and a missing
// field reads as empty.
LibraryRead readLibraryEntries(QByteArray document);
LibraryRead readLibraryFile(const QString &path);

// The document the writers save: every entry as a Form with the nine fields in their fixed
// order, UTF-8, no XML declaration.
QByteArray libraryDocument(const QList<LibraryEntry> &entries);

// The bytes that libraryDocument writes for one entry, for the Version field alone, and around
// the entries.
qsizetype libraryEntrySize(const LibraryEntry &entry);
qsizetype libraryVersionSize(const QString &version);
qsizetype emptyLibraryDocumentSize();

// A folder with one "/" at its end, as paths are built from it.
QString folderWithSeparator(const QString &folder);

// The path of an entry's form file: every "[AppPath]" becomes the library file's folder and every
// "[FormsPath]" the forms folder, each with a trailing separator (case-sensitive). Windows
// separators become "/" only in text written the Windows way: after a placeholder, or in a drive
// path ("C:\..."); an absolute POSIX path keeps its backslashes, and so does other text. The
// stored text itself is never changed.
QString resolveLocation(const QString &location, const QString &libraryFolder, const QString &formsFolder);
// The same with the folders from the user's settings (LocalLibrary and FormsPath).
QString resolveLocation(const QString &location, const Settings &settings);

// Whether the forms folder is the folder Forms beside the library file, where every library file
// has its installed forms: only then does "[AppPath]Forms\" lead into the forms folder.
bool formsFolderBesideLibrary(const QString &libraryFolder, const QString &formsFolder);

// The user's library file LocalLibrary.xml and its one backup beside it (".bak" added).
//
// Every change is one safe rewrite: under a kernel lock on the file (the reader and the library
// program are separate processes) the file is read afresh, the new document is written to a
// temporary file and renamed over it, and only then is the backup refreshed with the content from
// before. A file that is missing, cannot be read or does not parse is never written, replaced or
// taken as empty; a save that fails leaves the file and its backup as they were. No change makes
// the file larger than its readers take. Entries are matched on their texts as the file stores
// them (xmlWritableText, cut to kMaxLibraryFieldLength), so what a writer left out or cut never
// makes a second entry. A library file reached through a symbolic link is the file it leads to,
// locked and saved as platform::editFile says (one lock for every name of it, its owner, group and
// mode kept); a link that leads to no file is reported as such, never taken for a missing file.
class LibraryFile {
public:
    explicit LibraryFile(QString path);

    // The library file named by the user's settings: the LocalLibrary folder and "LocalLibrary.xml".
    static QString pathFor(const Settings &settings);
    // The Location the installers record for a form file in the forms folder where that folder is
    // the folder Forms beside the library file: "[AppPath]Forms\" and the name.
    static QString installedLocation(const QString &fileName);
    // Where the installed forms' files lie. Where it is not the folder Forms beside the library
    // file, the adds record "[FormsPath]" and the file name, which leads there; else, and until
    // this is set, installedLocation(fileName), so that the entries of earlier installs match.
    void setFormsFolder(const QString &formsFolder);
    // The Location the adds record for a form file in the forms folder.
    QString installedLocationOf(const QString &fileName) const;

    QString path() const { return m_path; }
    QString backupPath() const { return m_path + QStringLiteral(".bak"); }
    // How long a change waits for another writer's lock before it gives up with Busy (see
    // FileLock::tryLock: a holder that outlasted one wait is not waited for again).
    void setLockTimeout(std::chrono::milliseconds timeout) { m_lockTimeout = timeout; }

    LibraryRead read() const { return readLibraryFile(m_path); }

    // Enters an installed form under `library` with Location installedLocationOf(fileName),
    // replacing every entry of that library and location where it stands, or else appending it.
    // `collection` is what the installing window names as being installed: it becomes the entry's
    // Collection, and every other entry whose library is `collection` takes `version`.
    LibraryWriteResult AddLibraryForm(const QString &name, const QString &fileName, const QString &library,
                                      const QString &description, const QString &publisher, const QString &version,
                                      const QString &collection);
    // Enters the forms in one rewrite, each as AddLibraryForm would, in order, counting in
    // `matched` the entries replaced. A form whose file name is not plain is refused on its own;
    // the first form that would take the file past what its readers take is refused with every
    // form after it, and the file keeps what came before. When no form could be entered nothing
    // is written, and the status says why (Refused or TooLarge).
    LibraryWriteResult AddLibraryForms(const QList<LibraryForm> &forms);
    // Drops every entry with this name filed directly under this category path.
    LibraryWriteResult RemoveLibraryForm(const QString &name, const QString &library);
    // Drops every entry filed under the category path or any category below it.
    LibraryWriteResult RemoveLibraryGroup(const QString &categoryPath);
    // The reader's favourite: an entry for the open form, replacing every entry with the same
    // name, location and category, or else appended.
    LibraryWriteResult AddToLocalLibrary(const QString &formName, const QString &formLocation,
                                         const QString &libraryPath, const QString &description,
                                         const QString &publisher, const QString &version = QString());

private:
    // edit(entries, written) changes the entries and counts in written.matched those it matched;
    // a failure leaves the file as it is, with the edit's status and message.
    template <typename Edit>
    LibraryWriteResult rewrite(Edit &&edit);

    QString m_path;
    bool m_formsBesideLibrary = true;
    // A waiter takes the lock as soon as a rewrite ends, and rewrites take well under a second, so
    // only a holder that is stuck keeps it this long; a window stays live while it waits.
    std::chrono::milliseconds m_lockTimeout{10000};
};
