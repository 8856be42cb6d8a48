#include "SignOnToLibrary.h"

#include "TessalyProcessWS.h"
#include "WebRequests.h"

SignOnResult SignOnToLibrary(const std::optional<ServerAddress> &server, const QString &email, const QString &password,
                             WebRequests *requests)
{
    const auto cancelled = [requests] { return requests && requests->isCancelled(); };
    const TessalyProcessWS service(server, requests);
    if (cancelled())
        return SignOnResult::failure(SignOnOutcome::Cancelled, QString());
    if (service.connectFailed())
        return SignOnResult::failure(SignOnOutcome::ConnectFailed, service.connectError());
    const LibraryLoginAnswer answer = service.wsm_LibraryLogin(email, password);
    if (cancelled())
        return SignOnResult::failure(SignOnOutcome::Cancelled, QString());
    switch (answer.status) {
    case LibraryLoginAnswer::Status::Accepted:
        return SignOnResult::success(answer.userId);
    case LibraryLoginAnswer::Status::Refused:
        return SignOnResult::failure(SignOnOutcome::Refused, QString());
    case LibraryLoginAnswer::Status::Failed:
        break;
    }
    return SignOnResult::failure(SignOnOutcome::CallFailed, answer.transportError);
}
