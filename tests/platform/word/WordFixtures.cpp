/*
 * Builds small Word packages for the tests and reads saved ones back, using libzip and pugixml
 * directly. A package is a Parts list of entry names and bytes, kept in the order they were added.
 * wordPackage makes the three entries a minimal document needs, addMacros adds a macro project to
 * it, and writeZip and readZip move a Parts list to and from disk. formField, bookmark and
 * paragraph return body markup for wordPackage to place inside w:body. formFieldResult and
 * bookmarkText walk a saved document.xml in document order and collect the text shown within a
 * field's result or between a bookmark's start and end.
 */
#include "WordFixtures.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>

namespace wordtest {

// Content types for the main part; they are passed to wordPackage and compared with what
// contentTypeOf returns.
const char TemplateType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
const char MacroTemplateType[] = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
const char DocumentType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

namespace {

QString escaped(const QString &text)
{
    // toHtmlEscaped turns &, <, > and " into entities, so names and values can go into element
    // text and double-quoted attributes.
    return text.toHtmlEscaped();
}

QString runs(const QString &text)
{
    // Every result run is bold and keeps its spaces, so tests can check that formatting survives
    // and that a blank result such as five spaces is not trimmed.
    return QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(escaped(text));
}

// Every node below root in document order, as pugixml's own XPath gives it: independent of the
// walk the code under test does.
pugi::xpath_node_set inDocumentOrder(pugi::xml_node root)
{
    // sort() puts the set into document order; both readers below rely on meeting a start before
    // its end.
    pugi::xpath_node_set nodes = root.select_nodes("descendant::node()");
    nodes.sort();
    return nodes;
}

void appendShown(pugi::xml_node node, QString *text)
{
    // Text nodes have empty names and are skipped here, and a w:t's text is read through the
    // element itself, so no text is counted twice.
    const std::string name = node.name();
    if (name == "w:t")
        text->append(QString::fromUtf8(node.text().get()));
    else if (name == "w:br")
        text->append(QLatin1Char('\n'));
    else if (name == "w:tab")
        text->append(QLatin1Char('\t'));
}

} // namespace

QString formField(const QString &name, const QString &result, int maxLength, int id)
{
    // A maxLength of zero or less writes no w:maxLength element, so the field has no limit of its
    // own.
    const QString limit = maxLength > 0 ? QStringLiteral("<w:maxLength w:val=\"%1\"/>").arg(maxLength) : QString();
    // %1 is filled first, with the id that bookmarkStart and bookmarkEnd share. The three-argument
    // arg then fills %2, %3 and %4 in one pass, so a name or result containing something like "%3"
    // is not substituted again. The bookmark named after the field encloses it from begin to end.
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>"
                          "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"%2\"/>"
                          "<w:enabled/><w:calcOnExit w:val=\"0\"/><w:textInput>%3</w:textInput></w:ffData>"
                          "</w:fldChar></w:r>"
                          "<w:r><w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
                          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>%4"
                          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                          "<w:bookmarkEnd w:id=\"%1\"/>")
        .arg(id)
        .arg(escaped(name), limit, runs(result));
}

QString bookmark(const QString &name, const QString &text, int id)
{
    // Empty text writes no run, which gives a collapsed bookmark whose end follows its start
    // directly.
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>%3<w:bookmarkEnd w:id=\"%1\"/>")
        .arg(id)
        .arg(escaped(name), text.isEmpty() ? QString() : runs(text));
}

QString paragraph(const QString &content)
{
    return QStringLiteral("<w:p>%1</w:p>").arg(content);
}

QByteArray *Parts::find(const std::string &name)
{
    // Searches in order and returns the first part with exactly that name, or nullptr. The pointer
    // stays valid only until parts grows.
    for (auto &part : parts) {
        if (part.first == name)
            return &part.second;
    }
    return nullptr;
}

Parts wordPackage(const QString &body, const char *mainType)
{
    // word/document.xml is added last, so a test can drop it with pop_back. The body goes before
    // w:sectPr, and mainType becomes the Override for /word/document.xml.
    Parts package;
    package.parts.emplace_back(
        "[Content_Types].xml",
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/word/document.xml\" ContentType=\"")
            + mainType + "\"/></Types>");
    package.parts.emplace_back(
        "_rels/.rels",
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                   "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
    package.parts.emplace_back(
        "word/document.xml",
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:body>%1<w:sectPr/></w:body></w:document>")
            .arg(body)
            .toUtf8());
    return package;
}

void addMacros(Parts *package)
{
    // The reference is used only before the parts are appended below, since emplace_back may
    // reallocate the vector it points into.
    QByteArray &types = *package->find("[Content_Types].xml");
    // The bin Default is inserted in front of the xml Default by matching its opening text;
    // vbaData.xml gets its own Override just before the closing tag.
    types.replace(
        "<Default Extension=\"xml\"",
        "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/><Default Extension=\"xml\"");
    types.replace(
        "</Types>",
        "<Override PartName=\"/word/vbaData.xml\" ContentType=\"application/vnd.ms-word.vbaData+xml\"/></Types>");
    package->parts.emplace_back(
        "word/_rels/document.xml.rels",
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId9\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\""
            " Target=\"vbaProject.bin\"/></Relationships>"));
    package->parts.emplace_back("word/vbaProject.bin", QByteArray("\xD0\xCF\x11\xE0 macro project", 20));
    package->parts.emplace_back(
        "word/_rels/vbaProject.bin.rels",
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/office/2006/relationships/wordVbaData\""
            " Target=\"vbaData.xml\"/></Relationships>"));
    package->parts.emplace_back("word/vbaData.xml", QByteArray("<wne:vbaSuppData xmlns:wne=\"urn:x\"/>"));
}

bool writeZip(const QString &path, const Parts &package)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at path.
    zip_t *zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto &[name, data] : package.parts) {
        // The source refers to data without copying it (freep 0) and is read when zip_close writes
        // the archive, so the parts must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // zip_close writes the archive; a nonzero result means nothing was saved.
    return zip_close(zip) == 0;
}

Parts readZip(const QString &path)
{
    Parts package;
    int error = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency when opening it. An archive
    // that cannot be opened gives an empty Parts.
    zip_t *zip = zip_open(path.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return package;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // Each entry is read whole into a buffer sized from its stat, and the parts keep the
        // archive's order.
        QByteArray data(qsizetype(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        package.parts.emplace_back(stat.name, data);
    }
    zip_discard(zip);
    return package;
}

QString formFieldResult(const QByteArray &documentXml, const QString &name)
{
    pugi::xml_document doc;
    // parse_ws_pcdata keeps text that is only whitespace, so a result of spaces reads back as
    // spaces.
    doc.load_buffer(documentXml.constData(), size_t(documentXml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    const pugi::xml_node root = doc.document_element();
    const std::string wanted = name.toStdString();
    int depth = 0; // nesting of fields inside the wanted one's begin
    bool inside = false; // within the wanted field
    bool result = false; // past its separator
    QString text;
    // Example: begin(wanted), separate, "A", begin(inner), separate, "x", end, "B", end gives
    // "AB". The inner begin raises depth to 1, so its separator and "x" are ignored, and its end
    // brings depth back to 0.
    for (const pugi::xpath_node &found : inDocumentOrder(root)) {
        const pugi::xml_node node = found.node();
        if (std::strcmp(node.name(), "w:fldChar") == 0) {
            const std::string type = node.attribute("w:fldCharType").value();
            // Only a begin whose ffData name is the wanted one starts the match; a begin met
            // inside that field counts as nesting instead.
            if (type == "begin") {
                if (inside)
                    ++depth;
                else if (wanted == node.child("w:ffData").child("w:name").attribute("w:val").value())
                    inside = true;
            } else if (inside && depth == 0 && type == "separate") {
                result = true;
            } else if (inside && type == "end") {
                // With post-decrement, the end met at depth 0 is the wanted field's own end, and
                // the collected text is returned.
                if (depth-- == 0)
                    return text;
            }
        } else if (result && depth == 0) {
            appendShown(node, &text);
        }
    }
    // Returned when no field has that name or its end never comes.
    return QStringLiteral("<no field>");
}

QString bookmarkText(const QByteArray &documentXml, const QString &name)
{
    pugi::xml_document doc;
    doc.load_buffer(documentXml.constData(), size_t(documentXml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    const pugi::xml_node root = doc.document_element();
    std::string id;
    QString text;
    for (const pugi::xpath_node &found : inDocumentOrder(root)) {
        const pugi::xml_node node = found.node();
        const std::string element = node.name();
        // Only the first start with exactly that name is used. Its w:id then pairs it with the
        // matching bookmarkEnd, so other bookmarks starting or ending inside add nothing.
        if (element == "w:bookmarkStart" && id.empty() && name.toStdString() == node.attribute("w:name").value())
            id = node.attribute("w:id").value();
        else if (element == "w:bookmarkEnd" && !id.empty() && id == node.attribute("w:id").value())
            return text;
        else if (!id.empty())
            appendShown(node, &text);
    }
    // Returned when the bookmark is absent or never ends.
    return QStringLiteral("<no bookmark>");
}

std::string contentTypeOf(const QByteArray &contentTypesXml, const std::string &partName)
{
    pugi::xml_document doc;
    doc.load_buffer(contentTypesXml.constData(), size_t(contentTypesXml.size()));
    // An Override for the exact part name wins over a Default for its extension.
    for (const pugi::xml_node entry : doc.document_element().children("Override")) {
        if (partName == entry.attribute("PartName").value())
            return entry.attribute("ContentType").value();
    }
    // Takes the text after the last dot, so "/word/document.xml" gives "xml". With no dot, npos +
    // 1 wraps to 0 and the whole name is compared.
    const std::string extension = partName.substr(partName.rfind('.') + 1);
    for (const pugi::xml_node entry : doc.document_element().children("Default")) {
        if (extension == entry.attribute("Extension").value())
            return entry.attribute("ContentType").value();
    }
    // An empty string means no entry matched.
    return {};
}

} // namespace wordtest
