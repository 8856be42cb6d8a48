#pragma once

#include "Result.h"
#include "ServerAddress.h"

#include <QString>

#include <optional>

class WebRequests;

enum class SignOnOutcome {
    Ok, // the service accepted the e-mail and password
    Refused, // the service did not accept the e-mail and password
    CallFailed, // the service answered, but not usably: an HTTP error, a SOAP fault, an answer cut short or
                // unreadable; or the e-mail or password holds what the call cannot carry, so it was not sent
    NotAnswered, // the call got no answer: not sent (refused before it went), no connection, a time-out
    ConnectFailed, // the client could not be set up: the sign-on window shows the connection notice
    Cancelled, // through the WebRequests given
};

// The account identifier, when accepted. The message says which server could not be reached and
// why: for ConnectFailed and NotAnswered, and for CallFailed when no whole answer came or nothing
// was sent; it is empty otherwise.
using SignOnResult = platform::Result<SignOnOutcome, qint16>;

// One sign-on attempt with a client of its own, so the service description is fetched afresh
// each time. The window around it shows the connection notice for ConnectFailed.
SignOnResult SignOnToLibrary(const std::optional<ServerAddress> &server, const QString &email, const QString &password,
                             WebRequests *requests = nullptr);
