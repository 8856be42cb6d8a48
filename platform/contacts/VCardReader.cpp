#include "VCardReader.h"

#include "VCardProperty.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace platform {

using namespace vcard;

namespace {

constexpr qsizetype kMaxValueBytes = 256 * 1024;

// Physical lines, ended by CR LF, LF or a lone CR (as older Mac programs write them), as views
// into the input. CRs before an LF all belong to its line end: a file whose CR LF line ends were
// converted once more ends its lines in CR CR LF, which is still one line end, not an empty line
// that would cut a folded line from the one it continues.
class LineScanner {
public:
    explicit LineScanner(QByteArrayView data) : m_data(data) { }

    bool atEnd() const { return m_pos >= m_data.size(); }
    // Whether the next line continues the one before it (a folded line starts with a blank).
    bool nextIsFolded() const { return !atEnd() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'); }

    QByteArrayView next()
    {
        const char *begin = m_data.data() + m_pos;
        const char *end = m_data.data() + m_data.size();
        const char *stop = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
        const QByteArrayView line(begin, stop - begin);
        if (stop != end && *stop == '\r') {
            const char *crs = std::find_if(stop, end, [](char c) { return c != '\r'; });
            if (crs != end && *crs == '\n')
                stop = crs;
        }
        m_pos = (stop == end ? end : stop + 1) - m_data.data();
        return line;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

bool isWanted(QByteArrayView name, bool inCard)
{
    static constexpr std::array<QByteArrayView, 10> cardNames{
        "VERSION", "FN", "N", "TITLE", "ORG", "ADR", "TEL", "KIND", "X-ADDRESSBOOKSERVER-KIND", "AGENT"};
    if (equalsNoCase(name, "BEGIN") || equalsNoCase(name, "END"))
        return true;
    if (!inCard)
        return false;
    for (const QByteArrayView wanted : cardNames) {
        if (equalsNoCase(name, wanted))
            return true;
    }
    return false;
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// Line breaks of any kind as CR LF.
QString withCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

QString component(const QStringList &parts, qsizetype index)
{
    return index < parts.size() ? parts[index] : QString();
}

// "Street", "City, Region Code", "Country": one line each, empty parts left out.
QString mailingAddress(const QStringList &adr)
{
    QStringList lines;
    for (qsizetype i : {0, 1, 2}) { // post office box, extended address, street
        if (!isBlank(component(adr, i)))
            lines.append(component(adr, i));
    }
    QString place = component(adr, 3);
    const QString region = component(adr, 4);
    const QString code = component(adr, 5);
    if (!isBlank(region))
        place += (isBlank(place) ? QString() : QStringLiteral(", ")) + region;
    if (!isBlank(code))
        place += (isBlank(place) ? QString() : QStringLiteral(" ")) + code;
    if (!isBlank(place))
        lines.append(place);
    if (!isBlank(component(adr, 6)))
        lines.append(component(adr, 6));
    return withCrLf(lines.join(u'\n'));
}

// What the name is listed as when a card gives no FN: prefix, given, additional, family, suffix.
QString nameFromN(const QStringList &n)
{
    QStringList words;
    for (qsizetype i : {3, 1, 2, 0, 4}) {
        if (!isBlank(component(n, i)))
            words.append(component(n, i));
    }
    return words.join(u' ');
}

bool isBusinessPhone(const Property &tel)
{
    static constexpr std::array<QByteArrayView, 11> otherKinds{"fax",   "cell", "pager", "video", "textphone", "text",
                                                               "modem", "car",  "isdn",  "bbs",   "msg"};
    if (!tel.hasType("work") || tel.hasType("fax"))
        return false;
    if (tel.hasType("voice"))
        return true;
    for (const QByteArrayView kind : otherKinds) {
        if (tel.hasType(kind))
            return false;
    }
    return true; // voice is a number's default kind
}

QString telephoneNumber(const Property &tel, Version version)
{
    QString number = unescaped(decodedText(tel), version);
    if (number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
        number.remove(0, 4);
    return number;
}

Version versionOf(const QList<Property> &properties)
{
    for (const Property &property : properties) {
        if (property.name == "VERSION") {
            const QByteArray version = property.value.trimmed();
            return version == "2.1" ? Version::V21 : version == "4.0" ? Version::V40 : Version::V30;
        }
    }
    return Version::V30;
}

bool isGroup(const QList<Property> &properties)
{
    for (const Property &property : properties) {
        if ((property.name == "KIND" || property.name == "X-ADDRESSBOOKSERVER-KIND")
            && equalsNoCase(property.value.trimmed(), "group"))
            return true;
    }
    return false;
}

Contact contactOf(const QList<Property> &properties, Version version)
{
    Contact contact;
    const Property *address = nullptr;
    QString nameFromParts;
    bool haveTitle = false, haveCompany = false, havePhone = false, haveFax = false;
    for (const Property &property : properties) {
        const QByteArray &name = property.name;
        if (name == "FN" && isBlank(contact.FullName)) {
            contact.FullName = unescaped(decodedText(property), version);
        } else if (name == "N" && nameFromParts.isEmpty()) {
            nameFromParts = nameFromN(components(decodedText(property), version));
        } else if (name == "TITLE" && !haveTitle) {
            contact.JobTitle = unescaped(decodedText(property), version);
            haveTitle = true;
        } else if (name == "ORG" && !haveCompany) {
            contact.CompanyName = components(decodedText(property), version).constFirst();
            haveCompany = true;
        } else if (name == "ADR" && (!address || (!address->hasType("work") && property.hasType("work")))) {
            address = &property;
        } else if (name == "TEL" && !havePhone && isBusinessPhone(property)) {
            contact.BusinessTelephoneNumber = telephoneNumber(property, version);
            havePhone = true;
        } else if (name == "TEL" && !haveFax && property.hasType("work") && property.hasType("fax")) {
            contact.BusinessFaxNumber = telephoneNumber(property, version);
            haveFax = true;
        }
    }
    if (isBlank(contact.FullName))
        contact.FullName = nameFromParts;
    if (address)
        contact.MailingAddress = mailingAddress(components(decodedText(*address), version));
    return contact;
}

// Cards as they come; 2.1 may nest a whole card in an AGENT property that has no value of its own.
class CardCollector {
public:
    void take(Property property)
    {
        const bool isBegin = property.name == "BEGIN", isEnd = property.name == "END";
        if ((isBegin || isEnd) && !equalsNoCase(property.value.trimmed(), "VCARD"))
            return;
        if (isBegin) {
            if (m_depth > 0 && m_afterEmptyAgent) {
                ++m_depth;
            } else {
                if (m_depth > 0)
                    ++m_result.unreadable; // the card before had no end
                m_depth = 1;
                m_properties.clear();
                m_sawCard = true;
            }
        } else if (isEnd) {
            if (m_depth == 1)
                finishCard();
            m_depth = std::max(0, m_depth - 1);
        } else if (m_depth == 1) {
            m_afterEmptyAgent = property.name == "AGENT" && property.value.trimmed().isEmpty();
            m_properties.append(std::move(property));
            return;
        }
        m_afterEmptyAgent = false;
    }
    // Any other line in a card, which breaks the AGENT's hold on a following card.
    void takeOther() { m_afterEmptyAgent = false; }

    bool inCard() const { return m_depth == 1; }

    VCardReadResult finish()
    {
        if (m_depth > 0 || !m_sawCard)
            ++m_result.unreadable;
        return std::move(m_result);
    }

private:
    void finishCard()
    {
        if (isGroup(m_properties))
            ++m_result.distributionLists;
        else
            m_result.contacts.append(contactOf(m_properties, versionOf(m_properties)));
        m_properties.clear();
    }

    VCardReadResult m_result;
    QList<Property> m_properties;
    int m_depth = 0;
    bool m_afterEmptyAgent = false;
    bool m_sawCard = false;
};

// UTF-16 files (with their byte order mark) are read as UTF-8; a UTF-8 mark is dropped.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes, QByteArray &transcoded)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.sliced(3);
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (!littleEndian && !bytes.startsWith("\xFE\xFF"))
        return bytes;
    QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    transcoded = QString(utf16.decode(bytes.sliced(2))).toUtf8();
    return transcoded;
}

} // namespace

VCardReadResult readVCards(QByteArrayView bytes)
{
    QByteArray transcoded;
    LineScanner lines(withoutByteOrderMark(bytes, transcoded));
    CardCollector cards;
    while (!lines.atEnd()) {
        const QByteArrayView first = lines.next();
        const QByteArrayView name = propertyName(first);
        const bool wanted = !name.isEmpty() && isWanted(name, cards.inCard());
        const bool quotedPrintable = !name.isEmpty() && isQuotedPrintable(first);

        // Gather the logical line; only a wanted one is copied, and only up to the limit.
        bool tooLong = first.size() > kMaxValueBytes;
        QByteArray text = wanted && !tooLong ? first.toByteArray() : QByteArray();
        QByteArrayView current = first;
        for (;;) {
            const bool softBreak = quotedPrintable && current.endsWith('=');
            if (lines.atEnd() || (!softBreak && !lines.nextIsFolded()))
                break;
            current = lines.next();
            if (!wanted || tooLong)
                continue;
            if (softBreak) {
                text.chop(1);
                text += current;
            } else {
                text += current.sliced(1);
            }
            if (text.size() > kMaxValueBytes) {
                tooLong = true;
                text = QByteArray();
            }
        }

        std::optional<Property> property;
        if (wanted && !tooLong)
            property = parseProperty(text);
        if (property)
            cards.take(std::move(*property));
        else if (!first.isEmpty())
            cards.takeOther();
    }
    return cards.finish();
}

} // namespace platform
