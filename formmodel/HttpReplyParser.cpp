/*
 * Bytes given to append collect in m_buffer, and m_at marks the first one not yet taken. next runs
 * step, which dispatches on m_state to one reader for each part of the answer. A reader takes a
 * line through takeLine and returns nothing to keep looping, or an event to hand back; the body
 * states hand out pieces through takeBody. fail moves to Bad, which every later call reports as
 * Malformed. Only when the parser stalls for more bytes does compact drop the prefix already
 * taken.
 */
#include "HttpReplyParser.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

bool allOf(const QByteArray &text, int (*test)(int))
{
    // Each byte goes through unsigned char because the <cctype> tests are undefined for negative
    // values; an empty text passes.
    return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// Statuses whose answer has no body whatever its head says.
bool hasNoBody(int status)
{
    return status == 204 || status == 304;
}

} // namespace

void HttpReplyParser::append(const QByteArray &bytes)
{
    m_buffer += bytes;
}

HttpReplyParser::Event HttpReplyParser::next(QByteArray *piece)
{
    const Event event = step(piece);
    // Compacting only on NeedMore is enough: m_scanned counts from m_at, so it stays valid when
    // the prefix goes.
    if (event == Event::NeedMore)
        compact();
    return event;
}

// Only an answer framed to the close ends here; one cut short inside a Content-Length or chunked
// body stays unfinished and gives false.
bool HttpReplyParser::closeEnds()
{
    if (m_state == State::ToClose)
        m_state = State::Done;
    return m_state == State::Done;
}

QByteArray HttpReplyParser::field(const QByteArray &name) const
{
    QByteArrayList values;
    const QByteArray lower = name.toLower();
    // Both sides are lower case, so "Content-Length" finds "content-length"; two fields "a" and
    // "b" give "a, b", and none gives an empty array.
    for (const auto &[fieldName, value] : m_fields) {
        if (fieldName == lower)
            values.append(value);
    }
    return values.join(", ");
}

bool HttpReplyParser::has(const QByteArray &name) const
{
    // Unlike field, the name is not lowered here, so callers pass it in lower case.
    return std::any_of(m_fields.begin(), m_fields.end(), [&](const auto &f) { return f.first == name; });
}

HttpReplyParser::Event HttpReplyParser::step(QByteArray *piece)
{
    for (;;) {
        Step taken;
        switch (m_state) {
        case State::StatusLine:
            taken = readStatusLine();
            break;
        case State::HeadLines:
            taken = readHeadLine();
            break;
        case State::ChunkSize:
            taken = readChunkSize();
            break;
        case State::ChunkEnd:
            taken = readChunkEnd();
            break;
        case State::Trailer:
            taken = readTrailer();
            break;
        case State::Length:
        case State::ChunkData:
            return takeBody(m_left, piece);
        case State::ToClose:
            return takeBody(std::numeric_limits<qint64>::max(), piece);
        case State::Done:
            return Event::Done;
        case State::Bad:
            return Event::Malformed;
        }
        // A reader that returns nothing has taken a line or changed state, so looping again makes
        // progress.
        if (taken)
            return *taken;
    }
}

std::optional<QByteArray> HttpReplyParser::takeLine(const char *what, qint64 *budget, const char *whole)
{
    // The search resumes past m_scanned bytes already known to hold no line break, so a line that
    // arrives byte by byte is scanned once.
    const qsizetype end = m_buffer.indexOf('\n', m_at + m_scanned);
    // With no break yet, the length is everything buffered, so an endless line is refused as soon
    // as it passes the cap.
    const qsizetype length = (end < 0 ? m_buffer.size() : end) - m_at;
    if (length > MaxLineBytes) {
        fail(QStringLiteral("%1 longer than %2 bytes").arg(QLatin1String(what)).arg(MaxLineBytes));
        return std::nullopt;
    }
    // The line and its break must fit in what is left: with 100 bytes left, a 99-byte line passes
    // and leaves 0.
    if (budget && length >= *budget) {
        fail(QStringLiteral("%1 of more than %2 bytes").arg(QLatin1String(whole)).arg(MaxHeadBytes));
        return std::nullopt;
    }
    if (end < 0) {
        m_scanned = length;
        return std::nullopt;
    }
    QByteArray line = m_buffer.mid(m_at, length);
    m_at = end + 1;
    m_scanned = 0;
    if (budget)
        *budget -= length + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// "HTTP/1.1 200 OK"
HttpReplyParser::Step HttpReplyParser::readStatusLine()
{
    // m_headLeft is not reset when an interim answer loops back here, so all heads share one
    // budget.
    const std::optional<QByteArray> line = takeLine("a status line", &m_headLeft, "a head");
    if (!line)
        return lineMissing();
    const QByteArray code = line->mid(9, 3);
    // For "HTTP/1.1 200 OK", byte 8 is a space, the code is bytes 9 to 11, and byte 12 is a space
    // or the end; codes below 100 are refused.
    if (!line->startsWith("HTTP/1.") || line->size() < 12 || line->at(8) != ' ' || !allOf(code, isdigit)
        || (line->size() > 12 && line->at(12) != ' ') || code.toInt() < 100)
        return fail(QStringLiteral("an answer that is not HTTP/1"));
    m_status = code.toInt();
    m_reason = line->mid(13).trimmed();
    // Cleared so the fields of a skipped interim answer do not reach the final one.
    m_fields.clear();
    m_state = State::HeadLines;
    return std::nullopt;
}

HttpReplyParser::Step HttpReplyParser::readHeadLine()
{
    const std::optional<QByteArray> line = takeLine("a header line", &m_headLeft, "a head");
    if (!line)
        return lineMissing();
    if (line->isEmpty())
        return endHead();
    // A folded line goes on the field before it.
    if ((line->front() == ' ' || line->front() == '\t') && !m_fields.isEmpty()) {
        m_fields.last().second += ' ' + line->trimmed();
        return std::nullopt;
    }
    const qsizetype colon = line->indexOf(':');
    if (colon <= 0)
        return fail(QStringLiteral("a header line without a name"));
    m_fields.append({line->left(colon).trimmed().toLower(), line->mid(colon + 1).trimmed()});
    return std::nullopt;
}

// How the body is framed, from the head just read; an interim answer is skipped.
HttpReplyParser::Step HttpReplyParser::endHead()
{
    // readStatusLine refused codes below 100, so this is a 1xx answer.
    if (m_status < 200) {
        m_state = State::StatusLine;
        return std::nullopt;
    }
    m_headWhole = true;
    if (hasNoBody(m_status)) {
        m_state = State::Done;
    } else if (has("transfer-encoding")) {
        QByteArrayList codings = field("transfer-encoding").toLower().split(',');
        for (QByteArray &coding : codings)
            coding = coding.trimmed();
        codings.removeAll("identity");
        // Once identity is dropped, exactly one chunked must remain: "chunked, identity" passes,
        // while "gzip, chunked" fails, and so do two chunked fields joined as "chunked, chunked".
        if (codings != QByteArrayList{"chunked"})
            return fail(QStringLiteral("a transfer coding other than chunked (%1)")
                            .arg(QString::fromLatin1(field("transfer-encoding"))));
        m_state = State::ChunkSize;
    } else if (has("content-length")) {
        const QByteArray length = field("content-length");
        bool ok = false;
        const qint64 declared = length.toLongLong(&ok);
        // Digits only: "+5" would pass toLongLong, repeated fields joined as "5, 5" fail, and a
        // value past qint64 makes ok false.
        if (!ok || !allOf(length, isdigit))
            return fail(QStringLiteral("a bad Content-Length"));
        m_declared = declared;
        m_left = m_declared;
        // A zero length still reports Head, with the answer already Done.
        m_state = m_declared == 0 ? State::Done : State::Length;
    } else {
        m_state = State::ToClose;
    }
    return Event::Head;
}

// A size in hexadecimal, perhaps with extensions after ";".
HttpReplyParser::Step HttpReplyParser::readChunkSize()
{
    // No budget here: each chunk line is bounded only by MaxLineBytes.
    const std::optional<QByteArray> line = takeLine("a chunk-size line");
    if (!line)
        return lineMissing();
    const qsizetype extensions = line->indexOf(';');
    const QByteArray size = (extensions < 0 ? *line : line->left(extensions)).trimmed();
    const qsizetype zeros = std::find_if(size.begin(), size.end(), [](char c) { return c != '0'; }) - size.begin();
    // Leading zeros are not counted, and at most 15 significant hex digits keep the size below
    // 2^60, within qint64.
    if (size.isEmpty() || !allOf(size, isxdigit) || size.size() - zeros > 15)
        return fail(QStringLiteral("a bad chunk size"));
    m_left = zeros == size.size() ? 0 : size.mid(zeros).toLongLong(nullptr, 16);
    m_state = m_left == 0 ? State::Trailer : State::ChunkData;
    return std::nullopt;
}

// The line break that ends a chunk's data, and nothing before it.
HttpReplyParser::Step HttpReplyParser::readChunkEnd()
{
    const QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_at);
    const qsizetype breakSize = rest.startsWith("\r\n") ? 2 : rest.startsWith('\n') ? 1 : 0;
    // Nothing, or a lone carriage return, may still be followed by the break.
    if (breakSize == 0 && (rest.isEmpty() || rest == "\r"))
        return Event::NeedMore;
    if (breakSize == 0)
        return fail(QStringLiteral("a chunk longer than its size"));
    m_at += breakSize;
    m_state = State::ChunkSize;
    return std::nullopt;
}

HttpReplyParser::Step HttpReplyParser::readTrailer()
{
    const std::optional<QByteArray> line = takeLine("a trailer line", &m_trailerLeft, "trailers");
    if (!line)
        return lineMissing();
    if (line->isEmpty())
        m_state = State::Done;
    return std::nullopt;
}

HttpReplyParser::Event HttpReplyParser::takeBody(qint64 most, QByteArray *piece)
{
    const qint64 size = std::min<qint64>(most, m_buffer.size() - m_at);
    if (size <= 0)
        return Event::NeedMore;
    *piece = m_buffer.mid(m_at, size);
    m_at += size;
    m_scanned = 0;
    // A body that runs to the close has no count to lower.
    if (m_state != State::ToClose) {
        m_left -= size;
        if (m_left == 0)
            m_state = m_state == State::Length ? State::Done : State::ChunkEnd;
    }
    return Event::Body;
}

HttpReplyParser::Event HttpReplyParser::fail(const QString &problem)
{
    m_state = State::Bad;
    m_problem = problem;
    return Event::Malformed;
}

// Drops the bytes taken once they are half the buffer, so taking them stays linear.
void HttpReplyParser::compact()
{
    // With m_at at 600 in a 1000-byte buffer, 600 bytes go; at 400 they stay.
    if (m_at > 0 && m_at * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_at);
        m_at = 0;
    }
}
