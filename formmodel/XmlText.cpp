/*
 * Helpers for reading a pugixml document. Before parsing, a document that declares Windows-1252 is
 * rewritten as UTF-8. After parsing, an element's text is gathered and its datatypes-namespace
 * binary type is read, so that its content can be decoded. Text can also be filtered down to the
 * characters XML 1.0 can carry. prepareXmlDocument must run on the buffer before it is parsed;
 * views returned here point into the document or the caller's scratch string and live only as long
 * as those do.
 */
#include "XmlText.h"

#include "Windows1252.h"

#include <algorithm>

namespace {

// The encoding an XML declaration at the very start of the document names; empty when there is
// no declaration or it names none.
std::string_view declaredDocumentEncoding(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    // Requires "<?xml" followed by a blank, so a processing instruction such as "<?xml-stylesheet"
    // is not taken as the declaration.
    if (!text.starts_with("<?xml") || text.size() < 6 || blanks.find(text[5]) == std::string_view::npos)
        return {};
    // Only the first "?>" bounds the declaration; the encoding name is looked for inside it.
    const size_t end = text.find("?>");
    if (end == std::string_view::npos)
        return {};
    const std::string_view declaration = text.substr(0, end);
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return {};
    size_t at = declaration.find_first_not_of(blanks, name + 8);
    if (at == std::string_view::npos || declaration[at] != '=')
        return {};
    at = declaration.find_first_not_of(blanks, at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    // The value closes at the next quote of the same kind it opened with.
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos)
        return {};
    return declaration.substr(at + 1, close - at - 1);
}

bool equalsAsciiNoCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

pugi::xml_encoding prepareXmlDocument(QByteArray &document)
{
    const std::string_view encoding
        = declaredDocumentEncoding(std::string_view(document.constData(), size_t(document.size())));
    // Any other name, or no declaration at all, leaves the buffer untouched for the parser's own
    // detection.
    if (!equalsAsciiNoCase(encoding, "windows-1252") && !equalsAsciiNoCase(encoding, "cp1252"))
        return pugi::encoding_auto;
    // The declaration still names the code page; the parser is told the text is UTF-8 now.
    document = windows1252::toUtf8(std::move(document));
    return pugi::encoding_utf8;
}

namespace {

constexpr std::string_view kDatatypesNamespace = "urn:schemas-microsoft-com:datatypes";

// The namespace URI bound to `prefix` where `element` stands, or nothing when unbound.
std::optional<std::string_view> namespaceOf(pugi::xml_node element, std::string_view prefix)
{
    const std::string declaration = "xmlns:" + std::string(prefix);
    // The nearest declaration wins, from the element itself outward through its ancestors.
    for (pugi::xml_node node = element; node; node = node.parent()) {
        if (const pugi::xml_attribute attribute = node.attribute(declaration.c_str()))
            return std::string_view(attribute.value());
    }
    return std::nullopt;
}

} // namespace

namespace {

// The text of a binary element for the decoder, which stops at the text's NUL. Carried files
// make these texts most of the document; a text parsed in place lies before the next node in
// document order, so the distance to that node bounds it without a pass to find its length.
std::string_view binaryTextOf(pugi::xml_node element, std::string &scratch)
{
    const pugi::xml_node text = element.first_child();
    // Anything other than exactly one text or CDATA child falls back to the gathered text in
    // scratch.
    if (!text || text.next_sibling() || (text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata))
        return elementText(element, scratch);
    pugi::xml_node after = element;
    // Climbs until some ancestor has a next sibling: that sibling is the first node after the
    // element in document order; null when the element ends the document.
    while (after && !after.next_sibling())
        after = after.parent();
    const ptrdiff_t from = text.offset_debug();
    const ptrdiff_t to = after ? after.next_sibling().offset_debug() : -1;
    // A negative offset, no following node (to is -1) or a distance that does not advance falls
    // back to the value itself, ended by its NUL.
    if (from < 0 || to <= from)
        return text.value();
    // The view may run past the text's NUL into later bytes; the decoder stops at the NUL.
    return std::string_view(text.value(), size_t(to - from));
}

} // namespace

std::string_view elementText(pugi::xml_node element, std::string &scratch)
{
    pugi::xml_node node = element.first_child();
    if (!node)
        return {};
    const auto isText = [](pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; };
    // A lone text child is returned in place, without copying.
    if (!node.next_sibling() && isText(node))
        return node.value();
    scratch.clear();
    // Depth-first walk in document order, collecting text from every descendant and climbing until
    // a node with a next sibling is found, never above element.
    while (node) {
        if (isText(node))
            scratch += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element)
            break;
        node = node.next_sibling();
    }
    return scratch;
}

QString elementText(pugi::xml_node element)
{
    std::string scratch;
    const std::string_view text = elementText(element, scratch);
    // Parsed text is UTF-8, which prepareXmlDocument ensures for Windows-1252 documents.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

BinaryEncoding declaredEncoding(pugi::xml_node element)
{
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        const size_t colon = name.find(':');
        // Only attributes whose local name is "dt" are candidates.
        if (colon == std::string_view::npos || name.substr(colon + 1) != "dt")
            continue;
        const std::string_view prefix = name.substr(0, colon);
        // xmlns:dt declares a namespace rather than a type, so it is skipped.
        if (prefix == "xmlns")
            continue;
        const std::optional<std::string_view> uri = namespaceOf(element, prefix);
        // A bound prefix must map to the datatypes namespace, while an unbound one counts only
        // when it is literally "dt"; for example, dt:dt="bin.hex" with no xmlns:dt in scope yields
        // Hex.
        if (uri ? *uri != kDatatypesNamespace : prefix != "dt")
            continue;
        const std::string_view type = attribute.value();
        // Other type values keep the search going over later attributes.
        if (type == "bin.base64")
            return BinaryEncoding::Base64;
        if (type == "bin.hex")
            return BinaryEncoding::Hex;
    }
    return BinaryEncoding::None;
}

std::optional<QByteArray> elementBytes(pugi::xml_node element)
{
    const BinaryEncoding encoding = declaredEncoding(element);
    // An element not declared binary gives nothing, so callers can tell text from bytes.
    if (encoding == BinaryEncoding::None)
        return std::nullopt;
    std::string scratch;
    return decodeBinaryText(binaryTextOf(element, scratch), encoding);
}

QString xmlWritableText(const QString &text)
{
    const auto unwritable = [](QChar c) {
        // C0 controls other than tab, LF and CR, and U+FFFE and U+FFFF, are outside the characters
        // XML 1.0 allows.
        return (c < u' ' && c != u'\t' && c != u'\n' && c != u'\r') || c == u'\xFFFE' || c == u'\xFFFF';
    };
    // The common case returns the same string without building a copy.
    if (std::none_of(text.cbegin(), text.cend(), unwritable))
        return text;
    QString kept = text;
    kept.removeIf(unwritable);
    return kept;
}
