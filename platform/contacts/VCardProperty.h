#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::vcard {

// The versions differ in how values are escaped: 2.1 escapes only the semicolon.
enum class Version { V21, V30, V40 };

// One unfolded content line, "[group.]NAME[;PARAM...]:VALUE", with the group taken off.
struct Property {
    QByteArray name; // upper case
    QByteArrayList types; // lower case TYPE values, 2.1's bare ones included ("TEL;WORK;FAX")
    QByteArray encoding; // lower case transfer encoding: "quoted-printable", "b", or empty
    QByteArray charset;
    QByteArray value; // still encoded and escaped

    bool hasType(QByteArrayView type) const { return types.contains(type); }
};

// The property name at the start of a physical line ("TEL" of "item1.TEL;WORK:..."), or an
// empty view when the line does not start like a content line.
QByteArrayView propertyName(QByteArrayView line);
bool equalsNoCase(QByteArrayView a, QByteArrayView b);
// Whether the parameters on a content line's first physical line ask for quoted-printable, whose
// soft line breaks continue a value on an unindented line.
bool isQuotedPrintable(QByteArrayView firstLine);

// Nothing for a line that is not a content line.
std::optional<Property> parseProperty(QByteArrayView line);

// The value as text: the transfer encoding undone and the charset applied. Text without a charset
// is UTF-8 when it is valid UTF-8, else Windows-1252 (what 2.1 writers use when they name none).
QString decodedText(const Property &property);
// A text value with its escapes undone.
QString unescaped(QStringView text, Version version);
// The components of a structured value (N, ADR, ORG), split at unescaped semicolons and unescaped.
QStringList components(QStringView text, Version version);

} // namespace platform::vcard
