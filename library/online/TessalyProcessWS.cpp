/*
 * Wraps the Process sign-on service in one LibraryLogin call. The constructor sets up the SOAP
 * client from the server's description, and every later call depends on how that went.
 * m_connectFailed starts true and is cleared only when set-up, the endpoint check and the
 * operation check all pass, so each early return leaves calls refused with NotSent. readAnswer
 * turns an answer into a LibraryLogin of two typed values.
 */
#include "TessalyProcessWS.h"

#include "WebDownload.h"

namespace {

const QString kServiceName = QStringLiteral("Process");
const QString kPortName = QStringLiteral("ProcessSoap");
const QString kLibraryLogin = QStringLiteral("LibraryLogin");

} // namespace

TessalyProcessWS::TessalyProcessWS(const std::optional<ServerAddress> &server, WebRequests *requests)
    : m_client(requests)
{
    // With no server configured, nothing is fetched and the fixed no-server text is kept as the
    // reason.
    if (!server) {
        m_connectError = QString::fromLatin1(kNoServerText);
        return;
    }
    // Told to the user with the connection notice: which server, and what went wrong there.
    const platform::Result<> setUp
        = m_client.init(server->serviceDescription(), server->serviceNamespace(), kServiceName, kPortName);
    if (!setUp) {
        m_connectError = setUp.message();
        // A description that came but cannot be used is told with the server it came from.
        if (!m_connectError.contains(server->host()))
            m_connectError = QStringLiteral("The sign-on service of %1: %2").arg(server->base(), m_connectError);
        return;
    }
    // Checked before anything is posted, so the password never goes to an endpoint on another
    // server or one carrying user info.
    if (!endpointAllowed(*server, m_client.endpoint())) {
        m_connectError = QStringLiteral("The sign-on service of %1 names another server for its calls (%2).")
                             .arg(server->base(), m_client.endpoint().toDisplayString(QUrl::RemoveUserInfo));
        return;
    }
    if (!m_client.hasOperation(kLibraryLogin)) {
        m_connectError
            = QStringLiteral("The sign-on service of %1 offers no %2 call.").arg(server->base(), kLibraryLogin);
        return;
    }
    m_connectFailed = false;
}

LibraryLoginAnswer TessalyProcessWS::wsm_LibraryLogin(const QString &str_Email, const QString &str_Password,
                                                      qint16 int_UserID) const
{
    if (m_connectFailed)
        return LibraryLoginAnswer::failure(SoapStatus::NotSent, QString());
    // The arguments go out in this order, with str_Error sent empty.
    const SoapResult result = m_client.call(kLibraryLogin,
                                            {{QStringLiteral("str_Email"), str_Email},
                                             {QStringLiteral("str_Password"), str_Password},
                                             {QStringLiteral("int_UserID"), QString::number(int_UserID)},
                                             {QStringLiteral("str_Error"), QString()}});
    // Failures that never reached a whole answer keep the client's message, which says why. An Ok,
    // Fault or BadAnswer result goes to readAnswer, where any text from the service is dropped.
    switch (result.status()) {
    case SoapStatus::Transport:
    case SoapStatus::NotAnswered:
    case SoapStatus::NotSent:
    case SoapStatus::Unsendable:
        return LibraryLoginAnswer::failure(result.status(), result.message());
    default:
        return readAnswer(result);
    }
}

bool TessalyProcessWS::endpointAllowed(const ServerAddress &server, const QUrl &endpoint)
{
    return endpoint.isValid() && endpoint.userInfo().isEmpty()
        && ktWebDownload::sameServer(QUrl(server.base()), endpoint);
}

LibraryLoginAnswer TessalyProcessWS::readAnswer(const SoapResult &result)
{
    if (!result)
        return LibraryLoginAnswer::failure(result.status(), QString());
    const SoapValue *accepted = result->find(QStringLiteral("LibraryLoginResult"));
    const SoapValue *userId = result->find(QStringLiteral("int_UserID"));
    // Both values need text that parses. "true" and "42" give success {true, 42}, while a missing
    // element, one holding elements, or an id such as 70000 that does not fit 16 bits gives
    // BadAnswer.
    const std::optional<bool> flag = accepted && accepted->text ? xsdBoolean(*accepted->text) : std::nullopt;
    const std::optional<qint16> id = userId && userId->text ? xsdShort(*userId->text) : std::nullopt;
    if (!flag || !id)
        return LibraryLoginAnswer::failure(SoapStatus::BadAnswer, QString());
    return LibraryLoginAnswer::success({*flag, *id});
}
