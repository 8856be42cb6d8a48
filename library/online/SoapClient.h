#pragma once

#include "SoapMessage.h"

#include <QString>
#include <QUrl>

class WebRequests;

// A SOAP 1.1 client of one port of a document/literal service: set up from the service's WSDL
// 1.1 description, then called by operation name with named arguments. Synchronous, over
// ktWebDownload (its time limits, its size caps, its windows kept usable while waiting); the
// WebRequests given cancel its requests.
class SoapClient {
public:
    // Service descriptions and answers are small; a larger one is refused while it comes.
    static constexpr qint64 MaxMessageBytes = qint64(1) << 20;

    explicit SoapClient(WebRequests *requests = nullptr) : m_requests(requests) { }

    // Fetches the description at wsdlUrl, following no redirect, and reads the port of the
    // service in the namespace ns (see readServiceDescription); the port's address must be an
    // http or https address.
    // A failure with the reason when any of it fails; the client can then not be called.
    platform::Result<> init(const QString &wsdlUrl, const QString &ns, const QString &serviceName,
                            const QString &portName);

    bool isSetUp() const { return m_endpoint.isValid(); }
    // Where the calls go: the port's address.
    const QUrl &endpoint() const { return m_endpoint; }
    bool hasOperation(const QString &operation) const { return m_port.soapActions.contains(operation); }

    // Posts the operation's request with its SOAPAction and reads the response wrapper
    // operation + "Response". An HTTP error with a SOAP fault in its body is a Fault.
    SoapResult call(const QString &operation, const QList<SoapArgument> &arguments) const;

private:
    WebRequests *m_requests;
    QString m_namespace;
    SoapPort m_port;
    QUrl m_endpoint;
};
