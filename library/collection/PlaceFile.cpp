#include "PlaceFile.h"

#include "AtomicFile.h"
#include "ControlLibraries.h"
#include "FileNames.h"
#include "LibraryFile.h"
#include "LoadFormFile.h"
#include "PendingFile.h"

#include <QFileInfo>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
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

// Readies the form whose bytes these are to go in place: `fill` puts them into its pending file,
// unless they do not load as a form with a plain name. On disk before the library's edit, so that
// putting it in place after it is a rename alone.
std::optional<StagedForm> stageForm(const FilePlacement &placement, const QString &name, const QByteArray &bytes,
                                    std::unique_ptr<platform::PendingFile> file,
                                    const std::function<bool(platform::PendingFile &)> &fill,
                                    CollectionEntryReport &report)
{
    const auto formName = loadedFormName(bytes, placement);
    if (!formName) {
        report.reason = formName.message();
        return std::nullopt;
    }
    report.outcome = CollectionEntryOutcome::Failed;
    if (!fill(*file) || !file->flush()) {
        report.reason = QStringLiteral("The file could not be written: %1").arg(file->error());
        return std::nullopt;
    }
    report.outcome = CollectionEntryOutcome::FormInstalled;
    report.reason.clear();
    return StagedForm{LibraryForm{formName.value(), name, placement.libraryPath, placement.description,
                                  placement.publisher, placement.version, placement.collection},
                      std::move(file)};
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
        // The old library stays; so does its registration, unless it cannot be made again.
        if (placement.registrar && QFileInfo::exists(target)) {
            if (const platform::Result<> registered = placement.registrar(target); !registered)
                report.reason += QStringLiteral(" The control library that stays could not be registered again: %1")
                                     .arg(registered.message().isEmpty() ? kNoControlLibrary : registered.message());
        }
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

std::optional<StagedForm> placeFile(const FilePlacement &placement, const QString &name, QByteArray bytes,
                                    CollectionEntryReport &report)
{
    // A link that stands at the name is replaced, never written through: it may lead out of the
    // forms folder.
    auto file = std::make_unique<platform::PendingFile>(placement.formsFolder + name, platform::AtLink::Replace);
    if (isForm(name)) {
        return stageForm(
            placement, name, bytes, std::move(file),
            [&bytes](platform::PendingFile &pending) { return pending.open() && pending.write(bytes); }, report);
    }
    if (!file->open() || !file->write(bytes)) {
        report.outcome = CollectionEntryOutcome::Failed;
        report.reason = QStringLiteral("The file could not be written: %1").arg(file->error());
        return std::nullopt;
    }
    placeControlLibrary(placement, name, *file, report);
    return std::nullopt;
}

std::optional<StagedForm> placePendingFile(const FilePlacement &placement, const QString &name,
                                           std::unique_ptr<platform::PendingFile> file, qint64 maxBytes,
                                           CollectionEntryReport &report)
{
    if (!isForm(name)) {
        placeControlLibrary(placement, name, *file, report);
        return std::nullopt;
    }
    auto read = platform::readWholeFile(file->fileName(), maxBytes);
    if (!read) {
        report.outcome = CollectionEntryOutcome::Failed;
        report.reason = read.message();
        return std::nullopt;
    }
    return stageForm(
        placement, name, read.value(), std::move(file), [](platform::PendingFile &) { return true; }, report);
}

PlacedForms::PlacedForms(QString formsFolder, qsizetype files) : m_formsFolder(std::move(formsFolder))
{
    // What earlier runs into the folder left when they were killed; once for the run, as the files
    // held pending meanwhile are looked at by every such clearing.
    platform::removeUnfinishedSavesIn(m_formsFolder);
    // Room for all of them: the run makes one edit at its end, whatever the files held meanwhile.
    const qsizetype room = platform::allowOpenPendingFiles(files);
    m_room = room < files ? room : std::numeric_limits<qsizetype>::max();
}

void PlacedForms::add(StagedForm form, qsizetype report)
{
    m_forms.push_back({std::move(form), report});
}

void PlacedForms::enter(const Settings &settings, QList<CollectionEntryReport> &reports, CollectionProgress *progress)
{
    if (m_forms.empty())
        return;
    if (progress)
        progress->entering(size());
    LibraryFile library(LibraryFile::pathFor(settings));
    library.setFormsFolder(m_formsFolder);
    QList<LibraryForm> forms;
    forms.reserve(size());
    for (const Placed &placed : m_forms)
        forms.append(placed.staged.form);
    const LibraryWriteResult added = addLibraryForms(library, forms, progress);
    for (qsizetype i = 0; i < size(); ++i) {
        platform::PendingFile &file = *m_forms[size_t(i)].staged.file;
        CollectionEntryReport &report = reports[m_forms[size_t(i)].report];
        if (added.entered(i)) {
            if (!file.commit()) {
                report.outcome = CollectionEntryOutcome::Failed;
                report.reason = QStringLiteral("The form was entered in the library, but its file could not be put "
                                               "in place: %1")
                                    .arg(file.error());
            }
            continue;
        }
        const QString refusal = added->refusals.value(i);
        report.outcome = CollectionEntryOutcome::Failed;
        report.reason
            = (refusal.isEmpty() ? added.message() : refusal) + u' ' + QString::fromLatin1(kFormFileNotPlacedText);
    }
    // The files of the forms not entered go with their pending files.
    m_forms.clear();
}
