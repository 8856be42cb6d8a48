#include "PlaceFile.h"

#include "AtomicFile.h"
#include "ControlLibraries.h"
#include "FileNames.h"
#include "LibraryFile.h"
#include "LoadFormFile.h"

#include <QFileInfo>

#include <chrono>
#include <functional>
#include <future>
#include <system_error>

namespace {

const QString kNoControlLibrary = QStringLiteral("The file is not a control library, or it could not be registered.");

// The form's name as its own file gives it, or why the bytes are no form.
platform::Result<platform::Outcome, QString> loadedFormName(const QByteArray &bytes, const FilePlacement &placement)
{
    using Name = platform::Result<platform::Outcome, QString>;
    const FormLoadResult loaded = LoadFormBytes(bytes, placement.formsFolder, placement.formKey);
    if (!loaded)
        return Name::failure(loaded.message());
    return Name::success(loaded->Name);
}

// Puts the form whose bytes these are in place with `putInPlace`, unless they do not load as a
// form with a plain name, and gives the entry to make for it.
std::optional<LibraryForm> placeForm(const FilePlacement &placement, const QString &name, QByteArray &bytes,
                                     const std::function<platform::Result<>()> &putInPlace,
                                     CollectionEntryReport &report)
{
    const auto formName = loadedFormName(bytes, placement);
    if (!formName) {
        report.reason = formName.message();
        return std::nullopt;
    }
    report.outcome = CollectionEntryOutcome::Failed;
    if (const platform::Result<> written = putInPlace(); !written) {
        report.reason = written.message();
        return std::nullopt;
    }
    bytes.clear();
    report.outcome = CollectionEntryOutcome::FormInstalled;
    report.reason.clear();
    return LibraryForm{
        formName.value(),    name, placement.libraryPath, placement.description, placement.publisher, placement.version,
        placement.collection};
}

// The edit of the library file, beside the calling thread when there is a window to keep
// answering: it reads and writes the whole file, and may wait for another writer's lock first.
LibraryWriteResult addLibraryForms(LibraryFile &library, const QList<LibraryForm> &forms, CollectionProgress *progress)
{
    if (!progress)
        return library.AddLibraryForms(forms);
    std::future<LibraryWriteResult> added;
    try {
        added = std::async(std::launch::async, [&library, &forms] { return library.AddLibraryForms(forms); });
    } catch (const std::system_error &) {
        return library.AddLibraryForms(forms); // no thread to be had: the window waits
    }
    while (added.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        progress->waiting();
    return added.get();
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
    if (!placement.registrar) {
        report.reason = kNoControlLibrary;
        return;
    }
    if (const platform::Result<> registered = placement.registrar(target); !registered) {
        report.reason = registered.message().isEmpty()
            ? kNoControlLibrary
            : QStringLiteral("The control library could not be registered: %1").arg(registered.message());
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

std::optional<LibraryForm> placeFile(const FilePlacement &placement, const QString &name, QByteArray bytes,
                                     CollectionEntryReport &report)
{
    // What earlier write-outs into the folder left when they were killed.
    platform::removeUnfinishedSavesIn(placement.formsFolder);
    const QString target = placement.formsFolder + name;
    // A link that stands at the name is replaced, never written through: it may lead out of the
    // forms folder.
    if (isForm(name))
        return placeForm(
            placement, name, bytes,
            [&] {
                return platform::writeFileAtomically(target, bytes, platform::kOwnerOnly, platform::AtLink::Replace);
            },
            report);
    platform::PendingFile file(target, platform::AtLink::Replace);
    if (!file.open() || !file.write(bytes)) {
        report.outcome = CollectionEntryOutcome::Failed;
        report.reason = QStringLiteral("The file could not be written: %1").arg(file.error());
        return std::nullopt;
    }
    placeControlLibrary(placement, name, file, report);
    return std::nullopt;
}

std::optional<LibraryForm> placePendingFile(const FilePlacement &placement, const QString &name,
                                            platform::PendingFile &file, qint64 maxBytes, CollectionEntryReport &report)
{
    platform::removeUnfinishedSavesIn(placement.formsFolder);
    if (!isForm(name)) {
        placeControlLibrary(placement, name, file, report);
        return std::nullopt;
    }
    auto read = platform::readWholeFile(file.fileName(), maxBytes);
    if (!read) {
        report.outcome = CollectionEntryOutcome::Failed;
        report.reason = read.message();
        return std::nullopt;
    }
    return placeForm(
        placement, name, read.value(),
        [&] { return file.commit() ? platform::Result<>::success() : platform::Result<>::failure(file.error()); },
        report);
}

void enterPlacedForms(LibraryFile &library, const QList<PlacedForm> &placed, QList<CollectionEntryReport> &reports,
                      CollectionProgress *progress)
{
    if (placed.isEmpty())
        return;
    if (progress)
        progress->entering(placed.size());
    QList<LibraryForm> forms;
    forms.reserve(placed.size());
    for (const PlacedForm &form : placed)
        forms.append(form.form);
    const LibraryWriteResult added = addLibraryForms(library, forms, progress);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        if (added.entered(i))
            continue;
        CollectionEntryReport &report = reports[placed[i].report];
        report.outcome = CollectionEntryOutcome::Failed;
        const QString refusal = added->refusals.value(i);
        report.reason = refusal.isEmpty() ? added.message() : refusal;
    }
}
