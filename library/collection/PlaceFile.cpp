#include "PlaceFile.h"

#include "AtomicFile.h"
#include "ControlLibraries.h"
#include "FileNames.h"
#include "LibraryFile.h"
#include "LoadFormFile.h"

#include <QFileInfo>

#include <functional>

namespace {

const QString kNoControlLibrary = QStringLiteral("The file is not a control library, or it could not be registered.");

// The form's name as its own file gives it, or why the bytes are no form.
QString loadedFormName(const QByteArray &bytes, const FilePlacement &placement, QString &reason)
{
    LoadedForm form;
    LoadFormBytes(bytes, placement.formsFolder, form, placement.formKey);
    if (form.Name.isEmpty())
        reason = QStringLiteral("The form file holds no form name.");
    else if (!isPlainFileName(form.Name))
        reason = QStringLiteral("The form's name is not a plain file name.");
    else
        return form.Name;
    return {};
}

// Enters the form whose bytes these are once `putInPlace` has put them under `name`; nothing is
// put in place unless they load as a form with a plain name.
void placeForm(const FilePlacement &placement, const QString &name, QByteArray &bytes,
               const std::function<platform::AtomicWriteResult()> &putInPlace, CollectionEntryReport &report)
{
    const QString formName = loadedFormName(bytes, placement, report.reason);
    if (formName.isEmpty())
        return;
    report.outcome = CollectionEntryOutcome::Failed;
    if (const platform::AtomicWriteResult written = putInPlace(); !written) {
        report.reason = written.error;
        return;
    }
    bytes.clear();
    const LibraryWriteResult entered
        = placement.library.AddLibraryForm(formName, name, placement.libraryPath, placement.description,
                                           placement.publisher, placement.version, placement.collection);
    if (!entered.saved()) {
        report.reason = entered.message;
        return;
    }
    report.outcome = CollectionEntryOutcome::FormInstalled;
    report.reason.clear();
}

// The new library is looked at where it lies, in its pending file beside the old one (its suffix
// kept, as plugin metadata is read by it), and renamed over the old one only when it is one.
void placeControlLibrary(const FilePlacement &placement, const QString &name, platform::PendingFile &file,
                         CollectionEntryReport &report)
{
    report.outcome = CollectionEntryOutcome::Failed;
    const QString target = placement.formsFolder + name;
    if (!platform::readControlLibrary(file.fileName())) {
        report.reason = kNoControlLibrary;
        return;
    }
    if (placement.unregistrar && QFileInfo::exists(target))
        placement.unregistrar(target);
    if (!file.commit()) {
        report.reason = QStringLiteral("The file could not be put in place: %1").arg(file.error());
        // The old library stays; so does its registration.
        if (placement.registrar && QFileInfo::exists(target))
            placement.registrar(target);
        return;
    }
    if (!placement.registrar || !placement.registrar(target)) {
        report.reason = kNoControlLibrary;
        return;
    }
    report.outcome = CollectionEntryOutcome::LibraryRegistered;
    report.reason.clear();
}

bool isForm(const QString &name)
{
    return CollectionEntryName{QString(), name, false, QString()}.isForm();
}

} // namespace

void placeFile(const FilePlacement &placement, const QString &name, QByteArray bytes, CollectionEntryReport &report)
{
    // What earlier write-outs into the folder left when they were killed.
    platform::removeUnfinishedSavesIn(placement.formsFolder);
    const QString target = placement.formsFolder + name;
    // A link that stands at the name is replaced, never written through: it may lead out of the
    // forms folder.
    if (isForm(name)) {
        placeForm(
            placement, name, bytes,
            [&] {
                return platform::writeFileAtomically(target, bytes, platform::kOwnerOnly, platform::AtLink::Replace);
            },
            report);
        return;
    }
    platform::PendingFile file(target, platform::AtLink::Replace);
    if (!file.open() || !file.write(bytes)) {
        report.outcome = CollectionEntryOutcome::Failed;
        report.reason = QStringLiteral("The file could not be written: %1").arg(file.error());
        return;
    }
    placeControlLibrary(placement, name, file, report);
}

void placePendingFile(const FilePlacement &placement, const QString &name, platform::PendingFile &file, qint64 maxBytes,
                      CollectionEntryReport &report)
{
    platform::removeUnfinishedSavesIn(placement.formsFolder);
    if (!isForm(name)) {
        placeControlLibrary(placement, name, file, report);
        return;
    }
    QByteArray bytes;
    if (platform::readWholeFile(file.fileName(), bytes, report.reason, maxBytes) != platform::FileRead::Ok) {
        report.outcome = CollectionEntryOutcome::Failed;
        return;
    }
    placeForm(
        placement, name, bytes,
        [&] {
            const bool committed = file.commit();
            return platform::AtomicWriteResult{committed, file.error()};
        },
        report);
}
