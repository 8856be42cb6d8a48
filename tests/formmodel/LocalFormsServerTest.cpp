// The test forms server itself, driven by a raw HTTP client so that its answers are checked
// against the protocol texts and not against our own client.
#include "LocalFormsServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Status stays 0 when no connection was made or the first line has no second field.
struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// Sends the bytes as they are and reads until the server closes the connection.
RawAnswer rawExchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A failed connection returns a default RawAnswer with status 0, which fails any status check.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray bytes;
    // Reads until the server closes or ten seconds pass. Waiting in 100 ms slices lets the loop
    // see the close promptly.
    const QDeadlineTimer deadline(10000);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        bytes += socket.readAll();
    }
    // One last read picks up bytes that arrived together with the close.
    bytes += socket.readAll();
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    RawAnswer answer;
    answer.head = bytes.left(end);
    // The body starts after the first blank line. When there is no blank line, the body is empty.
    answer.body = end < 0 ? QByteArray() : bytes.mid(end + 4);
    // The status is the second space-separated field of the first line, so "HTTP/1.1 404 Not
    // Found" gives 404.
    const QList<QByteArray> statusLine = answer.head.left(answer.head.indexOf("\r\n")).split(' ');
    answer.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    return answer;
}

RawAnswer rawGet(quint16 port, const QByteArray &target)
{
    // A minimal HTTP/1.1 GET with only a Host header.
    return rawExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// The SOAPAction value includes its double quotes, as it appears in the header.
const QByteArray kAction = "\"https://127.0.0.1/TessalyProcess/LibraryLogin\"";
const QByteArray kNamespace = "https://127.0.0.1/TessalyProcess/";
const QByteArray kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

// The envelope and service namespaces can be replaced to provoke version and namespace faults.
// Email and password are inserted without any escaping.
QByteArray loginEnvelope(const QByteArray &email, const QByteArray &password,
                         const QByteArray &envelopeNs = kEnvelopeNs, const QByteArray &serviceNs = kNamespace)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + envelopeNs
        + "\"><soap:Body><LibraryLogin xmlns=\"" + serviceNs + "\"><str_Email>" + email + "</str_Email><str_Password>"
        + password
        + "</str_Password><int_UserID>0</int_UserID><str_Error /></LibraryLogin></soap:Body></soap:Envelope>";
}

// A null action leaves out the SOAPAction header altogether. Content-Length is the body's byte
// count.
QByteArray soapPost(const QByteArray &body, const QByteArray &action = kAction,
                    const QByteArray &contentType = "text/xml; charset=utf-8")
{
    QByteArray request = "POST /TessalyProcess/Process.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!action.isNull())
        request += "SOAPAction: " + action + "\r\n";
    return request + "\r\n" + body;
}

// The text of the first element of that local name in the namespace.
QString elementText(const QByteArray &xml, const QString &name, const QString &ns = QString::fromLatin1(kNamespace))
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name && reader.namespaceUri() == ns)
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return QStringLiteral("<none>");
}

class LocalFormsServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a started server with one account, whose user ID is 42.
        server.addAccount(QStringLiteral("user@example.com"), QStringLiteral("s3cret!"), 42);
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }

    LocalFormsServer server;
};

} // namespace

TEST_F(LocalFormsServerTest, ServesTheDescriptionOfTheSignOnService)
{
    // The "?wsdl" query asks for the service description.
    const RawAnswer answer = rawGet(server.port(), "/TessalyProcess/Process.asmx?wsdl");
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.head.contains("Content-Type: text/xml"));

    const QString wsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
    QString targetNamespace, serviceName, portName, location, soapAction, style;
    QXmlStreamReader reader(answer.body);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Reads an attribute of the current start element by its unqualified name. An absent
        // attribute gives an empty string.
        const auto attribute
            = [&](const char *name) { return reader.attributes().value(QLatin1String(name)).toString(); };
        if (reader.namespaceUri() == wsdl && reader.name() == QLatin1String("definitions"))
            targetNamespace = attribute("targetNamespace");
        else if (reader.namespaceUri() == wsdl && reader.name() == QLatin1String("service"))
            serviceName = attribute("name");
        else if (reader.namespaceUri() == wsdl && reader.name() == QLatin1String("port"))
            portName = attribute("name");
        else if (reader.namespaceUri() == soap && reader.name() == QLatin1String("address"))
            location = attribute("location");
        else if (reader.namespaceUri() == soap && reader.name() == QLatin1String("operation")) {
            soapAction = attribute("soapAction");
            style = attribute("style");
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(targetNamespace, QString::fromLatin1(kNamespace));
    EXPECT_EQ(serviceName, QStringLiteral("Process"));
    EXPECT_EQ(portName, QStringLiteral("ProcessSoap"));
    // The address must be the server's own URL for the endpoint.
    EXPECT_EQ(location, server.url(QStringLiteral("/TessalyProcess/Process.asmx")));
    EXPECT_EQ(soapAction, QStringLiteral("https://127.0.0.1/TessalyProcess/LibraryLogin"));
    EXPECT_EQ(style, QStringLiteral("document"));
    // Message parts are checked only by their name attributes in the raw text.
    for (const char *part : {"str_Email", "str_Password", "int_UserID", "str_Error", "LibraryLoginResult"})
        EXPECT_TRUE(answer.body.contains(QByteArray("name=\"") + part + '"')) << part;

    // With this fault, the description's location names another host while the path stays the
    // same.
    server.setFault(QStringLiteral("/TessalyProcess/Process.asmx?wsdl"),
                    ServerFault::foreignEndpoint(QStringLiteral("elsewhere.example")));
    const RawAnswer foreign = rawGet(server.port(), "/TessalyProcess/Process.asmx?wsdl");
    EXPECT_TRUE(foreign.body.contains("location=\"http://elsewhere.example/TessalyProcess/Process.asmx\""));
}

TEST_F(LocalFormsServerTest, AnswersLibraryLoginFromItsAccounts)
{
    struct Case {
        const char *name;
        QByteArray email;
        QByteArray password;
        const char *result;
        const char *userId;
    };
    // The email is matched exactly, with no trimming, and the password is case-sensitive. A
    // refused login still answers 200, with result false and user ID 0.
    const Case cases[] = {
        {"accepted", "user@example.com", "s3cret!", "true", "42"},
        {"wrong password", "user@example.com", "S3cret!", "false", "0"},
        {"unknown e-mail", "other@example.com", "s3cret!", "false", "0"},
        {"e-mail with blanks", " user@example.com", "s3cret!", "false", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RawAnswer answer = rawExchange(server.port(), soapPost(loginEnvelope(c.email, c.password)));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(elementText(answer.body, QStringLiteral("LibraryLoginResult")), QLatin1String(c.result));
        EXPECT_EQ(elementText(answer.body, QStringLiteral("int_UserID")), QLatin1String(c.userId));
    }
    // The log holds request lines, never what was posted.
    const QStringList requests = server.requests();
    EXPECT_EQ(requests.size(), 4);
    for (const QString &line : requests) {
        EXPECT_EQ(line, QStringLiteral("POST /TessalyProcess/Process.asmx"));
        EXPECT_FALSE(line.contains(QLatin1String("s3cret")));
    }
}

TEST_F(LocalFormsServerTest, AnswersAMalformedCallWithASoapFault)
{
    struct Case {
        const char *name;
        QByteArray request;
        const char *faultCode;
    };
    const QByteArray good = loginEnvelope("user@example.com", "s3cret!");
    // Every malformed call answers HTTP 500 with a fault and no LibraryLoginResult. A SOAP 1.2
    // envelope gives VersionMismatch and the others give soap:Client. The quotes around SOAPAction
    // are required, and a DTD is refused even before a valid envelope.
    const Case cases[] = {
        {"no SOAPAction", soapPost(good, QByteArray()), "soap:Client"},
        {"another SOAPAction", soapPost(good, "\"https://127.0.0.1/TessalyProcess/Other\""), "soap:Client"},
        {"SOAPAction without quotes", soapPost(good, "https://127.0.0.1/TessalyProcess/LibraryLogin"), "soap:Client"},
        {"not text/xml", soapPost(good, kAction, "application/soap+xml"), "soap:Client"},
        {"SOAP 1.2 envelope",
         soapPost(loginEnvelope("user@example.com", "s3cret!", "http://www.w3.org/2003/05/soap-envelope")),
         "soap:VersionMismatch"},
        {"operation in another namespace",
         soapPost(loginEnvelope("user@example.com", "s3cret!", kEnvelopeNs, "http://elsewhere.example/")),
         "soap:Client"},
        {"not XML", soapPost("<soap:Envelope <<<"), "soap:Client"},
        {"no int_UserID", soapPost(QByteArray(good).replace("<int_UserID>0</int_UserID>", "")), "soap:Client"},
        {"int_UserID out of range", soapPost(QByteArray(good).replace("<int_UserID>0<", "<int_UserID>40000<")),
         "soap:Client"},
        {"with a DTD", soapPost("<!DOCTYPE x [<!ENTITY e \"e\">]>" + good), "soap:Client"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RawAnswer answer = rawExchange(server.port(), c.request);
        EXPECT_EQ(answer.status, 500);
        // faultcode is unqualified, so it is searched for with an empty namespace.
        EXPECT_EQ(elementText(answer.body, QStringLiteral("faultcode"), QString()), QLatin1String(c.faultCode))
            << answer.body.toStdString();
        EXPECT_EQ(elementText(answer.body, QStringLiteral("LibraryLoginResult")), QStringLiteral("<none>"));
    }
}

TEST_F(LocalFormsServerTest, GivesTheHostileServiceAnswersItIsAskedFor)
{
    const QString endpoint = QStringLiteral("/TessalyProcess/Process.asmx");
    const QByteArray call = soapPost(loginEnvelope("user@example.com", "s3cret!"));

    // Each setFault on the endpoint replaces its answer for the calls that follow. The notXml
    // answer below is 200, not 500, so the soap fault no longer applies.
    server.setFault(endpoint, ServerFault::soapFault());
    const RawAnswer fault = rawExchange(server.port(), call);
    EXPECT_EQ(fault.status, 500);
    EXPECT_EQ(elementText(fault.body, QStringLiteral("faultcode"), QString()), QStringLiteral("soap:Server"));

    server.setFault(endpoint, ServerFault::notXml());
    const RawAnswer notXml = rawExchange(server.port(), call);
    EXPECT_EQ(notXml.status, 200);
    // The body must fail to parse. Reading to the end sets the error.
    QXmlStreamReader reader(notXml.body);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_TRUE(reader.hasError());

    // The answer nests 10000 d elements, and every opening tag is matched by a closing tag.
    server.setFault(endpoint, ServerFault::deepNesting(10000));
    const RawAnswer deep = rawExchange(server.port(), call);
    EXPECT_EQ(deep.status, 200);
    EXPECT_EQ(deep.body.count("<d>"), 10000);
    EXPECT_EQ(deep.body.count("</d>"), 10000);
}

TEST_F(LocalFormsServerTest, ServesOnlyFilesInsideItsFolder)
{
    server.addFile(QStringLiteral("forms/a b.ktf"), "form bytes");
    // The leading "../" places this file outside the served folder, giving a real file to try to
    // reach. The symlink inside forms points at it.
    server.addFile(QStringLiteral("../secret.txt"), "outside");
    ASSERT_TRUE(QFile::link(server.folder() + QStringLiteral("/../secret.txt"),
                            server.folder() + QStringLiteral("/forms/link.txt")));

    struct Case {
        QByteArray target;
        int status;
    };
    // Reaching outside is refused with 403 however it is written: plain, percent-encoded in either
    // case, with encoded slashes or backslashes, or through a symlink. A folder path with no file
    // is 404.
    const Case cases[] = {
        {"/forms/a%20b.ktf", 200},
        {"/forms/missing.ktf", 404},
        {"/forms", 404},
        {"/../secret.txt", 403},
        {"/forms/../../secret.txt", 403},
        {"/forms/%2e%2e/%2E%2E/secret.txt", 403},
        {"/forms/..%2f..%2fsecret.txt", 403},
        {"/forms/link.txt", 403},
        {"/forms/%5c..%5c..%5csecret.txt", 403},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const RawAnswer answer = rawGet(server.port(), c.target);
        EXPECT_EQ(answer.status, c.status);
        // No answer, whatever its status, may contain the outside file's text.
        EXPECT_FALSE(answer.body.contains("outside"));
        if (c.status == 200) {
            EXPECT_EQ(answer.body, "form bytes");
        }
    }
    // An unknown method gets 405, and a line that is not HTTP gets 400.
    EXPECT_EQ(rawExchange(server.port(), "BREW /forms/a%20b.ktf HTTP/1.1\r\n\r\n").status, 405);
    EXPECT_EQ(rawExchange(server.port(), "garbage\r\n\r\n").status, 400);
}
