#include "LibraryFile.h"

#include "AtomicFile.h"
#include "FileEdit.h"
#include "FileNames.h"
#include "LibraryFormsEdit.h"
#include "ReaderSettings.h"
#include "Text.h"
#include "XmlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Field {
    const char *element;
    QString LibraryEntry::*member;
};

// The fields of an entry: the nine of the library file in the order its writers put them, then
// the two more that only the online catalogue carries.
constexpr std::array<Field, 11> kFields{{
    {"Name", &LibraryEntry::name},
    {"Location", &LibraryEntry::location},
    {"Library", &LibraryEntry::library},
    {"Expanded", &LibraryEntry::expanded},
    {"Description", &LibraryEntry::description},
    {"Publisher", &LibraryEntry::publisher},
    {"Cost", &LibraryEntry::cost},
    {"Collection", &LibraryEntry::collection},
    {"Version", &LibraryEntry::version},
    {"License", &LibraryEntry::license},
    {"LocalLibName", &LibraryEntry::localLibName},
}};
constexpr size_t kWrittenFields = 9;

// A field of blanks keeps them; blanks between elements are layout. A field's text is kept in the
// field's element rather than in a node of its own: a large library takes half the nodes.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Text an element holds: its own (the parser keeps an element's leading text in the element
// itself) or that of a text or CDATA node.
bool holdsText(pugi::xml_node node)
{
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Enough UTF-8 for a field's longest text: a UTF-16 unit takes three bytes at most.
constexpr size_t kMaxFieldBytes = size_t(kMaxLibraryFieldLength) * 3 + 3;

// The text of a field's UTF-8, cut to kMaxLibraryFieldLength characters; `cut` says whether it was.
// Only the bytes that can be kept are decoded, however long the field.
QString cappedText(std::string_view utf8, bool &cut)
{
    QString text = QString::fromUtf8(utf8.data(), qsizetype(std::min(utf8.size(), kMaxFieldBytes)));
    cut = text.size() > kMaxLibraryFieldLength;
    text.truncate(keptLength(text, kMaxLibraryFieldLength));
    return text;
}

// Markup inside a field is dropped and its text kept, in document order.
QString fieldText(pugi::xml_node field, bool &cut)
{
    const std::string_view own = field.value();
    if (!field.first_child())
        return cappedText(own, cut);

    struct Collect : pugi::xml_tree_walker {
        std::string text;
        bool for_each(pugi::xml_node &node) override
        {
            if (holdsText(node))
                text += std::string_view(node.value()).substr(0, kMaxFieldBytes + 1 - text.size());
            return text.size() <= kMaxFieldBytes; // the rest would be cut
        }
    } collect;
    collect.text = own.substr(0, kMaxFieldBytes + 1);
    if (collect.text.size() <= kMaxFieldBytes)
        field.traverse(collect); // pugixml walks without recursion, however deep the nesting
    return cappedText(collect.text, cut);
}

// The entry; the names of the fields that were cut go to `cutFields`.
LibraryEntry entryOf(pugi::xml_node item, QStringList &cutFields)
{
    LibraryEntry entry;
    unsigned seen = 0; // one bit a field: its first child element of that name counts
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        for (size_t i = 0; i < kFields.size(); ++i) {
            if (std::strcmp(child.name(), kFields[i].element) != 0)
                continue;
            if (!(seen & (1u << i))) {
                seen |= 1u << i;
                bool cut = false;
                entry.*kFields[i].member = fieldText(child, cut);
                if (cut)
                    cutFields << QLatin1StringView(kFields[i].element);
            }
            break;
        }
    }
    return entry;
}

// The first LocalLibrary/Forms of the document.
pugi::xml_node formsOf(const pugi::xml_document &document)
{
    for (pugi::xml_node root = document.child("LocalLibrary"); root; root = root.next_sibling("LocalLibrary")) {
        if (const pugi::xml_node forms = root.child("Forms"))
            return forms;
    }
    return {};
}

// Counts the bytes that would be written, where a QByteArray would take them.
struct ByteCount {
    qsizetype size = 0;
    void append(const char *, qsizetype bytes) { size += bytes; }
};

template <typename Out>
void put(Out &out, std::string_view text)
{
    out.append(text.data(), qsizetype(text.size()));
}

// Element text as UTF-8 with the markup characters escaped. A carriage return goes as a
// character reference, so that reading gives it back as it was (a raw one would be read as a
// line feed); the control characters XML cannot hold are left out.
template <typename Out>
void appendEscaped(Out &out, const QString &text)
{
    const QByteArray utf8 = xmlWritableText(text).toUtf8();
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *c = run; c != end; ++c) {
        const uchar byte = uchar(*c);
        if ((byte >= 0x20 && byte != '&' && byte != '<' && byte != '>') || byte == '\t' || byte == '\n')
            continue;
        out.append(run, c - run);
        run = c + 1;
        switch (byte) {
        case '&':
            put(out, "&amp;");
            break;
        case '<':
            put(out, "&lt;");
            break;
        case '>':
            put(out, "&gt;");
            break;
        default: // a carriage return, the one control character left
            put(out, "&#13;");
            break;
        }
    }
    out.append(run, end - run);
}

// One of the nine written fields.
template <typename Out>
void appendField(Out &out, size_t field, const QString &text)
{
    const std::string_view element = kFields[field].element;
    put(out, "<");
    put(out, element);
    if (text.isEmpty()) {
        put(out, "/>");
        return;
    }
    put(out, ">");
    appendEscaped(out, text);
    put(out, "</");
    put(out, element);
    put(out, ">");
}

template <typename Out>
void appendEntry(Out &out, const LibraryEntry &entry)
{
    put(out, "<Form>");
    for (size_t i = 0; i < kWrittenFields; ++i)
        appendField(out, i, entry.*kFields[i].member);
    put(out, "</Form>");
}

constexpr std::string_view kDocumentStart = "<LocalLibrary><Forms>";
constexpr std::string_view kDocumentEnd = "</Forms></LocalLibrary>";

constexpr size_t kVersionField = 8;
static_assert(std::string_view(kFields[kVersionField].element) == "Version");

// A field's text as the file stores it: what XML cannot hold left out, cut to what a reader keeps.
QString storedText(const QString &text)
{
    QString stored = xmlWritableText(text);
    stored.truncate(keptLength(stored, kMaxLibraryFieldLength));
    return stored;
}

// The written fields of an entry as the file stores them, so that entries are matched on that.
void storeFields(LibraryEntry &entry)
{
    for (size_t i = 0; i < kWrittenFields; ++i) {
        QString &text = entry.*kFields[i].member;
        text = storedText(text);
    }
}

// What a step of a read or a change says: go on, or stop with this status and message.
using Step = platform::Result<LibraryFileStatus>;

LibraryWriteResult failed(LibraryFileStatus status, const QString &message, LibraryWrite written = {})
{
    return LibraryWriteResult::failure(status, message, std::move(written));
}

// An entry as the writers enter a form: opened in the tree, and free; its texts as stored.
LibraryEntry enteredForm(const QString &name, const QString &location, const QString &library,
                         const QString &description, const QString &publisher, const QString &collection,
                         const QString &version)
{
    LibraryEntry entry;
    entry.name = name;
    entry.location = location;
    entry.library = library;
    entry.expanded = QStringLiteral("True");
    entry.description = description;
    entry.publisher = publisher;
    entry.cost = QStringLiteral("FREE");
    entry.collection = collection;
    entry.version = version;
    storeFields(entry);
    return entry;
}

QString tooLargeReason()
{
    return QStringLiteral("The library file would grow past the %1 it may have: this form and any after it were "
                          "not entered.")
        .arg(QLocale::c().formattedDataSize(platform::kMaxWholeFileBytes, 0));
}

// Whether there is a library file at `path` to read or change, and why not when there is none:
// nothing is there (Missing), or a symbolic link is whose file is gone, or that goes round or on
// too long (Unreadable). A link that leads nowhere is the user's, perhaps to a disk that is not
// there now: it is no first start, and nothing is made through it.
Step libraryFileAt(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return Step::success();
    const int error = errno;
    const QFileInfo file(path);
    if (error == ENOENT && file.isSymLink()) {
        return Step::failure(LibraryFileStatus::Unreadable,
                             QStringLiteral("Could not read %1: it is a symbolic link to %2, which is not there")
                                 .arg(path, file.symLinkTarget()));
    }
    if (error == ENOENT || error == ENOTDIR)
        return Step::failure(LibraryFileStatus::Missing, QStringLiteral("There is no library file at %1").arg(path));
    return Step::failure(
        LibraryFileStatus::Unreadable,
        QStringLiteral("Could not read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

LibraryRead readLibraryEntries(QByteArray document)
{
    const auto malformed
        = [](const QString &message) { return LibraryRead::failure(LibraryFileStatus::Malformed, message); };
    const pugi::xml_encoding encoding = prepareXmlDocument(document);
    // Checked before the parse, which leaves stale bytes behind the texts it shortens.
    const bool utf8 = document.isValidUtf8();
    pugi::xml_document xml;
    // Parsed where it lies: a large library is read without one more copy of it.
    const pugi::xml_parse_result parsed
        = xml.load_buffer_inplace(document.data(), size_t(document.size()), kParseOptions, encoding);
    if (!parsed) {
        return malformed(QStringLiteral("Not well-formed XML at byte %1: %2")
                             .arg(qint64(parsed.offset))
                             .arg(QString::fromUtf8(parsed.description())));
    }
    // An encoding error is not well-formed either; reading on would turn the bytes into
    // replacement characters and the next save would keep those.
    if (parsed.encoding == pugi::encoding_utf8 && !utf8)
        return malformed(QStringLiteral("The document is not valid UTF-8 text"));
    const pugi::xml_node forms = formsOf(xml);
    if (!forms)
        return malformed(QStringLiteral("The document has no LocalLibrary/Forms element"));
    LibraryContent read;
    qsizetype count = 0;
    for (pugi::xml_node item = forms.first_child(); item; item = item.next_sibling())
        count += item.type() == pugi::node_element;
    read.entries.reserve(count);
    for (pugi::xml_node item = forms.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element)
            continue;
        QStringList cutFields;
        read.entries.append(entryOf(item, cutFields));
        if (!cutFields.isEmpty())
            read.cut << QStringLiteral("Entry %1, \"%2\": %3 cut to %4 characters.")
                            .arg(read.entries.size())
                            .arg(shownText(read.entries.constLast().name), cutFields.join(QStringLiteral(", ")))
                            .arg(kMaxLibraryFieldLength);
    }
    return LibraryRead::success(std::move(read));
}

LibraryRead readLibraryFile(const QString &path)
{
    auto bytes = platform::readWholeFile(path);
    switch (bytes.status()) {
    case platform::FileRead::Missing:
        if (const Step there = libraryFileAt(path); !there && there.status() != LibraryFileStatus::Missing)
            return LibraryRead::failure(there.status(), there.message());
        return LibraryRead::failure(LibraryFileStatus::Missing, bytes.message());
    case platform::FileRead::Unreadable:
        return LibraryRead::failure(LibraryFileStatus::Unreadable, bytes.message());
    case platform::FileRead::Ok:
        break;
    }
    const LibraryRead read = readLibraryEntries(std::move(bytes).value());
    if (!read)
        return LibraryRead::failure(read.status(), path + QStringLiteral(": ") + read.message(), read.value());
    return read;
}

QByteArray libraryDocument(const QList<LibraryEntry> &entries)
{
    // Room for the whole document at once (a character of a field is a byte most often): a large
    // library is not copied from block to block as it grows.
    qsizetype estimate = emptyLibraryDocumentSize();
    for (const LibraryEntry &entry : entries) {
        estimate += 200; // the markup of an entry with its nine fields
        for (size_t i = 0; i < kWrittenFields; ++i)
            estimate += (entry.*kFields[i].member).size();
    }
    QByteArray out;
    out.reserve(estimate + estimate / 8);
    put(out, kDocumentStart);
    for (const LibraryEntry &entry : entries)
        appendEntry(out, entry);
    put(out, kDocumentEnd);
    return out;
}

qsizetype libraryEntrySize(const LibraryEntry &entry)
{
    ByteCount count;
    appendEntry(count, entry);
    return count.size;
}

qsizetype libraryVersionSize(const QString &version)
{
    ByteCount count;
    appendField(count, kVersionField, version);
    return count.size;
}

qsizetype emptyLibraryDocumentSize()
{
    return qsizetype(kDocumentStart.size() + kDocumentEnd.size());
}

QString folderWithSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString resolveLocation(const QString &location, const QString &libraryFolder, const QString &formsFolder)
{
    static const QString appPath = QStringLiteral("[AppPath]");
    static const QString formsPath = QStringLiteral("[FormsPath]");
    const QString app = folderWithSeparator(libraryFolder);
    const QString forms = folderWithSeparator(formsFolder);
    // Only text written the Windows way has Windows separators: a drive path, or what follows a
    // placeholder. In an absolute POSIX path a backslash is a character of a name.
    const bool posixPath = location.startsWith(u'/');
    const bool drivePath = location.size() >= 3 && location.at(0).isLetter() && location.at(0).unicode() < 0x80
        && location.at(1) == u':' && (location.at(2) == u'\\' || location.at(2) == u'/');
    bool windowsText = drivePath;
    // One pass, so a folder's own text is never taken for a placeholder or a Windows separator.
    QString path;
    path.reserve(location.size() + app.size());
    for (qsizetype i = 0; i < location.size();) {
        if (QStringView(location).sliced(i).startsWith(appPath)) {
            path += app;
            i += appPath.size();
            windowsText = !posixPath;
        } else if (QStringView(location).sliced(i).startsWith(formsPath)) {
            path += forms;
            i += formsPath.size();
            windowsText = !posixPath;
        } else {
            path += location.at(i) == u'\\' && windowsText ? QChar(u'/') : location.at(i);
            ++i;
        }
    }
    return path;
}

QString resolveLocation(const QString &location, const Settings &settings)
{
    return resolveLocation(location, localLibraryFolder(settings), formsFolder(settings));
}

bool formsFolderBesideLibrary(const QString &libraryFolder, const QString &formsFolder)
{
    // The same folder however it is spelt: through links, with or without its separator.
    return QDir(formsFolder) == QDir(folderWithSeparator(libraryFolder) + QStringLiteral("Forms"));
}

LibraryFile::LibraryFile(QString path) : m_path(std::move(path)) { }

QString LibraryFile::pathFor(const Settings &settings)
{
    return folderWithSeparator(localLibraryFolder(settings)) + QStringLiteral("LocalLibrary.xml");
}

QString LibraryFile::installedLocation(const QString &fileName)
{
    // Stored the way every library file has it; resolveLocation turns it into a path.
    return QStringLiteral("[AppPath]Forms\\") + fileName;
}

void LibraryFile::setFormsFolder(const QString &formsFolder)
{
    m_formsBesideLibrary = formsFolderBesideLibrary(QFileInfo(m_path).path(), formsFolder);
}

QString LibraryFile::installedLocationOf(const QString &fileName) const
{
    return m_formsBesideLibrary ? installedLocation(fileName) : QStringLiteral("[FormsPath]") + fileName;
}

template <typename Edit>
LibraryWriteResult LibraryFile::rewrite(Edit &&edit)
{
    // A missing file is not created, and gets no lock file beside it either.
    if (const Step there = libraryFileAt(m_path); !there)
        return failed(there.status(), there.message());

    platform::FileEditOptions options;
    options.lockTimeout = m_lockTimeout;
    options.editMissing = false;
    options.backupPath = backupPath();
    LibraryWrite written;
    // Why the file was left as it was, when the file or the edit refused.
    Step declined = Step::success();
    const platform::FileEditResult edited = platform::editFile(m_path, options, [&](QByteArray &bytes, bool) {
        // Counted afresh should the rewrite be done again.
        written = LibraryWrite();
        LibraryRead read = readLibraryEntries(bytes);
        if (!read) {
            declined = Step::failure(read.status(), m_path + QStringLiteral(": ") + read.message());
            return false;
        }
        QList<LibraryEntry> &entries = read->entries;
        for (LibraryEntry &entry : entries)
            storeFields(entry);
        declined = edit(entries, written);
        if (!declined)
            return false;
        bytes = libraryDocument(entries);
        return true;
    });
    switch (edited.status()) {
    case platform::FileEditStatus::Ok:
        written.backupError = edited->backupError;
        return LibraryWriteResult::success(std::move(written));
    case platform::FileEditStatus::Declined:
        return failed(declined.status(), declined.message(), std::move(written));
    case platform::FileEditStatus::Busy:
        return failed(LibraryFileStatus::Busy, QString::fromLatin1(kLibraryBusyMessage) + u' ' + edited.message());
    case platform::FileEditStatus::LockUnusable:
        return failed(LibraryFileStatus::SaveFailed, edited.message());
    case platform::FileEditStatus::Missing:
        return failed(LibraryFileStatus::Missing, edited.message());
    case platform::FileEditStatus::Unreadable:
        return failed(LibraryFileStatus::Unreadable, edited.message());
    case platform::FileEditStatus::TooLarge:
        return failed(LibraryFileStatus::TooLarge, edited.message());
    case platform::FileEditStatus::SaveFailed:
        break;
    }
    return failed(LibraryFileStatus::SaveFailed, edited.message(), std::move(written));
}

LibraryWriteResult LibraryFile::AddLibraryForm(const QString &name, const QString &fileName, const QString &library,
                                               const QString &description, const QString &publisher,
                                               const QString &version, const QString &collection)
{
    return AddLibraryForms({{name, fileName, library, description, publisher, version, collection}});
}

LibraryWriteResult LibraryFile::AddLibraryForms(const QList<LibraryForm> &forms)
{
    QStringList refusals(forms.size());
    QList<LibraryEntry> added; // of the forms that may be entered
    QList<qsizetype> formOf; // which form each of them is
    for (qsizetype i = 0; i < forms.size(); ++i) {
        const LibraryForm &form = forms[i];
        // The name comes from a collection or the catalogue; as a path it must stay in the forms folder.
        if (!isPlainFileName(form.fileName)) {
            refusals[i] = QStringLiteral("\"%1\" is not a plain file name").arg(form.fileName);
            continue;
        }
        added.append(enteredForm(form.name, installedLocationOf(form.fileName), form.library, form.description,
                                 form.publisher, form.collection, form.version));
        formOf.append(i);
    }
    if (added.isEmpty())
        return failed(LibraryFileStatus::Refused, refusals.value(0), {0, QString(), refusals});

    LibraryWriteResult result = rewrite([&](QList<LibraryEntry> &entries, LibraryWrite &written) {
        LibraryFormsEdit entering(entries, added);
        qsizetype entered = 0;
        while (entered < added.size() && entering.enter(added[entered], written.matched))
            ++entered;
        for (qsizetype i = 0; i < added.size(); ++i)
            refusals[formOf[i]] = i < entered ? QString() : tooLargeReason();
        if (entered == 0)
            return Step::failure(LibraryFileStatus::TooLarge, tooLargeReason());
        return Step::success();
    });
    result->refusals = refusals;
    return result;
}

LibraryWriteResult LibraryFile::RemoveLibraryForm(const QString &name, const QString &library)
{
    const QString storedName = storedText(name);
    const QString storedLibrary = storedText(library);
    return rewrite([&](QList<LibraryEntry> &entries, LibraryWrite &written) {
        written.matched = int(entries.removeIf(
            [&](const LibraryEntry &e) { return e.name == storedName && e.library == storedLibrary; }));
        return Step::success();
    });
}

LibraryWriteResult LibraryFile::RemoveLibraryGroup(const QString &categoryPath)
{
    const QString category = storedText(categoryPath);
    const QString below = category + QStringLiteral("||");
    return rewrite([&](QList<LibraryEntry> &entries, LibraryWrite &written) {
        written.matched = int(entries.removeIf(
            [&](const LibraryEntry &e) { return e.library == category || e.library.startsWith(below); }));
        return Step::success();
    });
}

LibraryWriteResult LibraryFile::AddToLocalLibrary(const QString &formName, const QString &formLocation,
                                                  const QString &libraryPath, const QString &description,
                                                  const QString &publisher, const QString &version)
{
    const LibraryEntry added
        = enteredForm(formName, formLocation, libraryPath, description, publisher, QString(), version);
    return rewrite([&](QList<LibraryEntry> &entries, LibraryWrite &written) {
        for (LibraryEntry &entry : entries) {
            if (entry.name == added.name && entry.location == added.location && entry.library == added.library) {
                entry = added;
                ++written.matched;
            }
        }
        if (written.matched == 0)
            entries.append(added);
        return Step::success();
    });
}
