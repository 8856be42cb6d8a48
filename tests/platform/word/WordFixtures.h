#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <string>
#include <vector>

// Builders of real Word files for the tests, written with libzip directly so that the package
// reader under test is checked against an independent writer, and readers of saved documents.
namespace wordtest {

extern const char TemplateType[];
extern const char MacroTemplateType[];
extern const char DocumentType[];

// Pieces of a document body (inside w:body), as Word writes them.
QString formField(const QString &name, const QString &result, int maxLength = 0, int id = 0);
QString bookmark(const QString &name, const QString &text, int id);
QString paragraph(const QString &content);

struct Parts {
    std::vector<std::pair<std::string, QByteArray>> parts;
    QByteArray *find(const std::string &name);
};

// A package: content types, package relationships and word/document.xml with the given body.
Parts wordPackage(const QString &body, const char *mainType = TemplateType);
// Adds a macro project the way a .dotm carries it.
void addMacros(Parts *package);
bool writeZip(const QString &path, const Parts &package);
Parts readZip(const QString &path);

// Text shown in a saved document: w:t text, line breaks as "\n", tabs as "\t".
QString formFieldResult(const QByteArray &documentXml, const QString &name);
QString bookmarkText(const QByteArray &documentXml, const QString &name);
// The content type that [Content_Types].xml gives the part.
std::string contentTypeOf(const QByteArray &contentTypesXml, const std::string &partName);

} // namespace wordtest
