// Fuzzes the reader of web servers' answers. The first byte chooses the size of the pieces the
// rest comes in, as a connection might split it; every answer must end in a whole body, a
// malformed one or a wait for more, never take more body than was given, and say why it is
// malformed when it is.
#include "HttpReplyParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype step = qsizetype(data[0]) + 1;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    HttpReplyParser parser;
    qint64 body = 0;
    bool heads = false;
    HttpReplyParser::Event event = HttpReplyParser::Event::NeedMore;
    for (qsizetype at = 0; at < input.size(); at += step) {
        parser.append(input.mid(at, step));
        QByteArray piece;
        for (event = parser.next(&piece);
             event == HttpReplyParser::Event::Head || event == HttpReplyParser::Event::Body;
             event = parser.next(&piece)) {
            if (event == HttpReplyParser::Event::Head && heads)
                __builtin_trap(); // one final head
            heads = heads || event == HttpReplyParser::Event::Head;
            if (event == HttpReplyParser::Event::Body && (piece.isEmpty() || !heads))
                __builtin_trap(); // a body comes in pieces, after its head
            body += piece.size();
        }
        if (event == HttpReplyParser::Event::Malformed && parser.problem().isEmpty())
            __builtin_trap();
        if (event != HttpReplyParser::Event::NeedMore)
            break;
    }
    if (body > input.size() || parser.declaredLength() < -1)
        __builtin_trap();
    if (event == HttpReplyParser::Event::NeedMore)
        parser.closeEnds();
    return 0;
}
