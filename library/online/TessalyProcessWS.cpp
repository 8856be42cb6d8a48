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
    if (!server)
        return;
    QString error; // what went wrong stays here: the user is told only that there is no connection
    m_connectFailed
        = !m_client.init(server->serviceDescription(), server->serviceNamespace(), kServiceName, kPortName, &error)
        || !endpointAllowed(*server, m_client.endpoint()) || !m_client.hasOperation(kLibraryLogin);
}

LibraryLoginAnswer TessalyProcessWS::wsm_LibraryLogin(const QString &str_Email, const QString &str_Password,
                                                      qint16 int_UserID) const
{
    if (m_connectFailed)
        return {};
    const SoapResult result = m_client.call(kLibraryLogin,
                                            {{QStringLiteral("str_Email"), str_Email},
                                             {QStringLiteral("str_Password"), str_Password},
                                             {QStringLiteral("int_UserID"), QString::number(int_UserID)},
                                             {QStringLiteral("str_Error"), QString()}});
    return readAnswer(result);
}

bool TessalyProcessWS::endpointAllowed(const ServerAddress &server, const QUrl &endpoint)
{
    return endpoint.isValid() && endpoint.userInfo().isEmpty()
        && ktWebDownload::sameServer(QUrl(server.base()), endpoint);
}

LibraryLoginAnswer TessalyProcessWS::readAnswer(const SoapResult &result)
{
    if (!result.ok())
        return {};
    const SoapValue *accepted = result.value(QStringLiteral("LibraryLoginResult"));
    const SoapValue *userId = result.value(QStringLiteral("int_UserID"));
    const std::optional<bool> flag = accepted && accepted->text ? xsdBoolean(*accepted->text) : std::nullopt;
    const std::optional<qint16> id = userId && userId->text ? xsdShort(*userId->text) : std::nullopt;
    if (!flag || !id)
        return {};
    return {*flag ? LibraryLoginAnswer::Status::Accepted : LibraryLoginAnswer::Status::Refused, *id};
}
