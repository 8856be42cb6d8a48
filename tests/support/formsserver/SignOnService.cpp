/*
 * Answers the sign-on SOAP service. libraryLogin runs the request through readCall, which walks
 * the headers and then the XML and returns a fault answer at the first thing it rejects. Otherwise
 * libraryLogin matches the email and password against the configured accounts and writes a
 * LibraryLoginResponse. description fills the service description template with the namespace
 * derived from the host. fault, notXml and deeplyNested build fixed answers. envelope writes the
 * Envelope and Body wrappers for every answer and hands the writer to a callback for the contents.
 */
#include "SignOnService.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <functional>
#include <optional>

namespace SignOnService {

namespace {

const QString kEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kSchema = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QByteArray kXml = "text/xml; charset=utf-8";

// The three namespace declarations are written before the Envelope start element, so they land on
// it, and anything the callback writes in kEnvelope comes out with the "soap" prefix. The status
// passes through unchanged: 200 for a response, 500 for a fault.
HttpAnswer envelope(int status, const std::function<void(QXmlStreamWriter &)> &writeBody)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeNamespace(kEnvelope, QStringLiteral("soap"));
    writer.writeNamespace(kInstance, QStringLiteral("xsi"));
    writer.writeNamespace(kSchema, QStringLiteral("xsd"));
    writer.writeStartElement(kEnvelope, QStringLiteral("Envelope"));
    writer.writeStartElement(kEnvelope, QStringLiteral("Body"));
    writeBody(writer);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return {status, kXml, bytes};
}

// Holds the parts of the call the service reads. A str_Error part is accepted but its text is
// dropped.
struct LoginCall {
    QString email;
    QString password;
    int userId = 0;
};

// The parts of the operation's wrapper element, in the order its sequence fixes.
const std::array<QString, 4> kParts = {QStringLiteral("str_Email"), QStringLiteral("str_Password"),
                                       QStringLiteral("int_UserID"), QStringLiteral("str_Error")};

// Reads the call, or gives the fault that answers it.
std::optional<HttpAnswer> readCall(const HttpRequest &request, const QString &ns, LoginCall *call)
{
    // Only the lower-cased media type prefix is compared, so "TEXT/XML; charset=utf-8" passes.
    // "application/soap+xml" fails, and so does an absent header, which reads as empty.
    const QByteArray contentType = request.headers.value("content-type").trimmed().toLower();
    if (!contentType.startsWith("text/xml"))
        return fault(QStringLiteral("Client"), QStringLiteral("A SOAP 1.1 request is sent as text/xml."));
    const QByteArray action = request.headers.value("soapaction").trimmed();
    const QByteArray expected = '"' + (ns + QStringLiteral("LibraryLogin")).toUtf8() + '"';
    // Presence is tested apart from the value, so an absent header and a wrong or empty one get
    // different fault texts.
    if (!request.headers.contains("soapaction"))
        return fault(QStringLiteral("Client"), QStringLiteral("The request has no SOAPAction header."));
    if (action != expected)
        return fault(QStringLiteral("Client"),
                     QStringLiteral("Server did not recognize the SOAPAction %1.").arg(QString::fromUtf8(action)));

    QXmlStreamReader xml(request.body);
    auto notWellFormed = [&] {
        return fault(QStringLiteral("Client"),
                     QStringLiteral("The request is not well-formed XML: %1").arg(xml.errorString()));
    };
    // A SOAP message carries no document type declaration and no processing instruction.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
        // The XML declaration arrives as a StartDocument token and passes; comments and whitespace
        // before the root pass too.
        if (xml.tokenType() == QXmlStreamReader::DTD || xml.tokenType() == QXmlStreamReader::ProcessingInstruction)
            return fault(QStringLiteral("Client"),
                         QStringLiteral("A SOAP message must not hold a DTD or processing instruction."));
    }
    // This catches a body with no root element at all, or a parse error before the root.
    if (xml.hasError() || xml.tokenType() != QXmlStreamReader::StartElement)
        return notWellFormed();
    // The name is checked before the namespace. A root called Envelope in another namespace gets
    // VersionMismatch; any other root name gets Client.
    if (xml.name() != QLatin1String("Envelope"))
        return fault(QStringLiteral("Client"), QStringLiteral("The request is not a SOAP envelope."));
    if (xml.namespaceUri() != kEnvelope)
        return fault(QStringLiteral("VersionMismatch"),
                     QStringLiteral("The envelope is not in the SOAP 1.1 namespace."));

    // A Header counts only before the Body. A second Body, a Header after the Body, and any
    // element outside the envelope namespace are skipped whole.
    bool sawBody = false;
    bool sawCall = false;
    while (xml.readNextStartElement()) {
        const bool inEnvelopeNs = xml.namespaceUri() == kEnvelope;
        if (inEnvelopeNs && xml.name() == QLatin1String("Header") && !sawBody) {
            while (xml.readNextStartElement()) {
                // Only the literal value "1" on soap:mustUnderstand triggers the fault. Any other
                // value, or the attribute without the envelope namespace, lets the entry be
                // skipped.
                if (xml.attributes().value(kEnvelope, QStringLiteral("mustUnderstand")) == QLatin1String("1"))
                    return fault(QStringLiteral("MustUnderstand"),
                                 QStringLiteral("Header entry %1 is not understood.").arg(xml.name()));
                xml.skipCurrentElement();
            }
            continue;
        }
        if (!inEnvelopeNs || xml.name() != QLatin1String("Body") || sawBody) {
            xml.skipCurrentElement();
            continue;
        }
        sawBody = true;
        while (xml.readNextStartElement()) {
            // Each child of Body must be LibraryLogin in the service namespace, and only one may
            // appear. A second call or any other element ends in a Client fault that names what
            // was found.
            if (sawCall || xml.namespaceUri() != ns || xml.name() != QLatin1String("LibraryLogin"))
                return fault(QStringLiteral("Client"),
                             QStringLiteral("The body holds %1 in \"%2\", not one LibraryLogin call in \"%3\".")
                                 .arg(xml.name(), xml.namespaceUri(), ns));
            sawCall = true;
            // Scanning forward from next lets parts be left out, but never repeated or reordered.
            // After str_Password, next is 2. A following str_Email then finds no match from index
            // 2 and fails, while int_UserID matches at 2 and moves next to 3.
            size_t next = 0;
            bool sawUserId = false;
            while (xml.readNextStartElement()) {
                size_t part = next;
                while (part < kParts.size() && xml.name() != kParts[part])
                    ++part;
                if (part == kParts.size() || xml.namespaceUri() != ns)
                    return fault(QStringLiteral("Client"),
                                 QStringLiteral("Unexpected element %1 in \"%2\" in LibraryLogin.")
                                     .arg(xml.name(), xml.namespaceUri()));
                next = part + 1;
                // ErrorOnUnexpectedElement turns a part that holds child elements into a parse
                // error, which the check below reports as not well-formed.
                const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (xml.hasError())
                    return notWellFormed();
                if (part == 0) {
                    call->email = text;
                } else if (part == 1) {
                    call->password = text;
                } else if (part == 2) {
                    bool ok = false;
                    // toShort limits the value to -32768..32767, as the description's s:short type
                    // says. "40000" and "abc" fail; surrounding whitespace is trimmed first.
                    call->userId = text.trimmed().toShort(&ok);
                    if (!ok)
                        return fault(QStringLiteral("Client"), QStringLiteral("int_UserID is not a 16-bit integer."));
                    sawUserId = true;
                }
            }
            // int_UserID is the one part with minOccurs 1. A missing str_Email or str_Password
            // stays empty and simply matches no account.
            if (!sawUserId)
                return fault(QStringLiteral("Client"), QStringLiteral("LibraryLogin lacks int_UserID."));
        }
    }
    // readNextStartElement returns false both at the end of input and on a parse error, so the
    // error is tested once here, after all the loops.
    if (xml.hasError())
        return notWellFormed();
    // This also covers an envelope with no Body, or with an empty Body.
    if (!sawCall)
        return fault(QStringLiteral("Client"), QStringLiteral("The envelope holds no LibraryLogin call."));
    return std::nullopt;
}

} // namespace

QString serviceNamespace(const QString &host)
{
    return QStringLiteral("https://") + host + QStringLiteral("/TessalyProcess/");
}

HttpAnswer description(const QString &serviceHost, const QString &endpoint)
{
    static const char *const kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:s="http://www.w3.org/2001/XMLSchema" xmlns:tns="%1" targetNamespace="%1">
  <wsdl:types>
    <s:schema elementFormDefault="qualified" targetNamespace="%1">
      <s:element name="LibraryLogin">
        <s:complexType>
          <s:sequence>
            <s:element minOccurs="0" maxOccurs="1" name="str_Email" type="s:string" />
            <s:element minOccurs="0" maxOccurs="1" name="str_Password" type="s:string" />
            <s:element minOccurs="1" maxOccurs="1" name="int_UserID" type="s:short" />
            <s:element minOccurs="0" maxOccurs="1" name="str_Error" type="s:string" />
          </s:sequence>
        </s:complexType>
      </s:element>
      <s:element name="LibraryLoginResponse">
        <s:complexType>
          <s:sequence>
            <s:element minOccurs="1" maxOccurs="1" name="LibraryLoginResult" type="s:boolean" />
            <s:element minOccurs="1" maxOccurs="1" name="int_UserID" type="s:short" />
            <s:element minOccurs="0" maxOccurs="1" name="str_Error" type="s:string" />
          </s:sequence>
        </s:complexType>
      </s:element>
    </s:schema>
  </wsdl:types>
  <wsdl:message name="LibraryLoginSoapIn">
    <wsdl:part name="parameters" element="tns:LibraryLogin" />
  </wsdl:message>
  <wsdl:message name="LibraryLoginSoapOut">
    <wsdl:part name="parameters" element="tns:LibraryLoginResponse" />
  </wsdl:message>
  <wsdl:portType name="ProcessSoap">
    <wsdl:operation name="LibraryLogin">
      <wsdl:input message="tns:LibraryLoginSoapIn" />
      <wsdl:output message="tns:LibraryLoginSoapOut" />
    </wsdl:operation>
  </wsdl:portType>
  <wsdl:binding name="ProcessSoap" type="tns:ProcessSoap">
    <soap:binding transport="http://schemas.xmlsoap.org/soap/http" />
    <wsdl:operation name="LibraryLogin">
      <soap:operation soapAction="%1LibraryLogin" style="document" />
      <wsdl:input>
        <soap:body use="literal" />
      </wsdl:input>
      <wsdl:output>
        <soap:body use="literal" />
      </wsdl:output>
    </wsdl:operation>
  </wsdl:binding>
  <wsdl:service name="Process">
    <wsdl:port name="ProcessSoap" binding="tns:ProcessSoap">
      <soap:address location="%2" />
    </wsdl:port>
  </wsdl:service>
</wsdl:definitions>
)";
    // %1 fills xmlns:tns, targetNamespace and the soapAction; %2 fills the port address. Both are
    // escaped so that a quote or ampersand keeps the attributes well formed. The two-argument arg
    // replaces both markers in one pass, so a "%2" inside the namespace is not replaced again.
    const QString text
        = QString::fromUtf8(kTemplate).arg(serviceNamespace(serviceHost).toHtmlEscaped(), endpoint.toHtmlEscaped());
    return {200, kXml, text.toUtf8()};
}

HttpAnswer libraryLogin(const HttpRequest &request, const ServerConfig &config)
{
    const QString ns = serviceNamespace(config.serviceHost);
    LoginCall call;
    if (std::optional<HttpAnswer> refused = readCall(request, ns, &call))
        return *refused;

    bool accepted = false;
    // A refused login echoes back the userId that was sent. An accepted one returns the first
    // matching account's userId instead. Emails and passwords must match exactly, including case.
    int userId = call.userId;
    for (const ServerAccount &account : config.accounts) {
        if (account.email == call.email && account.password == call.password) {
            accepted = true;
            userId = account.userId;
            break;
        }
    }
    return envelope(200, [&](QXmlStreamWriter &writer) {
        // Declared as the default namespace, so the response elements are written without a
        // prefix.
        writer.writeDefaultNamespace(ns);
        writer.writeStartElement(ns, QStringLiteral("LibraryLoginResponse"));
        writer.writeTextElement(ns, QStringLiteral("LibraryLoginResult"),
                                accepted ? QStringLiteral("true") : QStringLiteral("false"));
        writer.writeTextElement(ns, QStringLiteral("int_UserID"), QString::number(userId));
        // On success str_Error is still written, as an empty element.
        writer.writeTextElement(ns, QStringLiteral("str_Error"),
                                accepted ? QString() : QStringLiteral("Unknown e-mail address or wrong password."));
        writer.writeEndElement();
    });
}

// Fault is written as soap:Fault, but faultcode and faultstring carry no namespace. A code such as
// "Client" is written as "soap:Client". The status is always 500.
HttpAnswer fault(const QString &code, const QString &text)
{
    return envelope(500, [&](QXmlStreamWriter &writer) {
        writer.writeStartElement(kEnvelope, QStringLiteral("Fault"));
        writer.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:") + code);
        writer.writeTextElement(QStringLiteral("faultstring"), text);
        writer.writeEndElement();
    });
}

// This body is not XML at all, yet it goes out with status 200 and the XML content type.
HttpAnswer notXml()
{
    return {200, kXml, QByteArrayLiteral("<soap:Envelope <<< this is not XML &&&")};
}

// The response is well-formed, but LibraryLoginResult holds depth nested <d> elements instead of a
// boolean. Depth 3 gives <d><d><d></d></d></d>.
HttpAnswer deeplyNested(const QString &serviceHost, int depth)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                       "<LibraryLoginResponse xmlns=\""
        + serviceNamespace(serviceHost).toHtmlEscaped().toUtf8() + "\"><LibraryLoginResult>";
    // Each level adds 7 bytes ("<d>" plus "</d>"), so 8 per level plus 200 covers the closing tail
    // without another allocation.
    bytes.reserve(bytes.size() + qsizetype(depth) * 8 + 200);
    for (int i = 0; i < depth; ++i)
        bytes += "<d>";
    for (int i = 0; i < depth; ++i)
        bytes += "</d>";
    bytes += "</LibraryLoginResult></LibraryLoginResponse></soap:Body></soap:Envelope>";
    return {200, kXml, bytes};
}

} // namespace SignOnService
