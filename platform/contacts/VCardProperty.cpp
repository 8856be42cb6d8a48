/*
 * Parses one unfolded vCard content line into a Property and turns its value into text.
 * parseProperty finds the name with nameEnd, splits the parameters at unquoted semicolons, and
 * hands each one to applyParameter, which fills types, encoding and charset. The value itself is
 * kept raw. decodedText later undoes quoted-printable or base64 and applies the charset; unescaped
 * and components then undo the escapes of the card's version. propertyName and isQuotedPrintable
 * look only at a first physical line, so the reader can use them before it joins folded lines.
 */
#include "VCardProperty.h"

#include <QStringDecoder>

#include <charconv>
#include <cstring>

namespace platform::vcard {

namespace {

// The dot is allowed because it separates a group from the name.
bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.';
}

// Where the name (group included) of a content line ends, or -1.
qsizetype nameEnd(QByteArrayView line)
{
    qsizetype end = 0;
    while (end < line.size() && isNameChar(line[end]))
        ++end;
    // An empty name, a line that ends inside the name, or a name followed by anything other than
    // ':' or ';' gives -1: "TEL:1" gives 3, "TEL 1" gives -1.
    if (end == 0 || end >= line.size() || (line[end] != ':' && line[end] != ';'))
        return -1;
    return end;
}

QByteArrayView unquoted(QByteArrayView text)
{
    // Only a matching pair of quotes is removed; a lone quote character is kept.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.sliced(1, text.size() - 2);
    return text;
}

void applyParameter(QByteArrayView parameter, Property &property)
{
    const qsizetype equals = parameter.indexOf('=');
    if (equals < 0) {
        // 2.1 lets a parameter stand bare: the encodings by their names, the types by theirs.
        const QByteArray token = parameter.trimmed().toByteArray().toLower();
        // Base64 is stored under the single name "b", so decodedText tests one value. 7bit and
        // 8bit need no decoding and are dropped. Any other bare token is a type: "TEL;WORK;FAX"
        // gives work and fax.
        if (token == "quoted-printable")
            property.encoding = token;
        else if (token == "base64" || token == "b")
            property.encoding = "b";
        else if (!token.isEmpty() && token != "7bit" && token != "8bit")
            property.types.append(token);
        return;
    }
    const QByteArrayView key = parameter.first(equals).trimmed();
    const QByteArrayView value = unquoted(parameter.sliced(equals + 1).trimmed());
    if (equalsNoCase(key, "TYPE")) {
        // The list is lowercased before it is split at commas, and each item is unquoted on its
        // own, so TYPE=WORK,"VOICE" gives work and voice; empty items are skipped.
        const QByteArrayList types = value.toByteArray().toLower().split(',');
        for (const QByteArrayView type : types) {
            const QByteArrayView trimmed = unquoted(type.trimmed());
            if (!trimmed.isEmpty())
                property.types.append(trimmed.toByteArray());
        }
    } else if (equalsNoCase(key, "ENCODING")) {
        // ENCODING=BASE64 and ENCODING=B both end as "b".
        property.encoding = value.toByteArray().toLower();
        if (property.encoding == "base64")
            property.encoding = "b";
    } else if (equalsNoCase(key, "CHARSET")) {
        property.charset = value.toByteArray();
    }
}

// Soft line breaks are gone with the unfolding. A malformed escape is kept as it stands.
QByteArray quotedPrintableDecoded(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=') {
            out += c;
            continue;
        }
        // An escape needs two hex digits after '='. "=G1" and a trailing "=4" fail the from_chars
        // check, so their '=' is copied and the next characters follow as plain text.
        unsigned value = 0;
        const char *hex = text.data() + i + 1;
        if (i + 2 < text.size() && std::from_chars(hex, hex + 2, value, 16).ptr == hex + 2) {
            out += char(value);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QString decodedCharset(const QByteArray &bytes, const QByteArray &charset)
{
    // A charset name QStringDecoder does not know falls through to the detection below.
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // UTF-8 is kept only when it decodes without error; otherwise Windows-1252 is used, and
    // Latin-1 when that codec is not available.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid())
        return windows1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

bool equalsNoCase(QByteArrayView a, QByteArrayView b)
{
    // The sizes are compared first, so a prefix never matches: "TE" is not "TEL".
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

QByteArrayView propertyName(QByteArrayView line)
{
    const qsizetype end = nameEnd(line);
    if (end < 0)
        return {};
    const QByteArrayView withGroup = line.first(end);
    // The group is everything up to the last dot, so "item1.TEL" gives "TEL". With no dot,
    // lastIndexOf gives -1 and the whole name is kept. "item1." gives an empty name, which
    // parseProperty rejects.
    return withGroup.sliced(withGroup.lastIndexOf('.') + 1);
}

bool isQuotedPrintable(QByteArrayView firstLine)
{
    const qsizetype end = nameEnd(firstLine);
    // Only a line with parameters can name an encoding.
    if (end < 0 || firstLine[end] != ';')
        return false;
    // The search ends at the first colon, so the words in a value do not count. Both
    // "NOTE;ENCODING=QUOTED-PRINTABLE:" and 2.1's bare "NOTE;QUOTED-PRINTABLE:" match.
    const void *colon = std::memchr(firstLine.data() + end, ':', size_t(firstLine.size() - end));
    const qsizetype paramsEnd = colon ? static_cast<const char *>(colon) - firstLine.data() : firstLine.size();
    constexpr QByteArrayView qp = "quoted-printable";
    for (qsizetype i = end; i + qp.size() <= paramsEnd; ++i) {
        if (equalsNoCase(firstLine.sliced(i, qp.size()), qp))
            return true;
    }
    return false;
}

std::optional<Property> parseProperty(QByteArrayView line)
{
    const qsizetype end = nameEnd(line);
    if (end < 0)
        return std::nullopt;
    Property property;
    property.name = propertyName(line).toByteArray().toUpper();
    if (property.name.isEmpty())
        return std::nullopt;
    qsizetype pos = end;
    // Each parameter runs to the next ';' or ':' outside quotes, so TYPE="a;b" stays one
    // parameter.
    while (pos < line.size() && line[pos] == ';') {
        const qsizetype start = ++pos;
        bool quoted = false;
        while (pos < line.size()) {
            const char c = line[pos];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == ';' || c == ':'))
                break;
            ++pos;
        }
        applyParameter(line.sliced(start, pos - start), property);
    }
    // Parameters that run to the end of the line with no ':' leave no value, so the line is not a
    // property.
    if (pos >= line.size() || line[pos] != ':')
        return std::nullopt;
    property.value = line.sliced(pos + 1).toByteArray();
    return property;
}

QString decodedText(const Property &property)
{
    if (property.encoding == "quoted-printable")
        return decodedCharset(quotedPrintableDecoded(property.value), property.charset);
    if (property.encoding == "b")
        return decodedCharset(QByteArray::fromBase64(property.value), property.charset);
    return decodedCharset(property.value, property.charset);
}

QString unescaped(QStringView text, Version version)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end of the text stays as text.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[i + 1];
        // "\;" is undone in every version.
        if (next == u';') {
            out += next;
        } else if (version == Version::V21) {
            // 2.1 has no other escapes: a backslash there is text ("C:\new").
            out += c;
            continue;
        } else if (next == u'n' || next == u'N') {
            out += u'\n';
        } else if (next == u'\\' || next == u',' || next == u':') {
            out += next;
        } else {
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

QStringList components(QStringView text, Version version)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escaped character is stepped over so it never splits: "Doe;John\;Jr" gives "Doe" and
        // "John;Jr". In 2.1 only "\;" counts, so any other backslash leaves its next character to
        // be checked.
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u';' || version != Version::V21)) {
            ++i; // the escaped character never splits
        } else if (text[i] == u';') {
            parts.append(unescaped(text.sliced(start, i - start), version));
            start = i + 1;
        }
    }
    // The last component is always appended, so empty text gives one empty component and "a;"
    // gives "a" and "".
    parts.append(unescaped(text.sliced(start), version));
    return parts;
}

} // namespace platform::vcard
