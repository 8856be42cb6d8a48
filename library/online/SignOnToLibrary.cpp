/*
 * Makes one sign-on call through TessalyProcessWS and maps what happens to a SignOnOutcome, with
 * the user's identifier on success.
 */
#include "SignOnToLibrary.h"

#include "TessalyProcessWS.h"
#include "WebRequests.h"

SignOnResult SignOnToLibrary(const std::optional<ServerAddress> &server, const QString &email, const QString &password,
                             WebRequests *requests)
{
    // Cancel is checked both before and after the call, so a cancel during set-up or during the
    // call is reported as Cancelled, not as the failure it caused.
    const auto cancelled = [requests] { return requests && requests->isCancelled(); };
    const TessalyProcessWS service(server, requests);
    if (cancelled())
        return SignOnResult::failure(SignOnOutcome::Cancelled, QString());
    if (service.connectFailed())
        return SignOnResult::failure(SignOnOutcome::ConnectFailed, service.connectError());
    const LibraryLoginAnswer answer = service.wsm_LibraryLogin(email, password);
    if (cancelled())
        return SignOnResult::failure(SignOnOutcome::Cancelled, QString());
    // NotAnswered and NotSent both mean no answer came; every other failing status counts as
    // CallFailed.
    if (!answer)
        return SignOnResult::failure(answer.status() == SoapStatus::NotAnswered
                                             || answer.status() == SoapStatus::NotSent
                                         ? SignOnOutcome::NotAnswered
                                         : SignOnOutcome::CallFailed,
                                     answer.message());
    // A refusal has no message, so the window shows only its own text.
    if (!answer->accepted)
        return SignOnResult::failure(SignOnOutcome::Refused, QString());
    return SignOnResult::success(answer->userId);
}
