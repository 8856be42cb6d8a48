#pragma once

#include "Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The messages of a SOAP 1.1 service that speaks document/literal over HTTP and is described in
// WSDL 1.1: what the description says about one port, the request envelope, and the response.
// Pure functions over bytes; the transport is SoapClient's.

// One port of a service, as its description gives it.
struct SoapPort {
    QString location; // the soap:address the calls are posted to, as written
    // SOAPAction of every document/literal operation of the port's binding, by operation name.
    QHash<QString, QString> soapActions;
};

// The port, or why the description could not be used.
using SoapPortRead = platform::Result<platform::Outcome, SoapPort>;

// The port `portName` of the service `serviceName` in the namespace `ns`: the description's
// target namespace must be `ns`, the port must have a SOAP 1.1 address and a SOAP-over-HTTP
// binding of the same document (imports are not followed).
SoapPortRead readServiceDescription(const QByteArray &wsdl, const QString &ns, const QString &serviceName,
                                    const QString &portName);

struct SoapArgument {
    QString name;
    QString value;
};

// The request for `operation`: its wrapper element and the arguments in `ns`, in the order
// given. Nothing when a text holds a character that XML 1.0 cannot carry.
std::optional<QByteArray> soapRequest(const QString &ns, const QString &operation,
                                      const QList<SoapArgument> &arguments);

// One child element of a response's wrapper.
struct SoapValue {
    QString name;
    // The element's character data; nothing when it holds elements (it is not a simple value).
    std::optional<QString> text;
};

enum class SoapStatus {
    Ok, // the response wrapper came; its values are read
    Fault, // the service answered with a SOAP fault
    BadAnswer, // the answer is not XML, not a SOAP 1.1 envelope, or not the response expected
    Transport, // the server answered, but not whole: an HTTP error, cut short, too large, too slow
    NotAnswered, // no answer came: no connection, a time-out before it, or the request refused before it went
    NotSent, // the request could not be made
    Unsendable, // an argument holds what the request cannot carry: the caller's input, not the service
};

// What a response's wrapper holds.
struct SoapResponse {
    QList<SoapValue> values; // the wrapper's child elements in the service namespace, in order

    // The first value of that name, or nullptr.
    const SoapValue *find(const QString &name) const;
};

// The response, or what went wrong: a fault's code and text, why the answer is not the response
// expected, or, for Transport, which server and why.
using SoapResult = platform::Result<SoapStatus, SoapResponse>;

// Reads an answer: a response whose body holds `wrapper` in `ns`, or a fault. Walks the
// document without recursion and reads no deeper than the wrapper's children, so a hostile
// answer costs no more than its size.
SoapResult readSoapResponse(const QByteArray &answer, const QString &ns, const QString &wrapper);

// The XML Schema simple types the services use, from an element's text (surrounding white
// space allowed); nothing when the text is not of the type or out of its range.
std::optional<bool> xsdBoolean(const QString &text);
std::optional<qint16> xsdShort(const QString &text);
