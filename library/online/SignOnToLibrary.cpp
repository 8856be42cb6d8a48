#include "SignOnToLibrary.h"

#include "TessalyProcessWS.h"

SignOnResult SignOnToLibrary(const std::optional<ServerAddress> &server, const QString &email, const QString &password,
                             std::chrono::milliseconds timeout)
{
    const TessalyProcessWS service(server, timeout);
    if (service.connectFailed())
        return {SignOnOutcome::ConnectFailed, 0};
    const LibraryLoginAnswer answer = service.wsm_LibraryLogin(email, password);
    switch (answer.status) {
    case LibraryLoginAnswer::Status::Accepted:
        return {SignOnOutcome::Accepted, answer.userId};
    case LibraryLoginAnswer::Status::Refused:
        return {SignOnOutcome::Refused, 0};
    case LibraryLoginAnswer::Status::Failed:
        break;
    }
    return {SignOnOutcome::CallFailed, 0};
}
