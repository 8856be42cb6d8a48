#pragma once

#include "CollectionInstaller.h"
#include "LibraryFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class PendingFile;
}

// Where the installers put a file that has come (from a collection or the forms server), and
// what a form is entered under in the library file.
struct FilePlacement {
    QString formsFolder; // with its separator at the end
    QByteArray formKey;
    QString libraryPath; // the category path the forms are entered under
    QString description, publisher, version;
    QString collection; // what the installing window names as being installed
    ControlLibraryRegistrar registrar;
    // Removes the registration of the control library that a new one replaces; may be empty.
    ControlLibraryUnregistrar unregistrar;
};

// Puts the bytes into the forms folder as `name` (one plain file name, checked by the caller)
// and registers a control library, filling the report's outcome and reason. A form is not
// entered here: its report says FormInstalled, and what it gives is the entry to make, which
// enterPlacedForms makes together with the others of the run, in one edit of the library file.
//
// Nothing replaces an older file unless it is whole and what its name says: a form file only
// when it deciphers and loads as a form with a plain name, a control library only when its
// metadata declares it one (the old library's registration is removed only then). A failure
// before the rename leaves the older file and its registration as they were. A symbolic link
// that stands at the name is replaced like a file, never written through: what it leads to, in
// the forms folder or out of it, is left as it is.
std::optional<LibraryForm> placeFile(const FilePlacement &placement, const QString &name, QByteArray bytes,
                                     CollectionEntryReport &report);

// The same for a file that has come into a pending file beside its place (a download), made to
// replace a link (AtLink::Replace): it is looked at where it lies (a form read back within
// `maxBytes`) and committed in place, or left to go with `file`.
std::optional<LibraryForm> placePendingFile(const FilePlacement &placement, const QString &name,
                                            platform::PendingFile &file, qint64 maxBytes,
                                            CollectionEntryReport &report);

// A form whose file is in place and whose entry is still to be made.
struct PlacedForm {
    LibraryForm form;
    qsizetype report; // its report among the run's
};

// Enters the placed forms in the library file in one edit (LibraryFile::AddLibraryForms). The
// report of a form that could not be entered says Failed, and why; its file stays in the forms
// folder. The progress hears entering() first, then waiting() now and then until the edit ends,
// which runs beside the calling thread so that a window keeps answering.
void enterPlacedForms(LibraryFile &library, const QList<PlacedForm> &placed, QList<CollectionEntryReport> &reports,
                      CollectionProgress *progress);
