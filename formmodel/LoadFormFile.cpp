#include "LoadFormFile.h"

#include "BinaryText.h"
#include "FileNames.h"
#include "FormText.h"
#include "Text.h"
#include "XmlText.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// An element that holds only blanks keeps them (a password may be blanks); blanks between
// elements are layout and are not kept. The top of the document is checked by documentElement.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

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
    form.Name = elementText(formNode.child("Name"));
    form.FormFolder += form.Name + u'/';
    form.Publisher = elementText(formNode.child("Publisher"));
    form.DateCreated = elementText(formNode.child("DateCreated"));
    form.Signature = elementText(formNode.child("Signature"));
    form.FormSigned = !form.Signature.isEmpty();
    form.DisplayText = elementText(formNode.child("DisplayText"));
    form.DisplayLink = elementText(formNode.child("DisplayLink"));
    form.Locked = elementText(formNode.child("Locked"));
    form.History = elementText(formNode.child("History"));
    form.GlobalHistory = elementText(formNode.child("GlobalHistory"));
}

void readLogo(pugi::xml_node formNode, LoadedForm &form)
{
    const pugi::xml_node logo = formNode.child("Logo");
    if (!logo)
        return;
    form.HasLogo = true;
    if (std::optional<QByteArray> bytes = elementBytes(logo))
        form.LogoData = std::move(*bytes);
}

// Every record starts from empty working values: an element a record lacks is empty text,
// never the previous record's value.
void readDepends(pugi::xml_node formNode, LoadedForm &form)
{
    forEachRecord(firstAt(formNode, "GUI", "Depends"), [&](pugi::xml_node record) {
        const QString name = elementText(record.child("DependName"));
        const pugi::xml_node data = record.child("DependData");
        if (!data)
            return;
        if (std::optional<QByteArray> bytes = elementBytes(data))
            form.DependFiles.append(DependFile{name, std::move(*bytes)});
    });
}

void readControls(pugi::xml_node formNode, LoadedForm &form)
{
    forEachRecord(firstAt(formNode, "GUI", "Controls"), [&](pugi::xml_node record) {
        KTControl control{
            elementText(record.child("Binding")),      elementText(record.child("Tab")),
            elementText(record.child("TabName")),      elementText(record.child("TopPos")),
            elementText(record.child("LeftPos")),      elementText(record.child("ControlHeight")),
            elementText(record.child("ControlWidth")), elementText(record.child("Backcolor")),
            elementText(record.child("Tag")),          elementText(record.child("LoadScript")),
            elementText(record.child("ClickScript")),  elementText(record.child("OutputProperty")),
            elementText(record.child("OutputMark")),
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
        action.KT_ActionName = elementText(record.child("ActionName"));
        action.KT_ActionType = elementText(record.child("ActionType"));
        action.KT_ActionHidden = elementText(record.child("ActionHidden"));
        action.KT_ActionBeforeScript = elementText(record.child("ActionBeforeScript"));
        action.KT_ActionAfterScript = elementText(record.child("ActionAfterScript"));
        action.KT_ActionData = elementText(record.child("ActionData"));

        std::optional<TemplateFile> pendingTemplate;
        if (const pugi::xml_node reference = record.child("ActionReference")) {
            // Only these two exact types carry a template; the write-out sets their reference.
            const bool word = action.KT_ActionType == u"Word";
            if (word || action.KT_ActionType == u"RTF") {
                if (std::optional<QByteArray> bytes = elementBytes(reference))
                    pendingTemplate
                        = TemplateFile{action.KT_ActionName, word ? QStringLiteral(".dot") : QStringLiteral(".doc"),
                                       std::move(*bytes)};
            } else {
                action.KT_ActionReference = elementText(reference);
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
FormLoadResult loadFormText(std::optional<QByteArray> text, LoadedForm form)
{
    const auto notAForm = [&form] {
        return FormLoadResult::failure(FormLoad::NotAForm, QStringLiteral("The file is not a form file."),
                                       std::move(form));
    };
    if (!text || text->isEmpty())
        return notAForm();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed
        = document.load_buffer_inplace(text->data(), size_t(text->size()), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return notAForm();
    const pugi::xml_node root = documentElement(document);
    const pugi::xml_node formNode = std::strcmp(root.name(), "KT") == 0 ? root.child("Form") : pugi::xml_node();
    if (!formNode)
        return notAForm();

    readHeader(formNode, form);
    readLogo(formNode, form);
    readDepends(formNode, form);
    readControls(formNode, form);
    readActions(formNode, form);
    // The name becomes the form's folder.
    if (isBlank(form.Name))
        return FormLoadResult::failure(FormLoad::Unnamed, QStringLiteral("The form file holds no form name."),
                                       std::move(form));
    if (!isPlainFileName(form.Name))
        return FormLoadResult::failure(FormLoad::Unnamed, QStringLiteral("The form's name is not a plain file name."),
                                       std::move(form));
    return FormLoadResult::success(std::move(form));
}

// A new form, in its forms folder.
LoadedForm startLoad(const QString &formsFolder)
{
    LoadedForm form;
    form.FormFolder = formsFolder;
    if (!form.FormFolder.endsWith(u'/'))
        form.FormFolder += u'/';
    return form;
}

} // namespace

FormLoadResult LoadFormBytes(const QByteArray &fileBytes, const QString &formsFolder, const QByteArray &key)
{
    return loadFormText(formText(fileBytes, key), startLoad(formsFolder));
}

FormLoadResult LoadFormFile(const QString &formPath, const QString &formsFolder, const QByteArray &key)
{
    const auto unreadable = [&](const QString &why) {
        return FormLoadResult::failure(FormLoad::Unreadable,
                                       QStringLiteral("The form file %1 could not be read: %2.").arg(formPath, why),
                                       startLoad(formsFolder));
    };
    // Only a regular file: a device or a pipe could be read without end.
    if (!QFileInfo(formPath).isFile())
        return unreadable(QStringLiteral("it is missing or not a regular file"));
    QFile file(formPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return unreadable(file.errorString());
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
            return unreadable(file.errorString());
        bytes.truncate(at + qsizetype(got));
        if (got == 0)
            break;
    }
    return loadFormText(formText(std::move(bytes), key), startLoad(formsFolder));
}
