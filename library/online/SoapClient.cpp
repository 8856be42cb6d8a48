#include "SoapClient.h"

#include "WebDownload.h"

platform::Result<> SoapClient::init(const QString &wsdlUrl, const QString &ns, const QString &serviceName,
                                    const QString &portName)
{
    m_endpoint.clear();
    // A description that sends us on elsewhere is not the configured server's.
    const WebReply description = ktWebDownload::fetch(
        wsdlUrl, {.requests = m_requests, .maxBytes = MaxMessageBytes, .redirects = WebRedirects::None});
    if (!description)
        return platform::Result<>::failure(description.message());
    const SoapPortRead read = readServiceDescription(description->body, ns, serviceName, portName);
    if (!read)
        return platform::Result<>::failure(read.message());
    const QUrl endpoint(read->location, QUrl::StrictMode);
    if (!endpoint.isValid() || endpoint.host().isEmpty()
        || (endpoint.scheme() != QLatin1String("http") && endpoint.scheme() != QLatin1String("https")))
        return platform::Result<>::failure(QStringLiteral("The port's address is not an http or https address."));
    m_namespace = ns;
    m_port = read.value();
    m_endpoint = endpoint;
    return platform::Result<>::success();
}

SoapResult SoapClient::call(const QString &operation, const QList<SoapArgument> &arguments) const
{
    if (!isSetUp())
        return SoapResult::failure(SoapStatus::NotSent, QStringLiteral("The client is not set up."));
    const auto action = m_port.soapActions.constFind(operation);
    if (action == m_port.soapActions.constEnd())
        return SoapResult::failure(SoapStatus::NotSent, QStringLiteral("The port has no operation %1.").arg(operation));
    const std::optional<QByteArray> request = soapRequest(m_namespace, operation, arguments);
    if (!request)
        return SoapResult::failure(SoapStatus::Unsendable,
                                   QStringLiteral("The request to %1 was not sent: an argument holds a character XML "
                                                  "cannot carry.")
                                       .arg(m_endpoint.toDisplayString(QUrl::RemoveUserInfo)));

    // SOAP 1.1 sends the action as a quoted text.
    const ktWebDownload::Headers headers{{"SOAPAction", '"' + action->toUtf8() + '"'}};
    const WebReply reply
        = ktWebDownload::post(m_endpoint.toString(QUrl::FullyEncoded), "text/xml; charset=utf-8", headers, *request,
                              {.requests = m_requests, .maxBytes = MaxMessageBytes});
    // No answer at all (the request refused before it went, no connection, nothing in time) is
    // told apart from one that came wrong. A fault comes with status 500; any other failure, or a
    // 500 without a readable fault, is the transport's.
    if (!reply && reply->httpStatus == 0)
        return SoapResult::failure(SoapStatus::NotAnswered, reply.message());
    if (!reply && reply->httpStatus != 500)
        return SoapResult::failure(SoapStatus::Transport, reply.message());
    SoapResult result = readSoapResponse(reply->body, m_namespace, operation + QStringLiteral("Response"));
    if (!reply && result.status() != SoapStatus::Fault)
        return SoapResult::failure(SoapStatus::Transport, reply.message());
    return result;
}
