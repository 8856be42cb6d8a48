#include "UpdateOffers.h"

#include "Text.h"
#include "WebDownload.h"

#include <algorithm>

UpdateOffers::UpdateOffers(std::optional<ServerAddress> server, UpdateLookupWait wait, UpdateOfferSeams seams)
    : m_server(std::move(server)), m_wait(wait), m_seams(std::move(seams))
{
}

std::chrono::milliseconds UpdateOffers::timeout() const
{
    // The logo click waits longer, as the library window is on screen and usable meanwhile.
    return m_wait == UpdateLookupWait::StartUp ? std::chrono::milliseconds(30000) : std::chrono::milliseconds(70000);
}

QList<FormUpdateEntry> UpdateOffers::fetchUpdates() const
{
    if (!m_server)
        return {};
    const WebReply reply = ktWebDownload::fetch(m_server->formUpdates(), timeout());
    return reply ? readFormUpdates(reply.body) : QList<FormUpdateEntry>();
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
        download.psVersion = update->FormVersion;
        download.lblForms = library.library;
        m_seams.download(download);
        return true;
    }
    return false;
}

void UpdateOffers::run(const std::function<QList<InstalledLibrary>()> &reload)
{
    m_accepted.clear();
    while (runPass(reload())) { }
}
