/*
 * Drives HttpReplyParser as a connection would: bytes are appended in pieces and next() is called
 * for events until it returns something other than Head or Body. The table covers framing by
 * length, by chunks and to the close, interim answers, bodies cut short, malformed heads and size
 * limits. Each answer is fed in pieces of 1 byte, 7 bytes and all at once, so the result must not
 * depend on how the bytes arrive.
 */
#include "HttpReplyParser.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
    int status = 0;
    QByteArray body;
    bool done = false;
    QString problem;
    qint64 declared = -1; // what the parser says the head declared, once it is read
};

// Feeds the answer in pieces of `step` bytes, as a connection might give it, then closes.
Parsed parse(const QByteArray &answer, qsizetype step, bool close = true)
{
    HttpReplyParser parser;
    Parsed parsed;
    QByteArray piece;
    // Feeding stops at Done or at the first problem, so bytes after a finished answer are never
    // appended.
    for (qsizetype at = 0; at < answer.size() && !parsed.done && parsed.problem.isEmpty(); at += step) {
        parser.append(answer.mid(at, step));
        for (;;) {
            const HttpReplyParser::Event event = parser.next(&piece);
            if (event == HttpReplyParser::Event::Body)
                parsed.body += piece;
            else if (event == HttpReplyParser::Event::Head)
                parsed.status = parser.status();
            else if (event == HttpReplyParser::Event::Malformed)
                parsed.problem = parser.problem();
            parsed.done = event == HttpReplyParser::Event::Done;
            if (event != HttpReplyParser::Event::Head && event != HttpReplyParser::Event::Body)
                break;
        }
    }
    // When the connection closes, closeEnds says whether the body is whole. A body read to the
    // close becomes whole; a length or chunked body that is still short does not.
    if (close && !parsed.done && parsed.problem.isEmpty())
        parsed.done = parser.closeEnds();
    parsed.declared = parser.declaredLength();
    return parsed;
}

QByteArray repeated(const char *text, qsizetype times)
{
    return QByteArray(text).repeated(times);
}

} // namespace

TEST(HttpReplyParserTest, FramesTheBodyOrSaysWhatIsWrong)
{
    struct Case {
        const char *name;
        QByteArray answer;
        int status; // 0 where no head is given
        QByteArray body;
        bool done; // whole once the connection closes after the bytes
        const char *problem; // a part of it; empty when well formed
    };
    // A 204 has no body whatever its length says. A problem in the head leaves status 0, while a
    // problem in the chunks keeps 200 and the body read so far.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", 200, "hello", true, ""},
        {"bare line feeds", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", 404, "no", true, ""},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\nall of it", 200, "all of it", true, ""},
        {"chunked with extension and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n006\r\n world\r\n0\r\nT: v\r\n\r\n",
         200, "hello world", true, ""},
        {"interim answers skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
         201, "x", true, ""},
        {"no body", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", 204, "", true, ""},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf", 200, "half", false, ""},
        {"chunked cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", 200, "hel", false, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", 0, "", false, "not HTTP"},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 0, "", false, "Content-Length"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", 0, "", false, "Content-Length"},
        {"other coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", 0, "", false, "gzip"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 200, "", false,
         "bad chunk size"},
        {"chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n", 200, "ab",
         false, "longer than its size"},
        {"endless header line", "HTTP/1.1 200 OK\r\nX: " + repeated("a", 9000), 0, "", false,
         "a header line longer than 8192 bytes"},
        {"endless header lines", "HTTP/1.1 200 OK\r\n" + repeated("X: aaaaaaaaaaaaaaaa\r\n", 4000), 0, "", false,
         "a head of more than 65536 bytes"},
        {"endless interim answers", repeated("HTTP/1.1 100 Continue\r\n\r\n", 4000), 0, "", false,
         "a head of more than 65536 bytes"},
        {"endless chunk-size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + repeated("0", 9000), 200,
         "", false, "a chunk-size line longer than 8192 bytes"},
        {"endless trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + repeated("T: aaaaaaaaaaaaaaaa\r\n", 4000), 200,
         "", false, "trailers of more than 65536 bytes"},
    };
    for (const Case &c : cases) {
        // The limits are passed by count: 4000 header or trailer lines of over 20 bytes pass 80000
        // bytes, and 4000 interim heads of 25 bytes make 100000, so the head limit spans interim
        // answers.
        for (const qsizetype step : {qsizetype(1), qsizetype(7), c.answer.size()}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", pieces of " << step);
            const Parsed parsed = parse(c.answer, step);
            EXPECT_EQ(parsed.status, c.status);
            EXPECT_EQ(parsed.body, c.body);
            EXPECT_EQ(parsed.done, c.done);
            EXPECT_TRUE(parsed.problem.contains(QLatin1String(c.problem))) << parsed.problem.toStdString();
            EXPECT_EQ(parsed.problem.isEmpty(), *c.problem == '\0') << parsed.problem.toStdString();
            // Only a length that framed the body is told, and never one below nothing.
            EXPECT_GE(parsed.declared, -1);
            if (!parsed.problem.isEmpty()) {
                EXPECT_EQ(parsed.declared, -1);
            }
        }
    }
}

TEST(HttpReplyParserTest, JoinsRepeatedFieldsAndFindsThemInAnyCase)
{
    // Field lookup ignores case. Repeated fields join with ", ", and the folded line continues the
    // previous value after one space.
    HttpReplyParser parser;
    parser.append(
        "HTTP/1.1 302 Found\r\nLocation: /a\r\nX-Many: 1\r\nx-many: 2\r\n folded\r\nContent-Length: 0\r\n\r\n");
    QByteArray piece;
    ASSERT_EQ(parser.next(&piece), HttpReplyParser::Event::Head);
    EXPECT_EQ(parser.reason(), "Found");
    EXPECT_EQ(parser.field("LOCATION"), "/a");
    EXPECT_EQ(parser.field("X-Many"), "1, 2 folded");
    // Content-Length 0 declares 0, and next() goes from Head straight to Done.
    EXPECT_EQ(parser.declaredLength(), 0);
    EXPECT_EQ(parser.next(&piece), HttpReplyParser::Event::Done);
}
