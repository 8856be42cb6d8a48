/*
 * Turns a Word template package into a new document and saves it under a free numbered name.
 * fromTemplate checks the package relationships and content types, requires the main part to carry
 * a Word main content type, and strips macro parts and the relationships pointing at them. It then
 * declares the main part as a plain document and loads it into a MainDocumentPart. Bookmark and
 * form-field calls go straight to that part. toBytes puts the part's current XML into the package
 * and writes it, and finish saves those bytes and hands the file to the opener.
 */
#include "OoxmlDocument.h"

#include "MainDocumentPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace {

// Part names are held without a leading slash, which partName strips from relationship targets and
// override names.
const char ContentTypesPart[] = "[Content_Types].xml";
const char PackageRelationshipsPart[] = "_rels/.rels";

// Main part content types a template can carry.
const char *const WordMainTypes[] = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
};

// Parts that hold macros or their key bindings; a .docx must not carry them.
const char *const MacroTypes[] = {
    "application/vnd.ms-office.vbaProject",
    "application/vnd.ms-office.vbaProjectSignature",
    "application/vnd.ms-office.vbaProjectSignatureAgile",
    "application/vnd.ms-office.vbaProjectSignatureV3",
    "application/vnd.ms-word.vbaData+xml",
    "application/vnd.ms-word.keyMapCustomizations+xml",
};

// The same parts by their usual names, wherever they lie.
const char *const MacroPartNames[] = {
    "vbaProject.bin",
    "vbaData.xml",
    "vbaProjectSignature.bin",
    "vbaProjectSignatureAgile.bin",
    "vbaProjectSignatureV3.bin",
};

// The last segments of the relationship types that point at them.
const char *const MacroRelationshipTypes[] = {
    "/vbaProject",
    "/wordVbaData",
    "/keyMapCustomizations",
    "/vbaProjectSignature",
    "/vbaProjectSignatureAgile",
    "/vbaProjectSignatureV3",
};

bool isMacroType(std::string_view type)
{
    for (const char *macro : MacroTypes) {
        if (type == macro)
            return true;
    }
    return false;
}

// Compares only the last segment of the decoded name, ignoring case, so "word/VBAPROJECT.BIN"
// matches like "vbaProject.bin".
bool isMacroName(const QString &part)
{
    const QString decoded = OoxmlPackage::decodedName(part);
    const QStringView file = QStringView(decoded).mid(decoded.lastIndexOf(QLatin1Char('/')) + 1);
    for (const char *name : MacroPartNames) {
        if (file.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Drops any prefix, so Relationship, Override and Default entries match whatever prefix the
// package uses.
std::string_view localName(const pugi::xml_node &node)
{
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A null pointer, as for a missing part, counts as a failed parse; parse_declaration keeps the XML
// declaration so serialize writes it back.
bool parse(const QByteArray *xml, pugi::xml_document *doc)
{
    return xml
        && doc->load_buffer(xml->constData(), size_t(xml->size()), pugi::parse_default | pugi::parse_declaration);
}

QByteArray serialize(const pugi::xml_document &doc)
{
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void *data, size_t size) override
        {
            out.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

// "/word/document.xml" and "word/document.xml" name the same part.
QString partName(const char *target)
{
    QString name = QString::fromUtf8(target);
    // Every leading slash goes, so "//x" becomes "x" as well.
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

// The part a relationship of `source` points at, resolved against the source's folder.
QString resolveTarget(const QString &source, const char *target)
{
    // Absolute targets count from the package root. Relative ones join the source's folder and
    // cleanPath folds "..": source "word/document.xml" with "../customXml/item1.xml" gives
    // "customXml/item1.xml". The package source "" has no folder, so its targets start at the
    // root.
    if (target[0] == '/')
        return partName(target);
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : source.left(slash + 1);
    return QDir::cleanPath(folder + QString::fromUtf8(target));
}

// The part whose relationships a relationships part holds: "word/_rels/document.xml.rels" holds
// those of "word/document.xml", "_rels/.rels" those of the package itself (""). Nothing for a part
// that holds no relationships.
std::optional<QString> sourceOfRelationships(const QString &name)
{
    const QLatin1String folder("_rels/");
    const QLatin1String extension(".rels");
    // "word/_rels/document.xml.rels" splits into owner "word/_rels/" and file "document.xml.rels",
    // giving "word/document.xml". "_rels/.rels" gives an empty folder and file, hence "".
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString owner = name.left(slash + 1);
    const QString file = name.mid(slash + 1);
    if (!owner.endsWith(folder, Qt::CaseInsensitive) || !file.endsWith(extension, Qt::CaseInsensitive))
        return std::nullopt;
    const QString ownerFolder = owner.left(owner.size() - folder.size());
    // Refuses names such as "x_rels/a.rels", where "_rels/" is only the tail of a longer folder
    // name.
    if (!ownerFolder.isEmpty() && !ownerFolder.endsWith(QLatin1Char('/')))
        return std::nullopt;
    return ownerFolder + file.left(file.size() - extension.size());
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Matched by the tail so any namespace URI before it is accepted.
bool isMacroRelationship(std::string_view type)
{
    for (const char *macro : MacroRelationshipTypes) {
        if (endsWith(type, macro))
            return true;
    }
    return false;
}

// External targets point outside the package, so they are never resolved to part names.
bool isExternal(const pugi::xml_node &relationship)
{
    return std::string_view(relationship.attribute("TargetMode").value()) == "External";
}

// The main part, as the package relationships name it; empty when they name none.
QString mainPartName(const pugi::xml_document &relationships)
{
    // The first Relationship whose type ends in /officeDocument wins; its target loses any leading
    // slash.
    for (const pugi::xml_node rel : relationships.document_element().children()) {
        if (localName(rel) == "Relationship" && endsWith(rel.attribute("Type").value(), "/officeDocument"))
            return partName(rel.attribute("Target").value());
    }
    return {};
}

// Each part's content type: its override, else the default for its extension.
class ContentTypes {
public:
    explicit ContentTypes(const pugi::xml_document &types)
    {
        for (const pugi::xml_node entry : types.document_element().children()) {
            const std::string_view kind = localName(entry);
            // Entries other than Override and Default get no table. Override keys are comparable
            // part names and Default keys are case-folded extensions.
            QHash<QString, std::string> *table = kind == "Override" ? &m_overrides
                : kind == "Default"                                 ? &m_defaults
                                                                    : nullptr;
            const QString key = kind == "Override"
                ? OoxmlPackage::comparableName(partName(entry.attribute("PartName").value()))
                : QString::fromUtf8(entry.attribute("Extension").value()).toCaseFolded();
            // The first entry for a part or an extension counts.
            if (table && !table->contains(key))
                table->insert(key, entry.attribute("ContentType").value());
        }
    }

    std::string typeOf(const QString &part) const
    {
        // An override for the exact part wins, else the default for the decoded name's suffix, so
        // "vbaProject.bin" takes the "bin" default; empty when neither exists.
        if (const auto it = m_overrides.constFind(OoxmlPackage::comparableName(part)); it != m_overrides.cend())
            return *it;
        return m_defaults.value(QFileInfo(OoxmlPackage::decodedName(part)).suffix().toCaseFolded());
    }

private:
    QHash<QString, std::string> m_overrides;
    QHash<QString, std::string> m_defaults;
};

// A relationships part of the package, parsed, with the part whose relationships it holds.
struct RelationshipsPart {
    QString name;
    QString source;
    std::unique_ptr<pugi::xml_document> doc;
};

// The macro parts: known by content type, by name and by the relationships that point at them, so
// a part the content types leave undeclared is found too. `relationshipsParts` gets every
// relationships part that parses.
QSet<QString> macroParts(const OoxmlPackage &package, const ContentTypes &types,
                         std::vector<RelationshipsPart> &relationshipsParts)
{
    // The first pass marks parts by content type or by file name.
    QSet<QString> macros;
    for (const OoxmlPackage::Part &part : package.parts()) {
        if (isMacroType(types.typeOf(part.name)) || isMacroName(part.name))
            macros.insert(OoxmlPackage::comparableName(part.name));
    }
    // The second pass parses every relationships part. Internal relationships of a macro type add
    // their resolved targets, which catches undeclared or renamed macro parts. Parts that are not
    // relationships parts, or that fail to parse, are skipped and not kept.
    for (const OoxmlPackage::Part &part : package.parts()) {
        const std::optional<QString> source = sourceOfRelationships(part.name);
        auto doc = std::make_unique<pugi::xml_document>();
        if (!source || !parse(&part.data, doc.get()))
            continue;
        for (const pugi::xml_node rel : doc->document_element().children()) {
            if (isMacroRelationship(rel.attribute("Type").value()) && !isExternal(rel))
                macros.insert(OoxmlPackage::comparableName(resolveTarget(*source, rel.attribute("Target").value())));
        }
        relationshipsParts.push_back({part.name, *source, std::move(doc)});
    }
    return macros;
}

// A new document never carries the template's macros (Word keeps them in the template), and a
// .docx cannot hold them: they go with their own relationships and every relationship that
// points at them.
void dropMacros(OoxmlPackage &package, const ContentTypes &types)
{
    std::vector<RelationshipsPart> relationshipsParts;
    const QSet<QString> dropped = macroParts(package, types, relationshipsParts);
    // Each parsed relationships part loses relationships of a macro type, external ones included,
    // and internal ones whose target was dropped; only changed parts are written back.
    for (const RelationshipsPart &relsPart : relationshipsParts) {
        bool changed = false;
        pugi::xml_node root = relsPart.doc->document_element();
        for (pugi::xml_node rel = root.first_child(), next; rel; rel = next) {
            next = rel.next_sibling();
            if (isMacroRelationship(rel.attribute("Type").value())
                || (!isExternal(rel)
                    && dropped.contains(OoxmlPackage::comparableName(
                        resolveTarget(relsPart.source, rel.attribute("Target").value()))))) {
                root.remove_child(rel);
                changed = true;
            }
        }
        if (changed)
            package.set(relsPart.name, serialize(*relsPart.doc));
    }
    QStringList removed;
    // A part goes when it is a macro part or the relationships part of one; the package's own
    // relationships, whose owner is "", are never removed on that second ground. Removal waits
    // until the scan of parts() ends.
    for (const OoxmlPackage::Part &part : package.parts()) {
        const std::optional<QString> owner = sourceOfRelationships(part.name);
        if (dropped.contains(OoxmlPackage::comparableName(part.name))
            || (owner && !owner->isEmpty() && dropped.contains(OoxmlPackage::comparableName(*owner))))
            removed << part.name;
    }
    for (const QString &part : std::as_const(removed))
        package.remove(part);
}

// The content types of a document: the main part declared as a document's, and overrides only for
// parts that are still there (neither the macro parts nor the entries the package reader left out).
void declareDocumentTypes(pugi::xml_document &types, const OoxmlPackage &package, const QString &mainName)
{
    pugi::xml_node typesRoot = types.document_element();
    QSet<QString> present;
    for (const OoxmlPackage::Part &part : package.parts())
        present.insert(OoxmlPackage::comparableName(part.name));
    bool mainOverridden = false;
    for (pugi::xml_node entry = typesRoot.first_child(), next; entry; entry = next) {
        next = entry.next_sibling();
        const std::string_view kind = localName(entry);
        // Defaults of a macro type go, and so do overrides for parts that are gone. The main
        // part's override takes the plain document type, which turns a template or macro-enabled
        // main type into a document one.
        if (kind == "Default" && isMacroType(entry.attribute("ContentType").value())) {
            typesRoot.remove_child(entry);
        } else if (kind == "Override") {
            const QString part = partName(entry.attribute("PartName").value());
            if (!present.contains(OoxmlPackage::comparableName(part))) {
                typesRoot.remove_child(entry);
            } else if (OoxmlPackage::comparableName(part) == OoxmlPackage::comparableName(mainName)) {
                entry.attribute("ContentType").set_value(OoxmlDocument::DocumentContentType);
                mainOverridden = true;
            }
        }
    }
    // Without an override the main part would fall back to its extension's default. One is
    // therefore added with the root's prefix: root "ct:Types" gets "ct:Override", an unprefixed
    // root plain "Override". PartName gets its leading slash back.
    if (mainOverridden)
        return;
    const std::string_view rootName = typesRoot.name();
    const auto colon = rootName.find(':');
    const std::string overrideName
        = std::string(colon == std::string_view::npos ? std::string_view() : rootName.substr(0, colon + 1))
        + "Override";
    pugi::xml_node entry = typesRoot.append_child(overrideName.c_str());
    entry.append_attribute("PartName").set_value(('/' + mainName).toUtf8().constData());
    entry.append_attribute("ContentType").set_value(OoxmlDocument::DocumentContentType);
}

} // namespace

OoxmlDocument::OoxmlDocument() = default;
OoxmlDocument::~OoxmlDocument() = default;

const char OoxmlDocument::DocumentContentType[]
    = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

Result<Outcome, std::unique_ptr<OoxmlDocument>> OoxmlDocument::fromTemplate(OoxmlPackage package,
                                                                            const QString &baseName,
                                                                            const QString &documentsFolder,
                                                                            DocumentOpener opener)
{
    using Made = Result<Outcome, std::unique_ptr<OoxmlDocument>>;
    // Every structural check fails with this same message.
    const auto notWord = [] { return Made::failure(QStringLiteral("is not a Word document")); };
    pugi::xml_document relationships;
    pugi::xml_document types;
    // Both the package relationships and the content types must exist and parse.
    if (!parse(package.find(QString::fromLatin1(PackageRelationshipsPart)), &relationships)
        || !parse(package.find(QString::fromLatin1(ContentTypesPart)), &types))
        return notWord();
    const QString mainName = mainPartName(relationships);
    if (mainName.isEmpty() || !package.find(mainName))
        return notWord();
    const ContentTypes contentTypes(types);
    const std::string mainType = contentTypes.typeOf(mainName);
    // The main part's type must be one of the four Word main types, so other Office packages are
    // refused.
    if (std::find(std::begin(WordMainTypes), std::end(WordMainTypes), mainType) == std::end(WordMainTypes))
        return notWord();
    dropMacros(package, contentTypes);
    // Both parts are checked again, because dropping macros removes them if they matched as macro
    // parts.
    if (!package.find(mainName) || !package.find(QString::fromLatin1(PackageRelationshipsPart)))
        return notWord();
    // Content types are declared after dropping, so overrides of removed parts go as well.
    declareDocumentTypes(types, package, mainName);
    package.set(QString::fromLatin1(ContentTypesPart), serialize(types));

    std::unique_ptr<OoxmlDocument> document(new OoxmlDocument);
    document->m_main = std::make_unique<MainDocumentPart>();
    // Loading still fails for XML that is not well-formed or a root that is not a document in the
    // main namespace; load's reason is added to the message.
    if (const Result<> loaded = document->m_main->load(*package.find(mainName)); !loaded)
        return Made::failure(QStringLiteral("is damaged: %1").arg(loaded.message()));
    // The stored package keeps the main part as loaded; toBytes puts the edited tree's XML in
    // place each time it runs.
    document->m_package = std::move(package);
    document->m_mainPartName = mainName;
    document->m_baseName = baseName;
    document->m_folder = documentsFolder;
    document->m_opener = std::move(opener);
    return Made::success(std::move(document));
}

bool OoxmlDocument::bookmarkExists(const QString &name) const
{
    // hasBookmark can rebuild the index through the owned pointer, even from this const method.
    return m_main->hasBookmark(name);
}

bool OoxmlDocument::setFormFieldResult(const QString &name, const QString &value)
{
    return m_main->setFormFieldResult(name, value);
}

bool OoxmlDocument::typeAtBookmark(const QString &name, const QString &text)
{
    return m_main->typeAtBookmark(name, text);
}

Result<Outcome, QByteArray> OoxmlDocument::toBytes() const
{
    // A local package value takes the main part's current XML, and write packs it into bytes.
    OoxmlPackage package = m_package;
    package.set(m_mainPartName, m_main->save());
    return package.write();
}

Result<Outcome, QString> OoxmlDocument::finish()
{
    using Finished = Result<Outcome, QString>;
    // An assembly failure becomes a message with its reason; a save failure is returned exactly as
    // saveUnique gave it.
    const auto bytes = toBytes();
    if (!bytes)
        return Finished::failure(
            QStringLiteral("The new Word document could not be assembled: %1.").arg(bytes.message()));
    const auto saved = saveUnique(bytes.value());
    if (!saved)
        return saved;
    const QString &path = saved.value();
    // The opener is optional. When it reports failure, the saved path goes back with the message,
    // since the file now exists.
    if (m_opener && !m_opener(QUrl::fromLocalFile(path)))
        return Finished::failure(
            QStringLiteral("The Word document \"%1\" was saved but could not be opened.").arg(path), path);
    return saved;
}

Result<Outcome, QString> OoxmlDocument::saveUnique(const QByteArray &bytes) const
{
    const auto fail = [](const QString &message) { return Result<Outcome, QString>::failure(message); };
    // The folder is made absolute and created, with any missing parents, before the first name is
    // tried.
    const QDir folder(QDir(m_folder).absolutePath());
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("The documents folder \"%1\" cannot be created.").arg(m_folder));
    // Creating with O_EXCL: a name that exists, even from a process racing us, is never reused.
    for (int n = 1; n <= 100000; ++n) {
        // Names run "<base> 1.docx", "<base> 2.docx" and onwards, so base "Letter" tries "Letter
        // 1.docx" first.
        const QString path = folder.filePath(QStringLiteral("%1 %2.docx").arg(m_baseName).arg(n));
        QFile file(path);
        // NewOnly fails when the path exists; a new file is readable and writable by its owner
        // only.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            const QFileInfo existing(path);
            // A taken name, including a dangling symbolic link that exists() misses, moves on to
            // the next number; any other open failure stops at once.
            if (existing.exists() || existing.isSymLink())
                continue;
            return fail(
                QStringLiteral("The Word document \"%1\" cannot be created: %2.").arg(path, file.errorString()));
        }
        // After a short write, a failed flush or a close error, the partly written file is removed
        // and the reason reported.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            const QString reason = file.errorString();
            file.remove();
            return fail(QStringLiteral("The Word document \"%1\" could not be written: %2.").arg(path, reason));
        }
        return Result<Outcome, QString>::success(path);
    }
    // Reached only when all 100000 numbered names are taken.
    return fail(QStringLiteral("No free name is left for a new Word document in \"%1\".").arg(m_folder));
}

} // namespace platform
