#pragma once

#include "HttpAnswer.h"
#include "ServerConfig.h"

#include <QString>

// The sign-on web service: a document/literal SOAP 1.1 service "Process" with the port
// "ProcessSoap" and the one operation LibraryLogin, whose request carries str_Email,
// str_Password, int_UserID and str_Error and whose response carries the boolean
// LibraryLoginResult and the two in/out parts. Its namespace is "https://" + host +
// "/TessalyProcess/".
namespace SignOnService {

constexpr const char *Path = "/TessalyProcess/Process.asmx";

QString serviceNamespace(const QString &host);

// The service description, with the port's address at `endpoint`.
HttpAnswer description(const QString &serviceHost, const QString &endpoint);

// Answers one posted LibraryLogin call from the accounts. A request that is not such a call
// (content type, SOAPAction, envelope, operation or parts) gets a SOAP fault with status 500.
HttpAnswer libraryLogin(const HttpRequest &request, const ServerConfig &config);

// Canned answers for the tests' hostile-server cases.
HttpAnswer fault(const QString &code, const QString &text);
HttpAnswer notXml();
HttpAnswer deeplyNested(const QString &serviceHost, int depth);

} // namespace SignOnService
