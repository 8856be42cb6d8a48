#include "SignOnToLibrary.h"

#include "TessalyProcessWS.h"
#include "WebRequests.h"

SignOnResult SignOnToLibrary(const std::optional<ServerAddress> &server, const QString &email, const QString &password,
                             WebRequests *requests)
{
    const auto cancelled = [requests] { return requests && requests->isCancelled(); };
    const TessalyProcessWS service(server, requests);
    if (cancelled())
        return {SignOnOutcome::Cancelled, 0};
    if (service.connectFailed())
        return {SignOnOutcome::ConnectFailed, 0, service.connectError()};
    const LibraryLoginAnswer answer = service.wsm_LibraryLogin(email, password);
    if (cancelled())
        return {SignOnOutcome::Cancelled, 0};
    switch (answer.status) {
    case LibraryLoginAnswer::Status::Accepted:
        return {SignOnOutcome::Accepted, answer.userId};
    case LibraryLoginAnswer::Status::Refused:
        return {SignOnOutcome::Refused, 0};
    case LibraryLoginAnswer::Status::Failed:
        break;
    }
    return {SignOnOutcome::CallFailed, 0, answer.transportError};
}
