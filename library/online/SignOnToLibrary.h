#pragma once

#include "ServerAddress.h"

#include <QString>

#include <optional>

class WebRequests;

enum class SignOnOutcome {
    Accepted,
    Refused, // the service did not accept the e-mail and password
    CallFailed, // the call went wrong: transport, SOAP fault, an answer that could not be read
    ConnectFailed, // the client could not be set up: the sign-on window shows the connection notice
    Cancelled, // through the WebRequests given
};

struct SignOnResult {
    SignOnOutcome outcome = SignOnOutcome::ConnectFailed;
    qint16 userId = 0; // the account identifier, when accepted

    bool ok() const { return outcome == SignOnOutcome::Accepted; }
};

// One sign-on attempt with a client of its own, so the service description is fetched afresh
// each time. The window around it shows the connection notice for ConnectFailed.
SignOnResult SignOnToLibrary(const std::optional<ServerAddress> &server, const QString &email, const QString &password,
                             WebRequests *requests = nullptr);
