#include "PlaceFile.h"

#include "AtomicFile.h"
#include "ControlLibraries.h"
#include "FileNames.h"
#include "LibraryFile.h"
#include "LoadFormFile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

const QString kNoControlLibrary = QStringLiteral("The file is not a control library, or it could not be registered.");
const QString kNameTooLong = QStringLiteral("The file name is too long to place the file in the forms folder.");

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

void placeForm(const FilePlacement &placement, const QString &name, QByteArray bytes, CollectionEntryReport &report)
{
    const QString formName = loadedFormName(bytes, placement, report.reason);
    if (formName.isEmpty())
        return;
    report.outcome = CollectionEntryOutcome::Failed;
    const platform::AtomicWriteResult written = platform::writeFileAtomically(placement.formsFolder + name, bytes);
    if (!written) {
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

void placeControlLibrary(const FilePlacement &placement, const QString &name, const QByteArray &bytes,
                         CollectionEntryReport &report)
{
    report.outcome = CollectionEntryOutcome::Failed;
    const QString target = placement.formsFolder + name;
    // The new library is looked at under a name of its own beside the old one (its suffix kept,
    // as plugin metadata is read by it) and renamed over it only when it is one.
    QTemporaryFile temporary(placement.formsFolder + QStringLiteral(".XXXXXX.") + name);
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush()
        || ::fsync(temporary.handle()) != 0) {
        report.reason = QStringLiteral("The file could not be written: %1").arg(temporary.errorString());
        return;
    }
    // The file opens without a name when its name cannot be made; it would then be looked at as
    // nothing at all.
    if (temporary.fileName().isEmpty()) {
        report.reason = kNameTooLong;
        return;
    }
    temporary.close();
    if (!platform::readControlLibrary(temporary.fileName())) {
        report.reason = kNoControlLibrary;
        return;
    }
    if (placement.unregistrar && QFileInfo::exists(target))
        placement.unregistrar(target);
    std::error_code error;
    std::filesystem::rename(temporary.fileName().toStdString(), target.toStdString(), error);
    if (error) {
        report.reason
            = QStringLiteral("The file could not be put in place: %1").arg(QString::fromStdString(error.message()));
        // The old library stays; so does its registration.
        if (placement.registrar && QFileInfo::exists(target))
            placement.registrar(target);
        return;
    }
    temporary.setAutoRemove(false);
    if (!placement.registrar || !placement.registrar(target)) {
        report.reason = kNoControlLibrary;
        return;
    }
    report.outcome = CollectionEntryOutcome::LibraryRegistered;
    report.reason.clear();
}

} // namespace

void placeFile(const FilePlacement &placement, const QString &name, QByteArray bytes, CollectionEntryReport &report)
{
    const CollectionEntryName kind{QString(), name, false, QString()};
    if (kind.isForm())
        placeForm(placement, name, std::move(bytes), report);
    else
        placeControlLibrary(placement, name, bytes, report);
}
