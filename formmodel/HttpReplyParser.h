#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Reads an HTTP/1.1 answer as its bytes come, within bounds that no answer can pass: a line of
// the head or of the chunked framing longer than MaxLineBytes, or a head (interim answers
// included) or trailer longer than MaxHeadBytes, is malformed, so an endless head costs neither
// memory nor time. Interim 1xx answers are skipped. The body comes out in pieces as it is framed
// (Content-Length, chunked, or up to the close). Work done is linear in the bytes given.
class HttpReplyParser {
public:
    static constexpr qsizetype MaxLineBytes = 8 * 1024;
    static constexpr qsizetype MaxHeadBytes = 64 * 1024;

    enum class Event {
        NeedMore, // every byte given is taken
        Head, // the final answer's head is whole: see status(), field() (given once)
        Body, // a piece of the body
        Done, // the answer is whole
        Malformed, // see problem()
    };

    // Bytes as they came from the connection.
    void append(const QByteArray &bytes);
    // What the bytes so far hold next; a Body event gives its piece.
    Event next(QByteArray *piece);
    // The connection closed: true when that ends an answer read up to the close.
    bool closeEnds();

    int status() const { return m_status; }
    const QByteArray &reason() const { return m_reason; }
    // A header field of the final answer, by name in any case; repeated fields joined by ", ".
    QByteArray field(const QByteArray &name) const;
    // The body's declared length; -1 when it is chunked or runs to the close.
    qint64 declaredLength() const { return m_declared; }
    bool headWhole() const { return m_headWhole; }
    // What was wrong, for a message: "a header line longer than 8192 bytes".
    const QString &problem() const { return m_problem; }

private:
    enum class State { StatusLine, HeadLines, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, ToClose, Done, Bad };
    // What reading a line gave: nothing to tell yet (go on), or an event for the caller.
    using Step = std::optional<Event>;

    Event step(QByteArray *piece);
    // The next whole line without its line break; none when it has not all come or is too long.
    std::optional<QByteArray> takeLine(const char *what, qint64 *budget = nullptr, const char *whole = nullptr);
    Event lineMissing() const { return m_state == State::Bad ? Event::Malformed : Event::NeedMore; }
    Step readStatusLine();
    Step readHeadLine();
    Step endHead();
    Step readChunkSize();
    Step readChunkEnd();
    Step readTrailer();
    Event takeBody(qint64 most, QByteArray *piece);
    bool has(const QByteArray &name) const;
    Event fail(const QString &problem);
    void compact();

    QByteArray m_buffer;
    qsizetype m_at = 0; // the first byte not yet taken
    qsizetype m_scanned = 0; // from m_at, no line break is in the bytes before this
    State m_state = State::StatusLine;
    qint64 m_headLeft = MaxHeadBytes;
    qint64 m_trailerLeft = MaxHeadBytes;
    int m_status = 0;
    bool m_headWhole = false;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_fields; // names in lower case
    qint64 m_declared = -1;
    qint64 m_left = 0; // of the body or the current chunk
    QString m_problem;
};
