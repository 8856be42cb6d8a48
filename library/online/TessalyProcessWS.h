#pragma once

#include "Result.h"
#include "ServerAddress.h"
#include "SoapClient.h"

#include <QString>
#include <QUrl>

#include <optional>

// The service's answer to one LibraryLogin call.
struct LibraryLogin {
    bool accepted = false; // the service accepted the e-mail and password
    qint16 userId = 0; // the account identifier the service returned, accepted or not
};

// What one LibraryLogin call came to: the answer, or a failure when no usable answer came, with the
// SOAP client's status: an answer of the wrong shape or types is a BadAnswer. When no whole answer
// came, or the request was not sent, the message says why and names the server; what a service or
// its answer says is not kept.
using LibraryLoginAnswer = platform::Result<SoapStatus, LibraryLogin>;

// The sign-on web service "Process" (port "ProcessSoap") of the forms server.
//
// Setting up fetches the service description from the server over the server's own scheme,
// following no redirect, and takes the port's address from it. The password goes only to the
// server the user configured: an address whose scheme, host or port differs from the server's
// makes the set-up fail, and nothing is sent. Neither the e-mail nor the password is logged, kept
// or put in an address; the service's error text is read past and dropped. Why a set-up failed
// is kept for the user's connection notice.
class TessalyProcessWS {
public:
    explicit TessalyProcessWS(const std::optional<ServerAddress> &server, WebRequests *requests = nullptr);

    // True when the client could not be set up: no server configured, the description
    // unreachable or unusable, or its address refused. Calls then fail without being sent.
    bool connectFailed() const { return m_connectFailed; }
    // Why the set-up failed, naming the server; empty when it did not.
    QString connectError() const { return m_connectError; }

    // The LibraryLogin call; int_UserID is sent as the identifier going in.
    LibraryLoginAnswer wsm_LibraryLogin(const QString &str_Email, const QString &str_Password,
                                        qint16 int_UserID = 0) const;

    // True when the calls may be posted to endpoint: an address on the server's own scheme,
    // host and port.
    static bool endpointAllowed(const ServerAddress &server, const QUrl &endpoint);

    // The answer's reading: LibraryLoginResult (boolean) and int_UserID (16-bit) must both be there.
    static LibraryLoginAnswer readAnswer(const SoapResult &result);

private:
    SoapClient m_client;
    bool m_connectFailed = true;
    QString m_connectError;
};
