#pragma once

#include "Result.h"
#include "ServerAddress.h"

#include <QString>

#include <optional>

class WebRequests;

enum class LicenseFetchStatus {
    Ok,
    Failed,
    Cancelled, // through the WebRequests given
};

// The licence, to be shown as plain text, or why there is none.
using LicenseFetch = platform::Result<LicenseFetchStatus, QString>;

// Fetches the licence file `fileName` from the forms server's /forms/ folder afresh, into memory
// only, so a licence of an earlier download is never shown for this one. UTF-8 text is read as such, anything else as
// Windows-1252.
LicenseFetch fetchPublisherLicense(const std::optional<ServerAddress> &server, const QString &fileName,
                                   WebRequests *requests = nullptr);
