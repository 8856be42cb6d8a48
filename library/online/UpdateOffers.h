#pragma once

#include "FormUpdates.h"
#include "InstalledLibraries.h"
#include "ServerAddress.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class WebRequests;

// What the download window is given for an accepted update offer: its public fields and the
// caption of lblForms (the library's name, which the library file also records as the forms'
// collection). lblDownloadCap and lblMsgInfo take kUpdateDownloadCaption and kUpdateMessageInfo.
struct UpdateDownload {
    static constexpr qint16 UpdateMode = 256;

    qint16 pnUpdates = UpdateMode;
    QString psUpdates; // the ";"-terminated file list
    QString psLibPath; // the installed library's whole category path: the forms stay where they are
    QString psDesc;
    QString psPub;
    QString psVersion; // the new version
    QString lblForms;

    bool operator==(const UpdateDownload &) const = default;
};

inline constexpr char kUpdateDownloadCaption[] = "Only updated files will be downloaded";
inline constexpr char kUpdateMessageInfo[]
    = "Updated Forms are ready for download.  Click \"Begin\" to start the download.";
// The title of the expiry message (information icon, OK).
inline constexpr char kUpdateExpiredTitle[] = "Stackwell";

// How the library window shows the offers.
struct UpdateOfferSeams {
    // The Yes/No question box, owned by the library window; true for Yes.
    std::function<bool(const QString &question)> ask;
    // The expiry message.
    std::function<void(const QString &message)> showExpired;
    // The download window in update mode, shown modally; returns when it has closed.
    std::function<void(const UpdateDownload &download)> download;
};

// The update offers over the installed libraries against the server's update list.
//
// A pass fetches the list once and walks the libraries: a library with a newer published
// version is either reported expired or offered, and an accepted offer runs the download and
// ends the pass. run() is the load-and-offer loop around the passes. An offer accepted twice
// with nothing changed in between (the download failed or was cancelled) is not made again in
// the same run, so a download that cannot succeed does not bring the question back forever.
// With no server configured, or a list that cannot be fetched or read, nothing is offered and
// nothing is said; a fetch cancelled through requests ends the offers.
class UpdateOffers {
public:
    UpdateOffers(std::optional<ServerAddress> server, UpdateOfferSeams seams, WebRequests *requests = nullptr);

    // One pass; true when an offer was accepted (the download window has been shown and closed).
    bool runPass(const QList<InstalledLibrary> &installed);
    // Passes over the libraries that reload gives (the window reloads its library for each),
    // until one ends without an accepted offer or there are no installed libraries.
    void run(const std::function<QList<InstalledLibrary>()> &reload);

private:
    QList<FormUpdateEntry> fetchUpdates() const;

    // An accepted offer, as the library stood when it was made.
    struct Offer {
        QString library;
        QString installedVersion;
        FormUpdateEntry update;
        bool operator==(const Offer &other) const
        {
            return library == other.library && installedVersion == other.installedVersion
                && update.FormVersion == other.update.FormVersion && update.FormDownload == other.update.FormDownload;
        }
    };

    std::optional<ServerAddress> m_server;
    UpdateOfferSeams m_seams;
    WebRequests *m_requests;
    QList<Offer> m_accepted; // every accepted offer of this run, once each time
};
