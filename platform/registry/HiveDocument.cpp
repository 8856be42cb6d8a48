#include "HiveDocument.h"

#include "HexDigit.h"

#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace platform {

namespace {

constexpr QByteArrayView kBytesPrefix = "bytes:";

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding is lazy: the conversion sets the error
    return !decoder.hasError();
}

// The text of UTF-8 bytes, a leading U+FEFF included: QString::fromUtf8 would drop it, and a key
// or a name that starts with one could then never be found again.
QString fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Bytes of 0x80 and above are written as they are only when they form UTF-8, so that the file
// stays a valid UTF-8 text a person can edit; anything else becomes \xHH.
QByteArray quote(const QByteArray &bytes)
{
    const bool keepHigh = isValidUtf8(bytes);
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '"';
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (u < 0x20 || u == 0x7f || (u >= 0x80 && !keepHigh)) {
                out += "\\x";
                out += QByteArray::number(u, 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text that starts at pos; pos ends just after the closing quote.
std::optional<QByteArray> unquote(QByteArrayView line, qsizetype &pos)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    QByteArray out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return std::nullopt;
        switch (line[pos]) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        case 'x': {
            if (pos + 2 >= line.size())
                return std::nullopt;
            const int high = hexDigitValue(line[pos + 1]);
            const int low = hexDigitValue(line[pos + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += char(high * 16 + low);
            pos += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void skipBlanks(QByteArrayView line, qsizetype &pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

// A value line: "name" = "text"  or  "name" = bytes:"...". Nothing else may follow.
bool parseValue(QByteArrayView line, QString &name, QByteArray &data)
{
    qsizetype pos = 0;
    const auto nameBytes = unquote(line, pos);
    if (!nameBytes)
        return false;
    skipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    skipBlanks(line, pos);
    const bool exact = line.sliced(pos).startsWith(kBytesPrefix);
    if (exact)
        pos += kBytesPrefix.size();
    const auto dataBytes = unquote(line, pos);
    if (!dataBytes)
        return false;
    skipBlanks(line, pos);
    if (pos != line.size())
        return false;
    name = fromUtf8(*nameBytes);
    data = exact ? *dataBytes : *dataBytes + '\0';
    return true;
}

QByteArray valueLine(const QString &name, const QByteArray &data)
{
    if (data.endsWith('\0'))
        return quote(name.toUtf8()) + '=' + quote(data.chopped(1));
    return quote(name.toUtf8()) + '=' + kBytesPrefix.toByteArray() + quote(data);
}

bool fitsOnOneLine(const QString &key)
{
    for (QChar c : key) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace

HiveDocument HiveDocument::parse(const QByteArray &fileBytes)
{
    HiveDocument doc;
    QByteArrayView text(fileBytes);
    // A byte order mark is not written back, so none may stay behind as text either.
    while (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // The last line's end, however it is written, is no line of its own.
    if (text.endsWith('\n'))
        text.chop(1);
    while (text.endsWith('\r'))
        text.chop(1);
    if (text.isEmpty())
        return doc;

    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView raw = text.sliced(start, end - start);
        // Every carriage return before the line feed belongs to the line end, so a line keeps
        // its text however many times the file is saved.
        while (raw.endsWith('\r'))
            raw.chop(1);
        start = end + 1;

        const QByteArrayView line = raw.trimmed();
        Line entry;
        entry.raw = raw.toByteArray();
        if (line.startsWith('[') && line.endsWith(']') && line.size() >= 2) {
            Section section;
            section.key = fromUtf8(line.sliced(1, line.size() - 2));
            section.folded = section.key.toCaseFolded();
            doc.m_sections.append(section);
            continue;
        }
        // Values before the first key belong to no key and are kept only as text.
        if (line.startsWith('"') && doc.m_sections.size() > 1)
            entry.isValue = parseValue(line, entry.name, entry.data);
        doc.m_sections.last().lines.append(entry);
    }
    return doc;
}

HiveDocument HiveDocument::empty()
{
    HiveDocument doc;
    const char *header[] = {
        "# Tessaly settings. [key path] starts a key; below it one value a line:",
        "#   \"name\"=\"text\"        text, stored with a terminating NUL",
        "#   \"name\"=bytes:\"...\"   the bytes exactly as given",
        "# Escapes in quotes: \\\\ \\\" \\n \\r \\t \\0 \\xHH. The name \"\" is the key's default value.",
    };
    for (const char *text : header)
        doc.m_sections.first().lines.append(Line{false, QByteArray(text), {}, {}});
    return doc;
}

QByteArray HiveDocument::serialize() const
{
    QByteArray out;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &section = m_sections[i];
        if (i > 0)
            out += '[' + section.key.toUtf8() + "]\n";
        for (const Line &line : section.lines)
            out += (line.isValue ? valueLine(line.name, line.data) : line.raw) + '\n';
    }
    return out;
}

const QByteArray *HiveDocument::find(const QString &key, const QString &name) const
{
    const QString folded = key.toCaseFolded();
    const QString foldedName = name.toCaseFolded();
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i].folded != folded)
            continue;
        for (const Line &line : m_sections[i].lines) {
            if (line.isValue && line.name.toCaseFolded() == foldedName)
                return &line.data;
        }
    }
    return nullptr;
}

bool HiveDocument::set(const QString &key, const QString &name, const QByteArray &data)
{
    if (!fitsOnOneLine(key))
        return false;
    const QString folded = key.toCaseFolded();
    const QString foldedName = name.toCaseFolded();
    Line *first = nullptr;
    Section *firstSection = nullptr;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        Section &section = m_sections[i];
        if (section.folded != folded)
            continue;
        if (!firstSection)
            firstSection = &section;
        for (qsizetype j = 0; j < section.lines.size();) {
            Line &line = section.lines[j];
            if (!line.isValue || line.name.toCaseFolded() != foldedName) {
                ++j;
            } else if (!first) {
                first = &line;
                ++j;
            } else {
                // Later duplicates would come back to life once the first is removed: keep one.
                section.lines.removeAt(j);
            }
        }
    }
    if (first) {
        first->data = data;
        return true;
    }
    if (!firstSection) {
        if (!m_sections.last().lines.isEmpty() || m_sections.size() > 1)
            m_sections.last().lines.append(Line{});
        m_sections.append(Section{key, folded, {}});
        firstSection = &m_sections.last();
    }
    firstSection->lines.append(Line{true, {}, name, data});
    return true;
}

bool HiveDocument::remove(const QString &key, const QString &name)
{
    const QString folded = key.toCaseFolded();
    const QString foldedName = name.toCaseFolded();
    qsizetype removed = 0;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i].folded == folded) {
            removed += m_sections[i].lines.removeIf(
                [&](const Line &line) { return line.isValue && line.name.toCaseFolded() == foldedName; });
        }
    }
    return removed > 0;
}

QStringList HiveDocument::valueNames(const QString &key) const
{
    const QString folded = key.toCaseFolded();
    QStringList names;
    QSet<QString> seen;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i].folded != folded)
            continue;
        for (const Line &line : m_sections[i].lines) {
            if (line.isValue && !seen.contains(line.name.toCaseFolded())) {
                seen.insert(line.name.toCaseFolded());
                names << line.name;
            }
        }
    }
    return names;
}

} // namespace platform
