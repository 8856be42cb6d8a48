/*
 * Extracts object elements and their param children from HTML text in one forward scan, without
 * building a document tree. Comments, declarations and processing instructions are skipped, and
 * the contents of script and style are passed over. Each start tag is read into a lower-case name
 * and its attributes. Objects are kept in page order, and a stack of open objects attaches each
 * param to the innermost unclosed one. Attribute values have character references decoded. Helpers
 * turn the classid and size attributes into a braced class id and a pixel count.
 */
#include "PageObjects.h"

#include <optional>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Names compare in ASCII lower case only, as HTML's do.
QString asciiLower(QStringView text)
{
    // Only A to Z are lowered, so non-ASCII letters keep their case and never match an ASCII name.
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

struct Tag {
    QString name; // lower case
    QList<std::pair<QString, QString>> attributes; // lower-case names, decoded values
    bool selfClosing = false;

    std::optional<QString> attribute(QStringView attributeName) const
    {
        for (const auto &[n, v] : attributes) {
            if (n == attributeName)
                return v;
        }
        return std::nullopt;
    }
};

class Scanner {
public:
    explicit Scanner(QStringView html) : m_html(html) { }

    QList<PageObject> run();

private:
    // A null QChar past the end lets lookahead skip its own bounds checks.
    QChar at(qsizetype i) const { return i < m_html.size() ? m_html.at(i) : QChar(); }
    qsizetype skipPast(QStringView end, qsizetype from, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        const qsizetype found = m_html.indexOf(end, from, cs);
        // With no terminator, the rest of the text is consumed.
        return found < 0 ? m_html.size() : found + end.size();
    }
    // Reads a start tag whose name begins at pos; returns the position after its ">".
    qsizetype readStartTag(qsizetype pos, Tag &tag) const;
    void onStartTag(const Tag &tag);

    QStringView m_html;
    QList<PageObject> m_objects;
    QList<qsizetype> m_open; // indexes into m_objects of the objects not yet ended, innermost last
};

qsizetype Scanner::readStartTag(qsizetype pos, Tag &tag) const
{
    const qsizetype nameStart = pos;
    while (pos < m_html.size() && !isSpace(at(pos)) && at(pos) != u'>' && at(pos) != u'/')
        ++pos;
    tag.name = asciiLower(m_html.mid(nameStart, pos - nameStart));

    while (pos < m_html.size()) {
        while (pos < m_html.size() && (isSpace(at(pos)) || at(pos) == u'/')) {
            // The flag is left true only when "/" comes right before ">"; e.g. "<object/>" closes
            // itself, "<object/ >" does not.
            tag.selfClosing = at(pos) == u'/';
            ++pos;
        }
        if (pos >= m_html.size())
            break;
        if (at(pos) == u'>')
            return pos + 1;
        tag.selfClosing = false;

        const qsizetype attrStart = pos;
        // A name runs to a space, "=", ">" or "/"; a first "=" belongs to the name, as in HTML.
        ++pos;
        while (pos < m_html.size() && !isSpace(at(pos)) && at(pos) != u'=' && at(pos) != u'>' && at(pos) != u'/')
            ++pos;
        const QString attrName = asciiLower(m_html.mid(attrStart, pos - attrStart));

        qsizetype look = pos;
        while (look < m_html.size() && isSpace(at(look)))
            ++look;
        QString value;
        // Safe past the end: at() returns a null character there.
        if (at(look) == u'=') {
            pos = look + 1;
            while (pos < m_html.size() && isSpace(at(pos)))
                ++pos;
            const QChar quote = at(pos);
            if (quote == u'"' || quote == u'\'') {
                const qsizetype valueStart = pos + 1;
                qsizetype end = m_html.indexOf(quote, valueStart);
                // An unclosed quote takes the rest of the text as the value, and the tag then ends
                // with the text.
                if (end < 0)
                    end = m_html.size();
                value = decodeEntities(m_html.mid(valueStart, end - valueStart));
                pos = qMin(end + 1, m_html.size());
            } else {
                const qsizetype valueStart = pos;
                while (pos < m_html.size() && !isSpace(at(pos)) && at(pos) != u'>')
                    ++pos;
                value = decodeEntities(m_html.mid(valueStart, pos - valueStart));
            }
        }
        // Of repeated attributes the first is kept.
        if (!tag.attribute(attrName))
            tag.attributes.append({attrName, value});
    }
    return m_html.size();
}

void Scanner::onStartTag(const Tag &tag)
{
    if (tag.name == u"object") {
        PageObject object;
        object.classId = tag.attribute(u"classid").value_or(QString());
        object.id = tag.attribute(u"id").value_or(QString());
        object.width = tag.attribute(u"width").value_or(QString());
        object.height = tag.attribute(u"height").value_or(QString());
        m_objects.append(object);
        // A self-closing object is never pushed, so it takes no params; indexes stay valid because
        // objects are only appended.
        if (!tag.selfClosing)
            m_open.append(m_objects.size() - 1);
    } else if (tag.name == u"param" && !m_open.isEmpty()) {
        if (const auto name = tag.attribute(u"name"))
            m_objects[m_open.last()].params.append({*name, tag.attribute(u"value").value_or(QString())});
    }
}

QList<PageObject> Scanner::run()
{
    qsizetype pos = 0;
    while (pos < m_html.size()) {
        const qsizetype lt = m_html.indexOf(u'<', pos);
        if (lt < 0)
            break;
        pos = lt + 1;
        const QChar next = at(pos);
        // Tested before the general "<!" case. The search starts past the four opening characters,
        // so "<!-->" does not close itself.
        if (m_html.mid(lt).startsWith(u"<!--")) {
            pos = skipPast(u"-->", lt + 4);
        } else if (next == u'!' || next == u'?') {
            pos = skipPast(u">", pos);
        } else if (next == u'/') {
            Tag end;
            // Only </object> pops the innermost open object; other end tags, and </object> with
            // nothing open, change nothing. "</" not followed by a letter skips to the next ">".
            if (isAsciiLetter(at(pos + 1))) {
                pos = readStartTag(pos + 1, end);
                if (end.name == u"object" && !m_open.isEmpty())
                    m_open.removeLast();
            } else {
                pos = skipPast(u">", pos);
            }
        } else if (isAsciiLetter(next)) {
            Tag tag;
            pos = readStartTag(pos, tag);
            onStartTag(tag);
            // Raw text: what looks like a tag inside a script or a style is none.
            if (tag.name == u"script" || tag.name == u"style") {
                // The position stops at the found "<", so the closing tag is read on the next
                // pass.
                const QString end = QStringLiteral("</") + tag.name;
                const qsizetype found = m_html.indexOf(end, pos, Qt::CaseInsensitive);
                pos = found < 0 ? m_html.size() : found;
            }
        }
    }
    return m_objects;
}

struct NamedEntity {
    QStringView name;
    char16_t character;
};

// Only these six names decode; any other reference is kept literally.
constexpr NamedEntity kNamedEntities[] = {
    {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0},
};

// A digit's value in base 10 or 16, or -1.
int digitValue(QChar c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The character a numeric reference names, or U+FFFD for none.
void appendCodePoint(QString &out, char32_t code)
{
    // Zero, values past Unicode and surrogates all become U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out += QChar(kReplacement);
        return;
    }
    out += QString::fromUcs4(&code, 1);
}

} // namespace

QList<PageObject> readPageObjects(QStringView html)
{
    return Scanner(html).run();
}

QString decodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, amp - pos);
        pos = amp + 1;

        if (pos < text.size() && text.at(pos) == u'#') {
            qsizetype digits = pos + 1;
            const bool hex = digits < text.size() && (text.at(digits) == u'x' || text.at(digits) == u'X');
            if (hex)
                ++digits;
            char32_t code = 0;
            bool tooLarge = false;
            qsizetype end = digits;
            for (; end < text.size(); ++end) {
                const int digit = digitValue(text.at(end), hex ? 16 : 10);
                if (digit < 0)
                    break;
                // Past 0x10FFFF the value stops growing but digits are still consumed; e.g.
                // "&#99999999;" gives U+FFFD and swallows every digit and the semicolon.
                if (!tooLarge)
                    code = code * (hex ? 16 : 10) + char32_t(digit);
                tooLarge = tooLarge || code > 0x10FFFF;
            }
            // With no digits only "&" is written and the scan resumes at "#", so "&#;" stays
            // "&#;".
            if (end == digits) {
                out += u'&';
                continue;
            }
            appendCodePoint(out, tooLarge ? char32_t(0x110000) : code);
            // The semicolon is optional; e.g. "&#65x" gives "Ax".
            pos = end < text.size() && text.at(end) == u';' ? end + 1 : end;
            continue;
        }

        bool matched = false;
        for (const NamedEntity &entity : kNamedEntities) {
            // A case-sensitive prefix match needing no semicolon; e.g. "&ampx" gives "&x", while
            // "&AMP;" stays as written.
            if (text.mid(pos).startsWith(entity.name)) {
                out += QChar(entity.character);
                pos += entity.name.size();
                if (pos < text.size() && text.at(pos) == u';')
                    ++pos;
                matched = true;
                break;
            }
        }
        if (!matched)
            out += u'&';
    }
    return out;
}

QString classIdOf(const QString &classidAttribute)
{
    const QString prefix = QStringLiteral("clsid:");
    const QString text = classidAttribute.trimmed();
    // The "clsid:" prefix may be in any case and the braces are optional; e.g. " CLSID:{ab-12} "
    // and "clsid:ab-12" both give "{ab-12}".
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    QString id = text.mid(prefix.size()).trimmed();
    if (id.startsWith(u'{') && id.endsWith(u'}'))
        id = id.mid(1, id.size() - 2);
    // An empty id, or braces left inside it as in "clsid:{ab", gives the empty text.
    if (id.isEmpty() || id.contains(u'{') || id.contains(u'}'))
        return {};
    return u'{' + id + u'}';
}

int pixelLength(const QString &attribute)
{
    QString text = attribute.trimmed();
    // "px" in any case is dropped, so " 200PX " gives 200; "50%", "0" and anything past 16384 give
    // 0.
    if (text.endsWith(QLatin1String("px"), Qt::CaseInsensitive))
        text.chop(2);
    bool ok = false;
    const int pixels = text.toInt(&ok);
    // Nothing larger than a screen or two is a size anyone means.
    return ok && pixels > 0 && pixels <= 16384 ? pixels : 0;
}
