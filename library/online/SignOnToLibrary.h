#pragma once

#include "ServerAddress.h"

#include <QString>

#include <optional>
#include <utility>

class WebRequests;

enum class SignOnOutcome {
    Accepted,
    Refused, // the service did not accept the e-mail and password
    CallFailed, // the call went wrong: transport, SOAP fault, an answer that could not be read
    ConnectFailed, // the client could not be set up: the sign-on window shows the connection notice
    Cancelled, // through the WebRequests given
};

struct SignOnResult {
    SignOnResult(SignOnOutcome outcome = SignOnOutcome::ConnectFailed, qint16 userId = 0, QString error = QString())
        : outcome(outcome), userId(userId), error(std::move(error))
    {
    }

    SignOnOutcome outcome;
    qint16 userId; // the account identifier, when accepted
    // Which server could not be reached and why: for ConnectFailed, and for CallFailed when no
    // whole answer came. Empty otherwise.
    QString error;

    bool ok() const { return outcome == SignOnOutcome::Accepted; }
};

// One sign-on attempt with a client of its own, so the service description is fetched afresh
// each time. The window around it shows the connection notice for ConnectFailed.
SignOnResult SignOnToLibrary(const std::optional<ServerAddress> &server, const QString &email, const QString &password,
                             WebRequests *requests = nullptr);
