#include "HistoryFile.h"

#include "AtomicFile.h"
#include "FieldData.h"
#include "FileEdit.h"
#include "HexDigit.h"
#include "Text.h"
#include "XmlText.h"

#include <QDate>
#include <QFile>
#include <QLocale>

#include <pugixml.hpp>

namespace {

// Line breaks stay as they are (the parser would turn CR LF into LF); a Data of blanks keeps them;
// another writer's comments and processing instructions are written back.
constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_declaration
    | pugi::parse_ws_pcdata_single | pugi::parse_comments | pugi::parse_pi;

const char kDeclaredEncoding[] = "ISO-8859-1";

struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

// The parser's UTF-8 output as ISO-8859-1: a character beyond it becomes a numeric character
// reference, which every XML reader turns back into the character.
QByteArray toLatin1(const QByteArray &utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    const auto *c = reinterpret_cast<const uchar *>(utf8.constData());
    const uchar *const end = c + utf8.size();
    while (c < end) {
        if (*c < 0x80) {
            const uchar *run = c;
            while (c < end && *c < 0x80)
                ++c;
            out.append(reinterpret_cast<const char *>(run), c - run);
            continue;
        }
        // The writer's output is well-formed UTF-8: a lead byte and its continuation bytes.
        int more = *c >= 0xF0 ? 3 : *c >= 0xE0 ? 2 : 1;
        char32_t code = *c & (0x3F >> more);
        ++c;
        for (; more > 0 && c < end; --more, ++c)
            code = (code << 6) | (*c & 0x3F);
        if (code < 0x100)
            out.append(char(code));
        else
            out.append("&#").append(QByteArray::number(quint32(code))).append(';');
    }
    return out;
}

void setText(pugi::xml_node element, const QString &text)
{
    element.text().set(xmlWritableText(text).toUtf8().constData());
}

QString textOf(pugi::xml_node element)
{
    return QString::fromUtf8(element.text().get());
}

void appendEntry(pugi::xml_node entries, const HistoryEntry &entry)
{
    pugi::xml_node node = entries.append_child("Entry");
    setText(node.append_child("DateTime"), entry.dateTime);
    setText(node.append_child("Data"), entry.data);
}

// A new document: the declaration and History/Entries; gives Entries.
pugi::xml_node newDocument(pugi::xml_document &document)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = kDeclaredEncoding;
    return document.append_child("History").append_child("Entries");
}

// The bytes are written in the encoding the declaration names, whatever it said before.
void declareLatin1(pugi::xml_document &document)
{
    pugi::xml_node declaration = document.first_child();
    if (declaration.type() != pugi::node_declaration) {
        declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
    }
    pugi::xml_attribute encoding = declaration.attribute("encoding");
    if (!encoding)
        encoding = declaration.insert_attribute_after("encoding", declaration.attribute("version"));
    encoding = kDeclaredEncoding;
}

QByteArray serialise(const pugi::xml_document &document)
{
    ByteWriter writer;
    // Another writer's document may hold control characters as references, which its parse here
    // accepts and no other reader does: they are left out, as they are from new entries.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_skip_control_chars,
                  pugi::encoding_utf8);
    return toLatin1(writer.bytes);
}

// The first History/Entries of a document, or the reason there is none.
using EntriesFound = platform::Result<HistoryStatus, pugi::xml_node>;

EntriesFound entriesOf(const pugi::xml_document &document, const pugi::xml_parse_result &parsed, const QString &path)
{
    if (!parsed)
        return EntriesFound::failure(HistoryStatus::NotHistory,
                                     QStringLiteral("%1 is not a history file: not well-formed XML at byte %2 (%3)")
                                         .arg(path)
                                         .arg(qint64(parsed.offset))
                                         .arg(QString::fromUtf8(parsed.description())));
    const pugi::xml_node entries = document.child("History").child("Entries");
    if (!entries)
        return EntriesFound::failure(
            HistoryStatus::NotHistory,
            QStringLiteral("%1 is not a history file: it has no History/Entries element").arg(path));
    return EntriesFound::success(entries);
}

// Parses a history document into `document`.
EntriesFound parseHistory(const QByteArray &bytes, const QString &path, pugi::xml_document &document)
{
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions);
    return entriesOf(document, parsed, path);
}

// Reads and parses a history file into `document`.
EntriesFound loadHistory(const QString &path, pugi::xml_document &document)
{
    const auto read = platform::readWholeFile(path);
    switch (read.status()) {
    case platform::FileRead::Missing:
        return EntriesFound::failure(HistoryStatus::Missing, read.message());
    case platform::FileRead::Unreadable:
        return EntriesFound::failure(HistoryStatus::Unreadable, read.message());
    case platform::FileRead::Ok:
        break;
    }
    return parseHistory(read.value(), path, document);
}

// Our own files begin with exactly this declaration. A new entry goes into them by splicing its
// bytes in before the closing tag of the first History/Entries, so a long history is not
// decoded and written out again node by node at every save.
const QByteArray kOwnDeclaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the end tag of `name` begins when it is the last markup before `end`, with only white
// space after it; nothing otherwise.
std::optional<qsizetype> endTagBefore(const QByteArray &bytes, qsizetype end, QByteArrayView name)
{
    qsizetype at = end;
    while (at > 0 && isXmlSpace(bytes[at - 1]))
        --at;
    if (at == 0 || bytes[at - 1] != '>')
        return std::nullopt;
    --at;
    while (at > 0 && isXmlSpace(bytes[at - 1]))
        --at;
    at -= name.size() + 2;
    if (at < 0 || QByteArrayView(bytes).sliced(at, 2) != "</"
        || QByteArrayView(bytes).sliced(at + 2, name.size()) != name)
        return std::nullopt;
    return at;
}

// Where the new entry goes in a document of ours: the start of the closing tag of the first
// History/Entries, when nothing but that tag, History's and white space follows the last entry.
// Nothing when the document must be rewritten whole instead (it holds anything after the last
// entry, even a comment); a failure when it is no history.
platform::Result<HistoryStatus, std::optional<qsizetype>> entriesClosingTag(const QByteArray &bytes,
                                                                            const QString &path)
{
    using Found = platform::Result<HistoryStatus, std::optional<qsizetype>>;
    // Only the structure matters here, and its markup is ASCII: the bytes are parsed as they lie
    // (no conversion), and comments and processing instructions count as nodes.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed
        = document.load_buffer(bytes.constData(), size_t(bytes.size()),
                               pugi::parse_minimal | pugi::parse_comments | pugi::parse_pi, pugi::encoding_utf8);
    const EntriesFound found = entriesOf(document, parsed, path);
    if (!found)
        return Found::failure(found.status(), found.message());
    const pugi::xml_node entries = found.value();
    const pugi::xml_node last = entries.last_child();
    if (!last || last.type() != pugi::node_element || entries.next_sibling() || entries.parent().next_sibling())
        return Found::success(std::nullopt);
    const std::optional<qsizetype> history = endTagBefore(bytes, bytes.size(), "History");
    if (!history)
        return Found::success(std::nullopt);
    return Found::success(endTagBefore(bytes, *history, "Entries"));
}

// Whether the bytes refer to a control character that XML cannot hold (older versions wrote
// them as "&#01;"): such a document is rewritten whole, which leaves them out.
bool holdsControlReference(const QByteArray &bytes)
{
    for (qsizetype at = bytes.indexOf("&#"); at >= 0; at = bytes.indexOf("&#", at + 2)) {
        qsizetype digit = at + 2;
        const bool hex = digit < bytes.size() && (bytes[digit] == 'x' || bytes[digit] == 'X');
        if (hex)
            ++digit;
        uint value = 0;
        qsizetype digits = 0;
        for (; digit < bytes.size() && value < 0x20; ++digit, ++digits) {
            const int d = platform::hexDigitValue(bytes[digit]);
            if (d < 0 || (!hex && d > 9))
                break;
            value = value * (hex ? 16 : 10) + uint(d);
        }
        if (digits > 0 && digit < bytes.size() && bytes[digit] == ';' && value < 0x20 && value != '\t' && value != '\n'
            && value != '\r')
            return true;
    }
    return false;
}

// The bytes of one Entry element, as the whole-document writer writes it.
QByteArray entryBytes(const HistoryEntry &entry);

// Puts the entry at the end of the first History/Entries of the document in bytes; a failure, and
// bytes as they were, when the document is no history.
HistorySave appendTo(QByteArray &bytes, const QString &path, const HistoryEntry &entry)
{
    if (bytes.startsWith(kOwnDeclaration) && !holdsControlReference(bytes)) {
        const auto closing = entriesClosingTag(bytes, path);
        if (!closing)
            return HistorySave::failure(closing.status(), closing.message());
        if (closing.value()) {
            bytes.insert(*closing.value(), entryBytes(entry));
            return HistorySave::success();
        }
    }
    // Another writer's document, or one with more after its last entry: rewritten whole, in our
    // encoding.
    pugi::xml_document document;
    const EntriesFound entries = parseHistory(bytes, path, document);
    if (!entries)
        return HistorySave::failure(entries.status(), entries.message());
    declareLatin1(document);
    appendEntry(entries.value(), entry);
    bytes = serialise(document);
    return HistorySave::success();
}

// The bytes of one Entry element, as the whole-document writer writes it.
QByteArray entryBytes(const HistoryEntry &entry)
{
    pugi::xml_document fragment;
    appendEntry(fragment, entry);
    return serialise(fragment);
}

} // namespace

QString historyDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QStringLiteral("MMMM-dd-yyyy"));
}

QByteArray historyDocument(const QList<HistoryEntry> &entries)
{
    pugi::xml_document document;
    const pugi::xml_node list = newDocument(document);
    for (const HistoryEntry &entry : entries)
        appendEntry(list, entry);
    return serialise(document);
}

HistoryRead readHistoryFile(const QString &path)
{
    pugi::xml_document document;
    const EntriesFound found = loadHistory(path, document);
    if (!found)
        return HistoryRead::failure(found.status(), found.message());
    QList<HistoryEntry> entries;
    for (pugi::xml_node entry = found.value().first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() == pugi::node_element)
            entries.append({textOf(entry.child("DateTime")), textOf(entry.child("Data"))});
    }
    return HistoryRead::success(std::move(entries));
}

HistorySave appendHistoryEntry(const QString &path, const HistoryEntry &entry, std::chrono::milliseconds lockTimeout)
{
    HistorySave appended = HistorySave::success();
    platform::FileEditOptions options;
    options.lockTimeout = lockTimeout;
    const platform::FileEditResult edited = platform::editFile(path, options, [&](QByteArray &bytes, bool exists) {
        if (!exists) {
            bytes = historyDocument({entry});
            return true;
        }
        appended = appendTo(bytes, path, entry);
        return bool(appended);
    });
    switch (edited.status()) {
    case platform::FileEditStatus::Ok:
        return HistorySave::success();
    case platform::FileEditStatus::Declined:
        return appended; // appendTo said why
    case platform::FileEditStatus::Busy:
        return HistorySave::failure(HistoryStatus::Busy, edited.message());
    case platform::FileEditStatus::Missing: // not asked for: a missing history is made
    case platform::FileEditStatus::Unreadable:
        return HistorySave::failure(HistoryStatus::Unreadable, edited.message());
    case platform::FileEditStatus::LockUnusable:
    case platform::FileEditStatus::SaveFailed:
    case platform::FileEditStatus::TooLarge:
        break;
    }
    return HistorySave::failure(HistoryStatus::SaveFailed, edited.message());
}

QList<HistoryNode> historyNodes(const QString &path, const QString &historyField)
{
    const HistoryRead read = readHistoryFile(path);
    if (read.status() == HistoryStatus::Missing)
        return {{QString::fromLatin1(kNoHistoryKey), QString::fromLatin1(kNoHistoryText), QString()}};
    QList<HistoryNode> nodes;
    nodes.reserve(read->size());
    for (qsizetype i = 0; i < read->size(); ++i) {
        const HistoryEntry &entry = read->at(i);
        QString text = entry.dateTime;
        const std::optional<QString> label
            = isBlank(historyField) ? std::nullopt : FieldData::recordValue(entry.data, historyField);
        if (label)
            text += QStringLiteral(" (") + *label + u')';
        nodes.append({u'k' + QString::number(i), text, entry.data});
    }
    return nodes;
}
