#pragma once

#include "ServerAddress.h"

#include <QString>

#include <optional>

class WebRequests;

// What fetching a publisher's licence came to.
struct LicenseFetch {
    bool ok = false;
    QString text; // the licence, to be shown as plain text
    QString error; // why there is none
    bool cancelled = false; // through the WebRequests given
};

// Fetches the licence file `fileName` from the forms server's /forms/ folder afresh, into memory
// only, so a licence of an earlier download is never shown for this one. UTF-8 text is read as such, anything else as
// Windows-1252.
LicenseFetch fetchPublisherLicense(const std::optional<ServerAddress> &server, const QString &fileName,
                                   WebRequests *requests = nullptr);
