#include "LoadFormFile.h"

#include "BinaryText.h"
#include "FormText.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kDatatypesNamespace = "urn:schemas-microsoft-com:datatypes";

// An element that holds only blanks keeps them (a password may be blanks); blanks between
// elements are layout and are not kept. The top of the document is checked by documentElement.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

// The text below an element, in document order, as UTF-8. Most elements hold one text node,
// which is handed back without a copy; otherwise the pieces are joined in `scratch`.
std::string_view textOf(pugi::xml_node element, std::string &scratch)
{
    pugi::xml_node node = element.first_child();
    if (!node)
        return {};
    const auto isText = [](pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; };
    if (!node.next_sibling() && isText(node))
        return node.value();
    // Walked without recursion: a hostile file can nest elements very deep.
    scratch.clear();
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

QString textOf(pugi::xml_node element)
{
    std::string scratch;
    const std::string_view text = textOf(element, scratch);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The namespace URI bound to `prefix` where `element` stands, or nothing when unbound.
std::optional<std::string_view> namespaceOf(pugi::xml_node element, std::string_view prefix)
{
    const std::string declaration = "xmlns:" + std::string(prefix);
    for (pugi::xml_node node = element; node; node = node.parent()) {
        if (const pugi::xml_attribute attribute = node.attribute(declaration.c_str()))
            return std::string_view(attribute.value());
    }
    return std::nullopt;
}

// The binary type an element declares with the data-types attribute "dt" (prefix bound to
// the XML-Data namespace; an unbound "dt:dt" is taken too, as older writers leave it undeclared).
BinaryEncoding declaredEncoding(pugi::xml_node element)
{
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        const size_t colon = name.find(':');
        if (colon == std::string_view::npos || name.substr(colon + 1) != "dt")
            continue;
        const std::string_view prefix = name.substr(0, colon);
        if (prefix == "xmlns")
            continue;
        const std::optional<std::string_view> uri = namespaceOf(element, prefix);
        if (uri ? *uri != kDatatypesNamespace : prefix != "dt")
            continue;
        const std::string_view type = attribute.value();
        if (type == "bin.base64")
            return BinaryEncoding::Base64;
        if (type == "bin.hex")
            return BinaryEncoding::Hex;
    }
    return BinaryEncoding::None;
}

// The text of a binary element for the decoder, which stops at the text's NUL. Carried files
// make these texts most of the document; a text parsed in place lies before the next node in
// document order, so the distance to that node bounds it without a pass to find its length.
std::string_view binaryTextOf(pugi::xml_node element, std::string &scratch)
{
    const pugi::xml_node text = element.first_child();
    if (!text || text.next_sibling() || (text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata))
        return textOf(element, scratch);
    pugi::xml_node after = element;
    while (after && !after.next_sibling())
        after = after.parent();
    const ptrdiff_t from = text.offset_debug();
    const ptrdiff_t to = after ? after.next_sibling().offset_debug() : -1;
    if (from < 0 || to <= from)
        return text.value();
    return std::string_view(text.value(), size_t(to - from));
}

// The bytes of a binary element. An element without a declared binary type, or whose text does
// not decode, gives no bytes: the step that wanted them is skipped.
std::optional<QByteArray> bytesOf(pugi::xml_node element)
{
    const BinaryEncoding encoding = declaredEncoding(element);
    if (encoding == BinaryEncoding::None)
        return std::nullopt;
    std::string scratch;
    return decodeBinaryText(binaryTextOf(element, scratch), encoding);
}

// The first element at child/grandchild, as a location path would find it.
pugi::xml_node firstAt(pugi::xml_node parent, const char *child, const char *grandchild)
{
    for (pugi::xml_node node = parent.child(child); node; node = node.next_sibling(child)) {
        if (pugi::xml_node found = node.child(grandchild))
            return found;
    }
    return {};
}

// Each record of a list is one child element, whatever its name; text and comments between
// records are not records.
template <typename Visit>
void forEachRecord(pugi::xml_node list, Visit visit)
{
    for (pugi::xml_node record = list.first_child(); record; record = record.next_sibling()) {
        if (record.type() == pugi::node_element)
            visit(record);
    }
}

void readHeader(pugi::xml_node formNode, LoadedForm &form)
{
    form.Name = textOf(formNode.child("Name"));
    form.FormFolder += form.Name + u'/';
    form.Publisher = textOf(formNode.child("Publisher"));
    form.DateCreated = textOf(formNode.child("DateCreated"));
    form.Signature = textOf(formNode.child("Signature"));
    form.FormSigned = !form.Signature.isEmpty();
    form.DisplayText = textOf(formNode.child("DisplayText"));
    form.DisplayLink = textOf(formNode.child("DisplayLink"));
    form.Locked = textOf(formNode.child("Locked"));
    form.History = textOf(formNode.child("History"));
    form.GlobalHistory = textOf(formNode.child("GlobalHistory"));
}

void readLogo(pugi::xml_node formNode, LoadedForm &form)
{
    const pugi::xml_node logo = formNode.child("Logo");
    if (!logo)
        return;
    form.HasLogo = true;
    if (std::optional<QByteArray> bytes = bytesOf(logo))
        form.LogoData = std::move(*bytes);
}

// Every record starts from empty working values: an element a record lacks is empty text,
// never the previous record's value.
void readDepends(pugi::xml_node formNode, LoadedForm &form)
{
    forEachRecord(firstAt(formNode, "GUI", "Depends"), [&](pugi::xml_node record) {
        const QString name = textOf(record.child("DependName"));
        const pugi::xml_node data = record.child("DependData");
        if (!data)
            return;
        if (std::optional<QByteArray> bytes = bytesOf(data))
            form.DependFiles.append(DependFile{name, std::move(*bytes)});
    });
}

void readControls(pugi::xml_node formNode, LoadedForm &form)
{
    forEachRecord(firstAt(formNode, "GUI", "Controls"), [&](pugi::xml_node record) {
        KTControl control{
            textOf(record.child("Binding")),      textOf(record.child("Tab")),
            textOf(record.child("TabName")),      textOf(record.child("TopPos")),
            textOf(record.child("LeftPos")),      textOf(record.child("ControlHeight")),
            textOf(record.child("ControlWidth")), textOf(record.child("Backcolor")),
            textOf(record.child("Tag")),          textOf(record.child("LoadScript")),
            textOf(record.child("ClickScript")),  textOf(record.child("OutputProperty")),
            textOf(record.child("OutputMark")),
        };
        const QString key = control.KT_OutputMark;
        // A duplicate key drops the record; the load goes on.
        (void)form.FormControls.Add(std::move(control), key);
    });
}

void readActions(pugi::xml_node formNode, LoadedForm &form)
{
    forEachRecord(formNode.child("Actions"), [&](pugi::xml_node record) {
        KTAction action;
        action.KT_ActionName = textOf(record.child("ActionName"));
        action.KT_ActionType = textOf(record.child("ActionType"));
        action.KT_ActionHidden = textOf(record.child("ActionHidden"));
        action.KT_ActionBeforeScript = textOf(record.child("ActionBeforeScript"));
        action.KT_ActionAfterScript = textOf(record.child("ActionAfterScript"));
        action.KT_ActionData = textOf(record.child("ActionData"));

        std::optional<TemplateFile> pendingTemplate;
        if (const pugi::xml_node reference = record.child("ActionReference")) {
            // Only these two exact types carry a template; the write-out sets their reference.
            const bool word = action.KT_ActionType == u"Word";
            if (word || action.KT_ActionType == u"RTF") {
                if (std::optional<QByteArray> bytes = bytesOf(reference))
                    pendingTemplate
                        = TemplateFile{action.KT_ActionName, word ? QStringLiteral(".dot") : QStringLiteral(".doc"),
                                       std::move(*bytes)};
            } else {
                action.KT_ActionReference = textOf(reference);
            }
        }
        const QString key = action.KT_ActionName;
        // A template is kept only for an action that is kept, so a dropped duplicate cannot
        // overwrite the kept action's template at write-out.
        if (form.FormActions.Add(std::move(action), key) && pendingTemplate)
            form.TemplateFiles.append(std::move(*pendingTemplate));
    });
}

} // namespace

namespace {

// The one element at the top of the document, or nothing when the document is not well-formed
// there: the parser takes the text as a fragment so that a second top-level element, or text
// after the element, can be seen and refused. Comments, processing instructions and the XML
// declaration are not kept, so they may stand anywhere at the top.
pugi::xml_node documentElement(const pugi::xml_document &document)
{
    pugi::xml_node element;
    for (const pugi::xml_node node : document.children()) {
        if (node.type() != pugi::node_element || element)
            return {};
        element = node;
    }
    return element;
}

// Parses the document text (UTF-8, parsed in place) into `form`, whose folder is already set.
int loadFormText(std::optional<QByteArray> text, LoadedForm &form)
{
    if (!text || text->isEmpty())
        return 1;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed
        = document.load_buffer_inplace(text->data(), size_t(text->size()), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return 1;
    const pugi::xml_node root = documentElement(document);
    const pugi::xml_node formNode = std::strcmp(root.name(), "KT") == 0 ? root.child("Form") : pugi::xml_node();
    if (!formNode)
        return 1;

    readHeader(formNode, form);
    readLogo(formNode, form);
    readDepends(formNode, form);
    readControls(formNode, form);
    readActions(formNode, form);
    return 0;
}

// A load replaces everything an earlier one left, header and flags included.
void startLoad(const QString &formsFolder, LoadedForm &form)
{
    form = LoadedForm{};
    form.FormFolder = formsFolder;
    if (!form.FormFolder.endsWith(u'/'))
        form.FormFolder += u'/';
}

} // namespace

int LoadFormBytes(const QByteArray &fileBytes, const QString &formsFolder, LoadedForm &form, const QByteArray &key)
{
    startLoad(formsFolder, form);
    return loadFormText(formText(fileBytes, key), form);
}

int LoadFormFile(const QString &formPath, const QString &formsFolder, LoadedForm &form, const QByteArray &key)
{
    startLoad(formsFolder, form);
    // A missing or unreadable file ends like an empty one: result 1.
    // Only a regular file: a device or a pipe could be read without end.
    if (!QFileInfo(formPath).isFile())
        return 1;
    QFile file(formPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 1;
    // The whole file in one read into the buffer that becomes the text, with room for characters
    // that grow in UTF-8; it is deciphered and parsed where it lies.
    const qsizetype expected = file.size();
    QByteArray bytes;
    bytes.reserve(expected + expected / 8 + 1);
    for (;;) {
        // A file that grew while it is read is read to its end all the same.
        const qsizetype at = bytes.size();
        const qsizetype room = bytes.capacity() > at ? bytes.capacity() - at : 64 * 1024;
        bytes.resize(at + room);
        const qint64 got = file.read(bytes.data() + at, room);
        if (got < 0)
            return 1;
        bytes.truncate(at + qsizetype(got));
        if (got == 0)
            break;
    }
    return loadFormText(formText(std::move(bytes), key), form);
}
