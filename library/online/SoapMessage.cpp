/*
 * Reads WSDL 1.1 service descriptions, builds SOAP 1.1 requests and reads their responses with
 * pugixml, matching elements by namespace URI rather than by prefix. pugixml does not resolve
 * namespaces, so namespaceAt looks up the xmlns attributes on the element and its parents.
 * readServiceDescription gives a port's address and the SOAP actions of its document/literal
 * operations. soapRequest writes one call with escaped argument values, and readSoapResponse
 * checks the envelope, then reports a fault or collects the wrapper's children. xsdBoolean and
 * xsdShort read answer values in their schema lexical forms.
 */
#include "SoapMessage.h"

#include <pugixml.hpp>

#include <limits>
#include <string>
#include <string_view>

namespace {

// Namespace URIs are compared byte for byte with xmlns values, so one that differs even by a
// trailing slash does not match.
constexpr std::string_view kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
constexpr std::string_view kWsdlSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";
constexpr std::string_view kSoapHttpTransport = "http://schemas.xmlsoap.org/soap/http";

// pugixml holds text as UTF-8; the size is passed because a string_view need not end in a null.
QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A qualified name split at its colon; no colon gives an empty prefix.
struct QualifiedName {
    std::string_view prefix;
    std::string_view local;
};

QualifiedName splitName(std::string_view name)
{
    // The split is at the first colon: "a:b:c" gives the prefix "a" and the local name "b:c".
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {{}, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// The namespace bound to `prefix` where `element` stands (the empty prefix: the default
// namespace), or nothing when it is unbound. Walks up through the parents, not recursively.
std::optional<std::string_view> namespaceAt(pugi::xml_node element, std::string_view prefix)
{
    // For the prefix "tns" the walk looks for "xmlns:tns", starting at the element itself, so the
    // nearest declaration wins; the document node above the root is skipped by the type check.
    const std::string declaration = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    for (pugi::xml_node node = element; node; node = node.parent()) {
        if (node.type() != pugi::node_element)
            continue;
        // xmlns="" gives an empty value, which counts as no namespace, the same as having no
        // default namespace at all.
        if (const pugi::xml_attribute attribute = node.attribute(declaration.c_str()))
            return std::string_view(attribute.value());
    }
    if (prefix.empty())
        return std::string_view(); // no default namespace: the name is in none
    return std::nullopt;
}

// True when `node` is an element whose expanded name is {ns}local.
bool isElement(pugi::xml_node node, std::string_view ns, std::string_view local)
{
    if (node.type() != pugi::node_element)
        return false;
    const QualifiedName name = splitName(node.name());
    if (name.local != local)
        return false;
    const std::optional<std::string_view> bound = namespaceAt(node, name.prefix);
    // An unbound prefix never matches, not even an empty ns.
    return bound && *bound == ns;
}

// The first child element {ns}local, with the attribute "name" equal to `named` when given.
pugi::xml_node childElement(pugi::xml_node parent, std::string_view ns, std::string_view local,
                            std::optional<std::string_view> named = std::nullopt)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (isElement(child, ns, local) && (!named || std::string_view(child.attribute("name").value()) == *named))
            return child;
    }
    // A null node; pugixml lookups on a null node give null nodes again, so chained lookups such
    // as the body search below need no checks in between.
    return {};
}

pugi::xml_node firstChildElement(pugi::xml_node parent)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            return child;
    }
    return {};
}

// The character data directly inside an element; nothing when it holds an element.
std::optional<QString> simpleText(pugi::xml_node element)
{
    // Text and CDATA pieces are joined; comments and processing instructions are skipped. A null
    // element has no children and gives an empty text, not nothing.
    std::string joined;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            return std::nullopt;
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            joined += child.value();
    }
    return text(joined);
}

// XML's white space, which the schema types collapse around a value.
QString collapsed(const QString &value)
{
    // Only the four XML white-space characters are trimmed, so "  true\n" becomes "true" while a
    // no-break space is kept.
    qsizetype first = 0;
    qsizetype last = value.size();
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (first < last && isSpace(value.at(first)))
        ++first;
    while (last > first && isSpace(value.at(last - 1)))
        --last;
    return value.mid(first, last - first);
}

// Text as XML character data (or an attribute value). \r travels as a reference, since a
// parser turns a raw one into \n. Nothing when a character cannot be carried by XML 1.0.
std::optional<QString> escaped(const QString &value, bool attribute)
{
    QString out;
    out.reserve(value.size() + 16);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A surrogate pair is copied whole; a high surrogate with no low one after it cannot be
        // written.
        if (c.isHighSurrogate()) {
            if (i + 1 >= value.size() || !value.at(i + 1).isLowSurrogate())
                return std::nullopt;
            out += c;
            out += value.at(++i);
            continue;
        }
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            // Quotes, newlines and tabs need references only in attributes, where a parser would
            // turn raw ones into spaces; in character data they go as they are.
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        case u'\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case u'\t':
            out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            // The other control characters, a lone low surrogate, and U+FFFE and U+FFFF are not
            // XML 1.0 characters.
            if (c.unicode() < 0x20 || c.isLowSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                return std::nullopt;
            out += c;
        }
    }
    return out;
}

SoapResult badAnswer(const QString &why)
{
    return SoapResult::failure(SoapStatus::BadAnswer, why);
}

SoapPortRead unusable(const QString &why)
{
    return SoapPortRead::failure(why);
}

platform::Result<> parse(pugi::xml_document &document, const QByteArray &bytes)
{
    // pugixml is not given an encoding here, so it detects the encoding from the bytes; the offset
    // in the error is a byte offset into them.
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!parsed)
        return platform::Result<>::failure(
            QStringLiteral("Not XML: %1 at byte %2").arg(QLatin1String(parsed.description())).arg(parsed.offset));
    return platform::Result<>::success();
}

} // namespace

SoapPortRead readServiceDescription(const QByteArray &wsdl, const QString &ns, const QString &serviceName,
                                    const QString &portName)
{
    pugi::xml_document document;
    if (const platform::Result<> parsed = parse(document, wsdl); !parsed)
        return unusable(parsed.message());
    const pugi::xml_node definitions = document.document_element();
    // The root must be definitions in the WSDL namespace, under whatever prefix is bound to it.
    if (!isElement(definitions, kWsdlNs, "definitions"))
        return unusable(QStringLiteral("Not a WSDL 1.1 service description."));
    const std::string nsUtf8 = ns.toStdString();
    const std::string_view target = definitions.attribute("targetNamespace").value();
    // A missing targetNamespace reads as empty and is compared like any other value.
    if (target != nsUtf8)
        return unusable(
            QStringLiteral("The description is of the namespace \"%1\", not \"%2\".").arg(text(target), ns));

    // The first service with that name is used; later ones with the same name are ignored.
    const pugi::xml_node service = childElement(definitions, kWsdlNs, "service", serviceName.toStdString());
    if (!service)
        return unusable(QStringLiteral("The description has no service \"%1\".").arg(serviceName));
    const pugi::xml_node port = childElement(service, kWsdlNs, "port", portName.toStdString());
    if (!port)
        return unusable(QStringLiteral("The service has no port \"%1\".").arg(portName));
    const pugi::xml_node address = childElement(port, kWsdlSoapNs, "address");
    // Only an address in the WSDL SOAP 1.1 namespace is found, so a port with only a SOAP 1.2
    // address fails here.
    if (!address || !address.attribute("location"))
        return unusable(QStringLiteral("The port \"%1\" has no SOAP 1.1 address.").arg(portName));

    // The port names its binding by a qualified name, resolved where the port stands.
    const QualifiedName bindingName = splitName(port.attribute("binding").value());
    // binding="tns:Svc", with xmlns:tns bound to ns at the port, finds the binding named Svc among
    // the definitions; a binding in any other namespace is not looked for.
    const std::optional<std::string_view> bindingNs = namespaceAt(port, bindingName.prefix);
    const pugi::xml_node binding = bindingNs && *bindingNs == nsUtf8
        ? childElement(definitions, kWsdlNs, "binding", bindingName.local)
        : pugi::xml_node();
    if (!binding)
        return unusable(QStringLiteral("The binding of the port \"%1\" is not in the description.").arg(portName));
    const pugi::xml_node soapBinding = childElement(binding, kWsdlSoapNs, "binding");
    if (!soapBinding || std::string_view(soapBinding.attribute("transport").value()) != kSoapHttpTransport)
        return unusable(QStringLiteral("The port \"%1\" is not bound to SOAP 1.1 over HTTP.").arg(portName));
    // Without a style attribute the binding counts as document style, and that style is the
    // default for each of its operations.
    const std::string_view bindingStyle = soapBinding.attribute("style").as_string("document");

    SoapPort result;
    result.location = text(address.attribute("location").value());
    for (pugi::xml_node operation = binding.first_child(); operation; operation = operation.next_sibling()) {
        if (!isElement(operation, kWsdlNs, "operation"))
            continue;
        const pugi::xml_node soapOperation = childElement(operation, kWsdlSoapNs, "operation");
        // An operation's own style overrides the binding's; when it has no soap:operation at all,
        // the binding's style applies. Operations that are not document style are left out.
        if (std::string_view(soapOperation.attribute("style").as_string(bindingStyle.data())) != "document")
            continue;
        bool literal = true;
        // A missing input, output or body counts as literal; only an explicit other use, such as
        // "encoded", leaves the operation out.
        for (const char *message : {"input", "output"}) {
            const pugi::xml_node body = childElement(childElement(operation, kWsdlNs, message), kWsdlSoapNs, "body");
            if (body && std::string_view(body.attribute("use").value()) != "literal")
                literal = false;
        }
        if (literal)
            result.soapActions.insert(text(operation.attribute("name").value()),
                                      text(soapOperation.attribute("soapAction").value()));
    }
    return SoapPortRead::success(std::move(result));
}

std::optional<QByteArray> soapRequest(const QString &ns, const QString &operation, const QList<SoapArgument> &arguments)
{
    // ns goes into an xmlns attribute, so it is escaped as an attribute value.
    const std::optional<QString> nsText = escaped(ns, true);
    if (!nsText)
        return std::nullopt;
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                  "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                  "<soap:Body><%1 xmlns=\"%2\">")
                       .arg(operation, *nsText);
    for (const SoapArgument &argument : arguments) {
        const std::optional<QString> value = escaped(argument.value, false);
        // One value that cannot be carried fails the whole request; SoapClient reports that as
        // Unsendable.
        if (!value)
            return std::nullopt;
        body += QStringLiteral("<%1>%2</%1>").arg(argument.name, *value);
    }
    body += QStringLiteral("</%1></soap:Body></soap:Envelope>").arg(operation);
    // UTF-8, as the XML declaration says.
    return body.toUtf8();
}

const SoapValue *SoapResponse::find(const QString &name) const
{
    // The first value with the name is returned; later ones with the same name are never found.
    for (const SoapValue &candidate : values) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

SoapResult readSoapResponse(const QByteArray &answer, const QString &ns, const QString &wrapper)
{
    pugi::xml_document document;
    if (const platform::Result<> parsed = parse(document, answer); !parsed)
        return badAnswer(parsed.message());
    const pugi::xml_node envelope = document.document_element();
    if (!isElement(envelope, kEnvelopeNs, "Envelope"))
        return badAnswer(QStringLiteral("Not a SOAP 1.1 envelope."));

    pugi::xml_node body;
    // The scan stops at the first Body, so only headers that come before it are checked.
    for (pugi::xml_node child = envelope.first_child(); child && !body; child = child.next_sibling()) {
        if (isElement(child, kEnvelopeNs, "Body")) {
            body = child;
        } else if (isElement(child, kEnvelopeNs, "Header")) {
            // A header entry that must be understood cannot be, by a client that knows none.
            for (pugi::xml_node entry = child.first_child(); entry; entry = entry.next_sibling()) {
                for (const pugi::xml_attribute attribute : entry.attributes()) {
                    const QualifiedName name = splitName(attribute.name());
                    // Only a prefixed mustUnderstand whose prefix is bound to the envelope
                    // namespace and whose value is exactly "1" counts; "true" or an unprefixed
                    // attribute is passed over.
                    if (name.local == "mustUnderstand" && !name.prefix.empty()
                        && namespaceAt(entry, name.prefix) == kEnvelopeNs && std::string_view(attribute.value()) == "1")
                        return badAnswer(QStringLiteral("The answer has a header entry that must be understood."));
                }
            }
        }
    }
    // With no Body, body is a null node, and this gives the same "no body content" answer.
    const pugi::xml_node content = firstChildElement(body);
    if (!content)
        return badAnswer(QStringLiteral("The envelope has no body content."));

    if (isElement(content, kEnvelopeNs, "Fault")) {
        // faultcode and faultstring are looked up by their plain, unqualified names. One that is
        // missing reads as empty, and one that holds elements is shown as empty too, giving for
        // example "SOAP fault soap:Server: " when only the code is there.
        const std::optional<QString> code = simpleText(content.child("faultcode"));
        const std::optional<QString> string = simpleText(content.child("faultstring"));
        return SoapResult::failure(
            SoapStatus::Fault,
            QStringLiteral("SOAP fault %1: %2").arg(code.value_or(QString()), string.value_or(QString())));
    }
    const std::string nsUtf8 = ns.toStdString();
    // The wrapper, operation + "Response" in SoapClient, must be in ns; one with the right local
    // name in another namespace is a bad answer.
    if (!isElement(content, nsUtf8, wrapper.toStdString()))
        return badAnswer(QStringLiteral("The body holds %1, not %2.").arg(text(content.name()), wrapper));

    SoapResponse response;
    for (pugi::xml_node child = content.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QualifiedName name = splitName(child.name());
        // Children in other namespaces are skipped. A child that holds elements is kept with no
        // value, so find still reports it present.
        if (namespaceAt(child, name.prefix) == nsUtf8)
            response.values.append({text(name.local), simpleText(child)});
    }
    return SoapResult::success(std::move(response));
}

std::optional<bool> xsdBoolean(const QString &value)
{
    // Surrounding white space is allowed, but case is not: "TRUE" is neither true nor false.
    const QString word = collapsed(value);
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<qint16> xsdShort(const QString &value)
{
    const QString number = collapsed(value);
    qsizetype at = 0;
    bool negative = false;
    // One leading sign is allowed; a sign alone, or an empty text, leaves nothing to read and
    // gives nothing.
    if (at < number.size() && (number.at(at) == u'+' || number.at(at) == u'-'))
        negative = number.at(at++) == u'-';
    if (at == number.size())
        return std::nullopt;
    qint32 magnitude = 0;
    for (; at < number.size(); ++at) {
        const QChar digit = number.at(at);
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (digit.unicode() - u'0');
        // 32768 is let through for "-32768", which becomes -32768 and fits; "32768" passes this
        // check and is refused by the range test below. The magnitude never exceeds 327689, so it
        // cannot overflow.
        if (magnitude > 32768) // leading zeros aside, no more digits can bring it back
            return std::nullopt;
    }
    const qint32 signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<qint16>::min() || signedValue > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(signedValue);
}
