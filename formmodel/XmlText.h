#pragma once

#include "BinaryText.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

// How the readers of form and collection files take text and typed bytes out of an element,
// and what text the writers of XML files may put in one.

// All the text below an element, in document order, as UTF-8. Most elements hold one text node,
// which is handed back without a copy; otherwise the pieces are joined in `scratch`. Walked
// without recursion: a hostile file can nest elements very deep.
std::string_view elementText(pugi::xml_node element, std::string &scratch);
QString elementText(pugi::xml_node element);

// A document from outside made ready for the parser, which knows no Windows-1252: one whose XML
// declaration names that code page ("windows-1252" or "cp1252", in any letter case) is turned
// into UTF-8 through the project's table; any other is left as it is. Gives the encoding to
// parse the document with.
pugi::xml_encoding prepareXmlDocument(QByteArray &document);

// The binary type an element declares with the data-types attribute "dt" (prefix bound to the
// XML-Data namespace; an unbound "dt:dt" is taken too, as older writers leave it undeclared).
BinaryEncoding declaredEncoding(pugi::xml_node element);

// The bytes of a binary element; nothing when it declares no binary type or its text does not
// decode.
std::optional<QByteArray> elementBytes(pugi::xml_node element);

// Text as an XML document can hold it: the C0 control characters other than TAB, LF and CR (NUL
// among them) and the non-characters U+FFFE and U+FFFF are left out, since XML 1.0 allows them
// nowhere, not even as character references, and a file with one is refused by every other
// program that reads it.
QString xmlWritableText(const QString &text);
