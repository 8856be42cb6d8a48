#include "CollectionDocument.h"

#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace {

// As the form loader parses: an element of blanks keeps them.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The parser turns a reference to character 0 into a NUL that silently ends the text it stands
// in ("a.ktf&#0;/../b" would read as "a.ktf"); no well-formed document holds one.
bool refersToNul(std::string_view text)
{
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        size_t i = at + 2;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X'))
            ++i;
        const size_t digits = i;
        while (i < text.size() && text[i] == '0')
            ++i;
        if (i > digits && i < text.size() && text[i] == ';')
            return true;
    }
    return false;
}

} // namespace

QString CollectionDocument::tooLarge() const
{
    return QStringLiteral("%1 is larger than the %2 MiB a collection file may have.")
        .arg(m_source)
        .arg(kMaxCollectionFileSize / (1024 * 1024));
}

CollectionFileStatus CollectionDocument::fail(CollectionFileStatus status, const QString &message)
{
    m_message = message;
    m_collection = {};
    return status;
}

CollectionFileStatus CollectionDocument::load(const QString &path)
{
    m_source = path;
    // Only a regular file: a device or a pipe could be read without end.
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(CollectionFileStatus::Unreadable, QStringLiteral("%1 is not a file that can be read.").arg(path));
    if (info.size() > kMaxCollectionFileSize)
        return fail(CollectionFileStatus::TooLarge, tooLarge());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(CollectionFileStatus::Unreadable,
                    QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // One byte past the cap tells a file that grew since it was measured.
    QByteArray bytes = file.read(kMaxCollectionFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(CollectionFileStatus::Unreadable,
                    QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (bytes.size() > kMaxCollectionFileSize)
        return fail(CollectionFileStatus::TooLarge, tooLarge());
    return parse(std::move(bytes));
}

CollectionFileStatus CollectionDocument::parse(QByteArray fileBytes)
{
    m_document.reset();
    m_collection = {};
    m_message.clear();
    if (fileBytes.size() > kMaxCollectionFileSize)
        return fail(CollectionFileStatus::TooLarge, tooLarge());
    const qsizetype markup
        = std::count(fileBytes.cbegin(), fileBytes.cend(), '<') + std::count(fileBytes.cbegin(), fileBytes.cend(), '=');
    if (markup > kMaxCollectionMarkup)
        return fail(CollectionFileStatus::TooLarge,
                    QStringLiteral("%1 holds more markup than a collection file may have.").arg(m_source));

    m_text = windows1252::toUtf8(std::move(fileBytes));
    const std::string_view text(m_text.constData(), size_t(m_text.size()));
    const QString notACollection
        = QStringLiteral("%1 is not a collection file: it holds no KT/Collection.").arg(m_source);
    if (refersToNul(text))
        return fail(CollectionFileStatus::NotACollection, notACollection);
    // The text is already UTF-8: a declaration that names another encoding is not followed.
    if (!m_document.load_buffer_inplace(m_text.data(), size_t(m_text.size()), kParseOptions, pugi::encoding_utf8))
        return fail(CollectionFileStatus::NotACollection, notACollection);
    m_collection = m_document.child("KT").child("Collection");
    if (!m_collection)
        return fail(CollectionFileStatus::NotACollection, notACollection);
    return CollectionFileStatus::Ok;
}

QList<pugi::xml_node> CollectionDocument::files() const
{
    QList<pugi::xml_node> files;
    for (const pugi::xml_node entry : m_collection.child("Files").children()) {
        if (entry.type() == pugi::node_element)
            files.append(entry);
    }
    return files;
}
