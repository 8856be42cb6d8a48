#include "CollectionInstaller.h"

#include "LibraryFile.h"
#include "PlaceFile.h"
#include "ReaderSettings.h"
#include "Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// Each file counts two halves of its share of the bar: one when it is shown as being installed,
// one when it is entered or registered; a file passed over counts both at once. Counting halves
// rather than adding fractions ends on exactly 100.
class ProgressSteps {
public:
    ProgressSteps(CollectionProgress *progress, qsizetype files) : m_progress(progress), m_halves(2 * files) { }

    void advance(qsizetype halves)
    {
        m_done = std::min(m_done + halves, m_halves);
        if (m_progress)
            m_progress->progressed(100.0 * double(m_done) / double(m_halves));
    }

private:
    CollectionProgress *m_progress;
    qsizetype m_halves; // never 0: a collection without files counts nothing
    qsizetype m_done = 0;
};

// The installation of one collection: its files placed entry by entry, then its forms entered.
struct Installation {
    QString collectionName, publisher, version, description;
    QString formsFolder;
    QByteArray formKey;
    const ControlLibraryRegistrar &registrar;
    CollectionProgress *progress;
    ProgressSteps &steps;
    PlacedForms &placed;

    // The entry whose report will be reports[index].
    CollectionEntryReport install(pugi::xml_node entry, qsizetype index)
    {
        const CollectionEntryName entryName = readCollectionEntryName(entry);
        CollectionEntryReport report{entryName.fileName, CollectionEntryOutcome::Skipped, entryName.refusal};
        if (!entryName.refusal.isEmpty()) {
            steps.advance(2);
            return report;
        }
        if (entryName.keepExisting && QFileInfo::exists(formsFolder + entryName.name)) {
            steps.advance(2);
            report.outcome = CollectionEntryOutcome::KeptExisting;
            return report;
        }
        if (progress)
            progress->installing(entryName.name);
        steps.advance(1);
        // A form whose file is in place takes its second half once it is entered.
        if (std::optional<StagedForm> form = place(entry, entryName, report))
            placed.add(std::move(*form), index);
        else
            steps.advance(1);
        return report;
    }

    // Writes the entry's file and registers it; gives the entry to make for a form.
    std::optional<StagedForm> place(pugi::xml_node entry, const CollectionEntryName &entryName,
                                    CollectionEntryReport &report)
    {
        platform::Result<platform::Outcome, QByteArray> bytes = readCollectionEntryData(entry);
        if (!bytes) {
            report.reason = bytes.message();
            return std::nullopt;
        }
        const FilePlacement placement{formsFolder, formKey,        collectionName, description, publisher,
                                      version,     collectionName, registrar,      {}};
        return placeFile(placement, entryName.name, std::move(bytes).value(), report);
    }

    void enterForms(const Settings &settings, QList<CollectionEntryReport> &reports)
    {
        const qsizetype forms = placed.size();
        placed.enter(settings, reports, progress);
        steps.advance(forms);
    }
};

} // namespace

QString enteringFormsText(qsizetype forms)
{
    return QStringLiteral("Adding %1 to your local library...").arg(plural(int(forms), "form", "forms"));
}

int CollectionInstallResult::count(CollectionEntryOutcome outcome) const
{
    return int(std::count_if(entries().cbegin(), entries().cend(),
                             [outcome](const CollectionEntryReport &entry) { return entry.outcome == outcome; }));
}

QString CollectionInstallResult::summary() const
{
    if (!*this)
        return message();
    QStringList parts{plural(formsInstalled(), "form installed", "forms installed")};
    if (const int libraries = count(CollectionEntryOutcome::LibraryRegistered))
        parts << plural(libraries, "control library registered", "control libraries registered");
    if (const int kept = count(CollectionEntryOutcome::KeptExisting))
        parts << plural(kept, "existing file kept", "existing files kept");
    parts << plural(skipped(), "file skipped", "files skipped")
          << QString::number(failed()) + QStringLiteral(" failed");
    return parts.join(QStringLiteral(", ")) + u'.';
}

QStringList CollectionInstallResult::problems() const
{
    // Files that failed for one reason share its line: a library file that another program keeps
    // locked is told once, not once for every form.
    QStringList reasons;
    QList<QStringList> names;
    for (const CollectionEntryReport &entry : entries()) {
        if (entry.outcome != CollectionEntryOutcome::Skipped && entry.outcome != CollectionEntryOutcome::Failed)
            continue;
        const QString name = entry.fileName.isEmpty() ? QStringLiteral("(no name)") : shownText(entry.fileName);
        const qsizetype told = reasons.indexOf(entry.reason);
        if (told >= 0) {
            names[told] << name;
        } else {
            reasons << entry.reason;
            names << QStringList{name};
        }
    }
    QStringList lines;
    for (qsizetype i = 0; i < reasons.size(); ++i)
        lines << names[i].join(QStringLiteral(", ")) + QStringLiteral(": ") + reasons[i];
    return lines;
}

CollectionInstaller::CollectionInstaller(const Settings &settings, ControlLibraryRegistrar registrar)
    : m_settings(settings), m_registrar(std::move(registrar))
{
}

CollectionInstallResult CollectionInstaller::InstallCollection(const QString &name, const QString &publisher,
                                                               const QString &version, const QString &description,
                                                               const QString &path)
{
    CollectionDocument document;
    if (const CollectionFileStatus loaded = document.load(path); loaded != CollectionFileStatus::Ok)
        return CollectionInstallResult::failure(loaded, document.message());

    const QList<pugi::xml_node> entries = document.files();
    if (entries.isEmpty())
        return CollectionInstallResult::success();

    const QString forms = folderWithSeparator(formsFolder(m_settings));
    QDir().mkpath(forms);
    ProgressSteps steps(m_progress, entries.size());
    PlacedForms placed(forms, entries.size());
    Installation installation{name,        publisher,  version, description, forms, formFileKey(m_settings),
                              m_registrar, m_progress, steps,   placed};
    QList<CollectionEntryReport> reports;
    for (const pugi::xml_node entry : entries) {
        reports.append(installation.install(entry, reports.size()));
        if (placed.full())
            installation.enterForms(m_settings, reports);
    }
    installation.enterForms(m_settings, reports);
    return CollectionInstallResult::success(std::move(reports));
}
