#pragma once

#include "CollectionInstaller.h"
#include "LibraryFile.h"
#include "PendingFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class Settings;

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

// A form whose new file lies pending beside its place, not yet put there, and whose entry is
// still to be made.
struct StagedForm {
    LibraryForm form;
    std::unique_ptr<platform::PendingFile> file;
};

// Puts the bytes into the forms folder as `name` (one plain file name, checked by the caller), or
// readies them to go there, filling the report's outcome and reason. A control library is put in
// place and registered at once. A form is not: its file is left pending beside its place and its
// report says FormInstalled; what it gives goes to PlacedForms, which enters it together with the
// others of the run and only then puts its file in place.
//
// Nothing replaces an older file unless it is whole and what its name says: a form file only
// when it deciphers and loads as a form with a plain name, a control library only when its
// metadata declares it one (the old library's registration is removed only then). A failure
// before the rename leaves the older file and its registration as they were. A symbolic link
// that stands at the name is replaced like a file, never written through: what it leads to, in
// the forms folder or out of it, is left as it is.
std::optional<StagedForm> placeFile(const FilePlacement &placement, const QString &name, QByteArray bytes,
                                    CollectionEntryReport &report);

// The same for a file that has come into a pending file beside its place (a download), made to
// replace a link (AtLink::Replace): it is looked at where it lies (a form read back within
// `maxBytes`); a control library is committed in place, a form's file is handed on pending.
std::optional<StagedForm> placePendingFile(const FilePlacement &placement, const QString &name,
                                           std::unique_ptr<platform::PendingFile> file, qint64 maxBytes,
                                           CollectionEntryReport &report);

// The forms of one run whose files are pending, entered in the library file in one edit
// (LibraryFile::AddLibraryForms) once all have come. Only the files of the forms entered are put
// in place; the others are dropped, so that a form that is not entered leaves the forms folder as
// it was (an earlier file of its name stays, and no new one is left), and its report says Failed,
// why, and that. A run that is killed before its end leaves only pending files, which the next
// run in the folder clears as it starts.
class PlacedForms {
public:
    // Starts a run into `formsFolder` (with its separator at the end), clearing what earlier runs
    // left there when they were killed, and makes room for `files` files held pending at once:
    // each keeps its descriptor open.
    PlacedForms(QString formsFolder, qsizetype files);

    // A form whose report is reports[report].
    void add(StagedForm form, qsizetype report);
    qsizetype size() const { return qsizetype(m_forms.size()); }
    // No more files may be held open: the forms held are to be entered now, and the run goes on
    // with another edit after it. Only where the system allows far fewer open files than usual.
    bool full() const { return size() >= m_room; }

    // Enters the forms in the library file of the settings, recording them in the forms folder's
    // layout (LibraryFile::setFormsFolder), and puts their files in place. The progress hears
    // entering() first, then waiting() now and then until the edit ends, which runs beside the
    // calling thread so that a window keeps answering.
    void enter(const Settings &settings, QList<CollectionEntryReport> &reports, CollectionProgress *progress);

private:
    struct Placed {
        StagedForm staged;
        qsizetype report;
    };
    QString m_formsFolder;
    std::vector<Placed> m_forms;
    qsizetype m_room;
};
