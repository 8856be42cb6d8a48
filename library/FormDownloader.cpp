/*
 * Downloads the files named in a download list into the forms folder. readDownloadList splits the
 * ";"-terminated list and marks "(NO)" entries. run walks the entries in order: it skips bad names
 * and kept files, downloads the rest into pending files and hands each one to placePendingFile.
 * Staged forms gather in a PlacedForms, which enters them into the library file when it is full
 * and once more at the end. A report is gathered for each entry reached and returned in the
 * result, which report turns into the window's closing text.
 */
#include "FormDownloader.h"

#include "FileNames.h"
#include "LibraryFile.h"
#include "PendingFile.h"
#include "PlaceFile.h"
#include "ReaderSettings.h"
#include "WebDownload.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kKeepMark = QStringLiteral("(NO)");

} // namespace

QList<DownloadListEntry> readDownloadList(const QString &list)
{
    QStringList pieces = list.split(u';');
    pieces.removeLast(); // split always gives at least one piece: the one after the last ";"
    QList<DownloadListEntry> entries;
    for (const QString &piece : pieces) {
        DownloadListEntry entry{piece, piece, false};
        // remove drops every "(NO)", not only the leading one: "(NO)a(NO).frm" gives the name
        // "a.frm".
        if (entry.name.startsWith(kKeepMark)) {
            entry.keepExisting = true;
            entry.name.remove(kKeepMark);
        }
        entries.append(entry);
    }
    return entries;
}

FormDownloader::FormDownloader(const Settings &settings, std::optional<ServerAddress> server,
                               ControlLibraryRegistrar registrar, ControlLibraryUnregistrar unregistrar)
    : m_settings(settings), m_server(std::move(server)), m_registrar(std::move(registrar)),
      m_unregistrar(std::move(unregistrar))
{
}

CollectionInstallResult FormDownloader::run(const UpdateDownload &download)
{
    // An empty list succeeds at once with no reports, and the forms folder is not touched.
    const QList<DownloadListEntry> entries = readDownloadList(download.psUpdates);
    if (entries.isEmpty())
        return CollectionInstallResult::success();

    const QString forms = folderWithSeparator(formsFolder(m_settings));
    QDir().mkpath(forms);
    const FilePlacement placement{forms,          formFileKey(m_settings), download.psLibPath, download.psDesc,
                                  download.psPub, download.psVersion,      download.lblForms,  m_registrar,
                                  m_unregistrar};
    // Sized by the entry count; when full() holds, the forms staged so far are entered inside the
    // loop.
    PlacedForms placed(forms, entries.size());
    QList<CollectionEntryReport> reports;

    const double count = double(entries.size());
    // Percent over the whole list, capped at 100: with 4 entries, done = 2.5 gives 62.5.
    auto progressed = [this, count](double done) {
        if (m_progress)
            m_progress->progressed(std::min(100.0, 100.0 * done / count));
    };

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const DownloadListEntry &entry = entries[i];
        if (m_progress)
            m_progress->installing(entry.listed);
        progressed(double(i));
        CollectionEntryReport report{entry.listed, CollectionEntryOutcome::Skipped, QString()};
        // The name is checked first, so a name that is not one plain file name never reaches the
        // disk or the server.
        if (!isPlainFileName(entry.name)) {
            report.reason = QStringLiteral("The file name is not one plain file name.");
        } else if (entry.keepExisting && QFileInfo::exists(forms + entry.name)) {
            report.outcome = CollectionEntryOutcome::KeptExisting;
        } else if (!m_server) {
            report.outcome = CollectionEntryOutcome::Failed;
            report.reason = QStringLiteral("No forms server is configured.");
        } else {
            // The file comes into a pending file beside its place and is looked at there; a form's
            // is renamed into place once the form is entered. A download that is killed leaves
            // only that, which the next run in the folder clears. A link at the name is
            // replaced, not written through.
            auto pending = std::make_unique<platform::PendingFile>(forms + entry.name, platform::AtLink::Replace);
            ktWebDownload web;
            web.setRequests(m_requests);
            QObject::connect(&web, &ktWebDownload::DownloadProgress, &web, [&](qint64 received, qint64 total) {
                // Fractional progress within entry i: entry 1 of 4, half received, gives 1.5 / 4 =
                // 37.5 percent.
                if (total > 0)
                    progressed(double(i) + double(received) / double(total));
                else if (m_progress)
                    m_progress->sizeUnknown();
            });
            // A pending file that cannot be opened becomes a failed reply carrying its error, and
            // no request is made.
            const WebReply reply = pending->open() ? web.DownloadFile(m_server->formFile(entry.name), *pending)
                                                   : WebReply::failure(pending->error());
            // Checked before plain failure: a cancel appends its report and stops the loop, so the
            // later entries get no report.
            if (reply->cancelled) {
                report.outcome = CollectionEntryOutcome::Failed;
                report.reason = reply.message();
                reports.append(report);
                break;
            }
            if (!reply) {
                report.outcome = CollectionEntryOutcome::Failed;
                report.reason = reply.message();
            } else if (std::optional<StagedForm> form
                       = placePendingFile(placement, entry.name, std::move(pending), web.maxBytes(), report)) {
                placed.add(std::move(*form), reports.size());
            }
        }
        reports.append(report);
        if (placed.full())
            placed.enter(m_settings, reports, m_progress);
        progressed(double(i + 1));
    }
    // The forms that came go in together, after a cancel too.
    placed.enter(m_settings, reports, m_progress);
    return CollectionInstallResult::success(std::move(reports));
}

QString FormDownloader::report(const CollectionInstallResult &result)
{
    // Both entered forms and registered control libraries count as files that came.
    const int came = result.formsInstalled() + result.count(CollectionEntryOutcome::LibraryRegistered);
    QString text
        = came == 1 ? QStringLiteral("1 file was downloaded.") : QStringLiteral("%1 files were downloaded.").arg(came);
    const QStringList problems = result.problems();
    if (!problems.isEmpty())
        text += QStringLiteral("\nThese could not be downloaded:\n") + problems.join(u'\n');
    return text;
}
