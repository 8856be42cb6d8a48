/*
 * Runs update offers over the installed libraries. run clears the record of accepted offers and
 * repeats passes, each over a fresh reload, until a pass accepts nothing or requests is cancelled.
 * A pass fetches the server's update list once and stops at the first accepted offer, after the
 * download seam has returned.
 */
#include "UpdateOffers.h"

#include "Text.h"
#include "Versions.h"
#include "WebDownload.h"
#include "WebRequests.h"

#include <algorithm>

UpdateOffers::UpdateOffers(std::optional<ServerAddress> server, UpdateOfferSeams seams, WebRequests *requests)
    : m_server(std::move(server)), m_seams(std::move(seams)), m_requests(requests)
{
}

QList<FormUpdateEntry> UpdateOffers::fetchUpdates() const
{
    if (!m_server)
        return {};
    // Any fetch failure gives an empty list, so the pass offers nothing and says nothing.
    const WebReply reply = ktWebDownload::fetch(m_server->formUpdates(), {.requests = m_requests});
    return reply ? readFormUpdates(reply->body) : QList<FormUpdateEntry>();
}

bool UpdateOffers::runPass(const QList<InstalledLibrary> &installed)
{
    if (installed.isEmpty())
        return false;
    const QList<FormUpdateEntry> updates = fetchUpdates();
    for (const InstalledLibrary &library : installed) {
        const std::optional<FormUpdateEntry> update = LookupFormUpdate(updates, library.library, library.version);
        if (!update)
            continue;
        const QString files = trimSpaces(update->FormDownload);
        if (files.isEmpty())
            continue;
        if (files == QLatin1String("EXPIRED")) {
            m_seams.showExpired(library.library
                                + QStringLiteral(" are now expired forms, there is a new version available in the "
                                                 "Online Stackwell."));
            continue;
        }
        const Offer offer{library.library, library.version, *update};
        // m_accepted gets one entry per acceptance, so the count says how often this same offer
        // was taken. A first offer counts 0 and is asked, a repeat after a failed download counts
        // 1 and is asked again, and a third is skipped.
        if (std::count(m_accepted.cbegin(), m_accepted.cend(), offer) >= 2)
            continue;
        if (!m_seams.ask(QStringLiteral("There are updates available for %1, do you want to download them?")
                             .arg(library.library)))
            continue;
        m_accepted.append(offer);
        UpdateDownload download;
        download.psUpdates = files;
        download.psDesc = library.description;
        download.psLibPath = library.library;
        download.psPub = library.publisher;
        // Entered as it compares, so the next start finds this version installed.
        download.psVersion = versionText(update->FormVersion);
        download.lblForms = library.library;
        m_seams.download(download);
        return true;
    }
    return false;
}

void UpdateOffers::run(const std::function<QList<InstalledLibrary>()> &reload)
{
    m_accepted.clear();
    // The cancellation test comes first, so a cancelled run does not call reload again.
    while (!(m_requests && m_requests->isCancelled()) && runPass(reload())) { }
}
