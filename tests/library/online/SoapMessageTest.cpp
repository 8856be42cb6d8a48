// The SOAP messages without a server: service descriptions, the request envelope and the reading
// of answers of every shape, including ones no honest server sends.
#include "SoapMessage.h"
#include "TessalyProcessWS.h"

#include <QMap>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Descriptions, requests and answers below are all checked against this target namespace.
const QString kNs = QStringLiteral("https://forms.example.com/TessalyProcess/");

// A description written with other prefixes than the usual ones, the WSDL elements in the
// default namespace, so that only namespace-aware reading finds the port.
QByteArray description(const QByteArray &targetNs = kNs.toUtf8(), const QByteArray &portInner = {},
                       const QByteArray &bindingRef = "svc:ProcessSoap",
                       const QByteArray &transport = "http://schemas.xmlsoap.org/soap/http",
                       const QByteArray &loginStyle = "document")
{
    // An empty portInner gives the usual SOAP 1.1 address. Any other text replaces the address
    // inside the port.
    const QByteArray address = portInner.isEmpty()
        ? QByteArray("<s11:address location=\"https://forms.example.com/TessalyProcess/Process.asmx\"/>")
        : portInner;
    return "<?xml version=\"1.0\"?>"
           "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:s11=\"http://schemas.xmlsoap.org/wsdl/soap/\""
           " xmlns:svc=\""
        + targetNs + "\" targetNamespace=\"" + targetNs
        + "\">"
          "<binding name=\"ProcessSoap\" type=\"svc:ProcessSoap\">"
          "<s11:binding transport=\""
        + transport
        + "\"/>"
          "<operation name=\"LibraryLogin\"><s11:operation soapAction=\"urn:login\" style=\""
        + loginStyle
        + "\"/>"
          "<input><s11:body use=\"literal\"/></input><output><s11:body use=\"literal\"/></output></operation>"
          "<operation name=\"Legacy\"><s11:operation soapAction=\"urn:legacy\"/>"
          "<input><s11:body use=\"encoded\"/></input></operation>"
          "</binding>"
          "<service name=\"Other\"><port name=\"ProcessSoap\" binding=\"svc:ProcessSoap\">"
          "<s11:address location=\"https://wrong.example.com/\"/></port></service>"
          "<service name=\"Process\"><port name=\"ProcessSoap\" binding=\""
        + bindingRef + "\">" + address + "</port></service></definitions>";
}

QByteArray answer(const QByteArray &inner, const QByteArray &envelopeNs = "http://schemas.xmlsoap.org/soap/envelope/")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + envelopeNs + "\"><soap:Body>"
        + inner + "</soap:Body></soap:Envelope>";
}

// Puts the parts inside a LibraryLoginResponse whose default namespace is kNs.
QByteArray response(const QByteArray &parts)
{
    return answer("<LibraryLoginResponse xmlns=\"" + kNs.toUtf8() + "\">" + parts + "</LibraryLoginResponse>");
}

// nested("<d>", "</d>", 2) gives "<d><d></d></d>", a well-formed chain depth elements deep.
QByteArray nested(const QByteArray &open, const QByteArray &close, int depth)
{
    return open.repeated(depth) + close.repeated(depth);
}

} // namespace

// The location must come from the "Process" service, not "Other". Only the literal, document-style
// LibraryLogin gets a soap action. The encoded Legacy operation gets none.
TEST(SoapMessageTest, ReadsThePortOfTheServiceByNamespaceNotByPrefix)
{
    const SoapPortRead read
        = readServiceDescription(description(), kNs, QStringLiteral("Process"), QStringLiteral("ProcessSoap"));
    ASSERT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(read->location, QStringLiteral("https://forms.example.com/TessalyProcess/Process.asmx"));
    EXPECT_EQ(read->soapActions.value(QStringLiteral("LibraryLogin")), QStringLiteral("urn:login"));
    EXPECT_FALSE(read->soapActions.contains(QStringLiteral("Legacy"))) << "encoded operations cannot be called";
}

// Every case must fail with a non-empty message. In the s11:ProcessSoap case, the binding name
// resolves in the SOAP binding namespace rather than kNs. The deep case must be refused, not
// exhaust the reader.
TEST(SoapMessageTest, RefusesDescriptionsItCannotUse)
{
    struct Case {
        const char *name;
        QByteArray wsdl;
    };
    const Case cases[] = {
        {"not XML", "<definitions <<"},
        {"not WSDL", answer("<x/>")},
        {"another namespace", description("https://elsewhere.example.com/TessalyProcess/")},
        {"a SOAP 1.2 address only",
         description(kNs.toUtf8(), "<a:address xmlns:a=\"http://schemas.xmlsoap.org/wsdl/soap12/\" location=\"x\"/>")},
        {"a binding in another namespace", description(kNs.toUtf8(), {}, "s11:ProcessSoap")},
        {"a binding that is not there", description(kNs.toUtf8(), {}, "svc:Missing")},
        {"not over HTTP", description(kNs.toUtf8(), {}, "svc:ProcessSoap", "http://schemas.xmlsoap.org/soap/smtp")},
        {"nested 100,000 deep",
         "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\">" + nested("<service>", "</service>", 100000)
             + "</definitions>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SoapPortRead read
            = readServiceDescription(c.wsdl, kNs, QStringLiteral("Process"), QStringLiteral("ProcessSoap"));
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.message().isEmpty());
    }

    // An rpc-style operation is left out like an encoded one.
    const SoapPortRead rpc = readServiceDescription(
        description(kNs.toUtf8(), {}, "svc:ProcessSoap", "http://schemas.xmlsoap.org/soap/http", "rpc"), kNs,
        QStringLiteral("Process"), QStringLiteral("ProcessSoap"));
    ASSERT_TRUE(rpc);
    EXPECT_FALSE(rpc->soapActions.contains(QStringLiteral("LibraryLogin")));
}

TEST(SoapMessageTest, TheRequestCarriesEveryTextExactly)
{
    // The text covers markup characters, quotes, a CDATA end, CR LF, a tab, a character outside
    // the BMP and a trailing blank. XML parsers turn a raw CR LF into LF, so reading back the CR
    // exactly means it was written escaped.
    const QString awkward = QStringLiteral("a&b<c>d\"e'f]]>g\r\nh\ti \U0001F600 ");
    const std::optional<QByteArray> request = soapRequest(
        kNs, QStringLiteral("LibraryLogin"),
        {{QStringLiteral("str_Email"), QStringLiteral(" me@example.com ")}, {QStringLiteral("str_Password"), awkward}});
    ASSERT_TRUE(request);

    // Read back by a parser of its own, not by ours.
    QXmlStreamReader xml(*request);
    QStringList path;
    QMap<QString, QString> values;
    QString operationNs;
    while (!xml.atEnd()) {
        // readElementText reads the text up to the element's end. Keys of the form name@namespace
        // mean a part in the wrong namespace would not be found.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("LibraryLogin"))
            operationNs = xml.namespaceUri().toString();
        if (xml.name().startsWith(QLatin1String("str_")))
            values.insert(xml.name().toString() + u'@' + xml.namespaceUri().toString(), xml.readElementText());
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(operationNs, kNs);
    EXPECT_EQ(values.value(QStringLiteral("str_Email@") + kNs), QStringLiteral(" me@example.com "));
    EXPECT_EQ(values.value(QStringLiteral("str_Password@") + kNs), awkward);

    // Characters that XML 1.0 cannot carry stop the request rather than go out altered.
    for (const QString &bad : {QStringLiteral("a\x01"), QString(QChar(0xD800)), QString(QChar(0xFFFE))}) {
        EXPECT_FALSE(soapRequest(kNs, QStringLiteral("LibraryLogin"), {{QStringLiteral("str_Password"), bad}}));
    }
}

// userId is 16 bits, so 32768 is out of range. The accepted lexical forms follow XML Schema. A
// boolean may be true or 1 but not TRUE or yes. Surrounding white space and a + or - sign are
// allowed.
TEST(SoapMessageTest, ReadsLibraryLoginAnswersOfEveryShapeWithoutCrashing)
{
    enum class Status { Accepted, Refused, Failed };
    const QByteArray ns = kNs.toUtf8();
    struct Case {
        const char *name;
        QByteArray body;
        Status status;
        qint16 userId = 0;
    };
    const Case cases[] = {
        {"accepted", response("<LibraryLoginResult>true</LibraryLoginResult><int_UserID>4711</int_UserID>"),
         Status::Accepted, 4711},
        {"refused, with the service's error text",
         response("<LibraryLoginResult>false</LibraryLoginResult><int_UserID>0</int_UserID>"
                  "<str_Error>Unknown account</str_Error>"),
         Status::Refused},
        {"another order, white space, 1 and a sign",
         response("<int_UserID>\n -32768 </int_UserID><LibraryLoginResult> 1 </LibraryLoginResult>"), Status::Accepted,
         -32768},
        {"a prefix for the service namespace",
         answer("<t:LibraryLoginResponse xmlns:t=\"" + ns
                + "\"><t:LibraryLoginResult>true</t:LibraryLoginResult><t:int_UserID>+7</t:int_UserID>"
                  "</t:LibraryLoginResponse>"),
         Status::Accepted, 7},
        {"a header that need not be understood",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header><h s:mustUnderstand=\"0\"/>"
         "</s:Header><s:Body><LibraryLoginResponse xmlns=\""
             + ns
             + "\"><LibraryLoginResult>true</LibraryLoginResult><int_UserID>3</int_UserID></LibraryLoginResponse>"
               "</s:Body></s:Envelope>",
         Status::Accepted, 3},
        // Wrong types and ranges.
        {"a result of TRUE", response("<LibraryLoginResult>TRUE</LibraryLoginResult><int_UserID>1</int_UserID>"),
         Status::Failed},
        {"a result of yes", response("<LibraryLoginResult>yes</LibraryLoginResult><int_UserID>1</int_UserID>"),
         Status::Failed},
        {"an identifier past 16 bits",
         response("<LibraryLoginResult>true</LibraryLoginResult><int_UserID>32768</int_UserID>"), Status::Failed},
        {"an identifier of many digits",
         response("<LibraryLoginResult>true</LibraryLoginResult><int_UserID>99999999999999999999</int_UserID>"),
         Status::Failed},
        {"an identifier that is no integer",
         response("<LibraryLoginResult>true</LibraryLoginResult><int_UserID>1e3</int_UserID>"), Status::Failed},
        {"an empty identifier", response("<LibraryLoginResult>true</LibraryLoginResult><int_UserID/>"), Status::Failed},
        {"no identifier", response("<LibraryLoginResult>true</LibraryLoginResult>"), Status::Failed},
        {"no result", response("<int_UserID>1</int_UserID>"), Status::Failed},
        {"a result that holds elements",
         response("<LibraryLoginResult><b>true</b></LibraryLoginResult><int_UserID>1</int_UserID>"), Status::Failed},
        {"parts in no namespace",
         answer("<LibraryLoginResponse xmlns=\"" + ns
                + "\"><LibraryLoginResult xmlns=\"\">true</LibraryLoginResult><int_UserID xmlns=\"\">1</int_UserID>"
                  "</LibraryLoginResponse>"),
         Status::Failed},
        // Not the answer expected.
        {"a response in another namespace",
         answer("<LibraryLoginResponse xmlns=\"urn:other\"><LibraryLoginResult>true</LibraryLoginResult>"
                "<int_UserID>1</int_UserID></LibraryLoginResponse>"),
         Status::Failed},
        {"the answer of another operation",
         answer("<OtherResponse xmlns=\"" + ns + "\"><LibraryLoginResult>true</LibraryLoginResult></OtherResponse>"),
         Status::Failed},
        {"a SOAP fault",
         answer("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>down</faultstring></soap:Fault>"),
         Status::Failed},
        {"a SOAP 1.2 envelope",
         answer("<LibraryLoginResponse xmlns=\"" + ns
                    + "\"><LibraryLoginResult>true</LibraryLoginResult><int_UserID>1</int_UserID>"
                      "</LibraryLoginResponse>",
                "http://www.w3.org/2003/05/soap-envelope"),
         Status::Failed},
        {"a header that must be understood",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header><h s:mustUnderstand=\"1\"/>"
         "</s:Header><s:Body><LibraryLoginResponse xmlns=\""
             + ns
             + "\"><LibraryLoginResult>true</LibraryLoginResult><int_UserID>3</int_UserID></LibraryLoginResponse>"
               "</s:Body></s:Envelope>",
         Status::Failed},
        {"an empty body", answer(""), Status::Failed},
        {"not XML", "<soap:Envelope <<< this is not XML &&&", Status::Failed},
        {"nothing", "", Status::Failed},
        {"a document type with entities",
         "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
             + response("<LibraryLoginResult>&b;</LibraryLoginResult><int_UserID>1</int_UserID>"),
         Status::Failed},
        {"a result nested 10,000 deep",
         response("<LibraryLoginResult>" + nested("<d>", "</d>", 10000)
                  + "</LibraryLoginResult><int_UserID>1</int_UserID>"),
         Status::Failed},
        {"a body nested 200,000 deep", answer(nested("<d>", "</d>", 200000)), Status::Failed},
        {"a header nested 200,000 deep",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header>" + nested("<h>", "</h>", 200000)
             + "</s:Header></s:Envelope>",
         Status::Failed},
        {"100,000 parts", response(QByteArray("<str_Error>x</str_Error>").repeated(100000)), Status::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LibraryLoginAnswer read
            = TessalyProcessWS::readAnswer(readSoapResponse(c.body, kNs, QStringLiteral("LibraryLoginResponse")));
        // A failed read counts as Failed. Otherwise the case is Accepted or Refused by the
        // accepted flag. The identifier is compared only when the read did not fail.
        EXPECT_EQ(!read ? Status::Failed : read->accepted ? Status::Accepted : Status::Refused, c.status);
        if (c.status != Status::Failed) {
            EXPECT_EQ(read->userId, c.userId);
        }
    }
}

// A SOAP fault reads as Fault. A well-formed document that is not the expected response reads as
// BadAnswer.
TEST(SoapMessageTest, TellsAFaultFromAnAnswerOfTheWrongShape)
{
    const SoapResult fault = readSoapResponse(
        answer("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>no</faultstring></soap:Fault>"), kNs,
        QStringLiteral("LibraryLoginResponse"));
    EXPECT_EQ(fault.status(), SoapStatus::Fault);
    EXPECT_EQ(readSoapResponse("<x/>", kNs, QStringLiteral("LibraryLoginResponse")).status(), SoapStatus::BadAnswer);
}
