/*
 * Converts between Windows-1252 bytes and Unicode: single bytes and characters go through the
 * 32-entry table for 0x80..0x9F, with every other value standing for itself; whole buffers go to
 * QString and back. Buffers also go to UTF-8, using a per-byte sequence table built at compile
 * time and word-at-a-time ASCII scans. That conversion counts the growth in one pass, then
 * rewrites the buffer from its end in a second. The functions share only constant tables, so they
 * may be called in any order.
 */
#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace windows1252 {
namespace {

// 0x80..0x9F; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte's UTF-8 sequence, so the transcoder copies instead of computing.
struct Utf8Table {
    // Three bytes per entry are enough because every code point here is a char16_t, at most
    // 0xFFFF, so no four-byte sequence arises; unused trailing bytes stay zero.
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> length{};

    constexpr Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const char32_t u = (b >= 0x80 && b < 0xA0) ? kHighControls[size_t(b - 0x80)] : char32_t(b);
            if (u < 0x80) {
                bytes[size_t(b)] = {char(u), 0, 0};
                length[size_t(b)] = 1;
            } else if (u < 0x800) {
                // Example: byte 0xE9 is outside the table, so u is 0xE9, which takes this branch
                // and yields 0xC3 0xA9 with length 2.
                bytes[size_t(b)] = {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0};
                length[size_t(b)] = 2;
            } else {
                bytes[size_t(b)] = {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
                length[size_t(b)] = 3;
            }
        }
    }
};
// Built entirely at compile time, so the transcoder pays nothing to set it up.
constexpr Utf8Table kUtf8;

qsizetype firstHighByte(const unsigned char *p, qsizetype n)
{
    // Thirty-two, then eight bytes at a time: form text is mostly ASCII (markup and base64).
    qsizetype i = 0;
    // A break leaves i at the start of the block holding a high byte; the narrower loops below
    // then find its exact position.
    for (; i + 32 <= n; i += 32) {
        quint64 words[4];
        std::memcpy(words, p + i, 32);
        if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL)
            break;
    }
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    for (; i < n; ++i) {
        if (p[i] & 0x80)
            return i;
    }
    // n when every byte is ASCII.
    return n;
}

} // namespace

char16_t toUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char16_t(byte);
}

std::optional<unsigned char> fromUnicode(char16_t ch)
{
    // Bytes 0x00..0x7F and 0xA0..0xFF are their own characters, so only the rest needs the table
    // search.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<unsigned char>(ch);
    // Linear scan of the 32 entries; any character not found yields nothing.
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

QString decode(const QByteArray &bytes)
{
    // One UTF-16 unit per byte, since every byte has a character and every table entry fits one
    // unit.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = toUnicode(in[i]);
    return text;
}

std::optional<QByteArray> encode(const QString &text, qsizetype *badIndex)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = fromUnicode(text.at(i).unicode());
        if (!byte) {
            // *badIndex is written only on failure, with the index of the first unmappable
            // character.
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        bytes[i] = char(*byte);
    }
    return bytes;
}

QByteArray encodeLossy(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(fromUnicode(text.at(i).unicode()).value_or('?'));
    return bytes;
}

QByteArray toUtf8(QByteArray bytes, qsizetype ascii)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    // The hint is clamped into 0..size, so a negative or oversized count is not used as given.
    const qsizetype known = std::clamp<qsizetype>(ascii, 0, size);
    const qsizetype first = known + firstHighByte(in + known, size - known);
    // All ASCII: the buffer goes back untouched, with no resize or copy.
    if (first == size)
        return bytes;
    // First pass: each high byte adds its sequence length minus one, while eight-byte ASCII words
    // are skipped; for "ab\xE9", first is 2 and grown becomes 4.
    qsizetype grown = size;
    for (qsizetype i = first; i < size;) {
        quint64 word;
        if (i + 8 <= size && (std::memcpy(&word, in + i, 8), !(word & 0x8080808080808080ULL))) {
            i += 8;
            continue;
        }
        grown += kUtf8.length[in[i++]] - 1;
    }
    // Mapped from the end backwards, each character lands at or after its own byte, so the text
    // is mapped where it lies (in room the caller reserved, or after one reallocation).
    bytes.resize(grown);
    char *text = bytes.data();
    qsizetype o = grown;
    // Trace of "ab\xE9": at i=3 there is no ASCII run, so 0xE9 is written as 0xC3 0xA9 at o=2; i
    // then equals first and the result is "ab\xC3\xA9".
    for (qsizetype i = size; i > first;) {
        // The run of ASCII before i moves whole; it is most of a form's text.
        qsizetype run = i;
        // Steps back eight bytes at a time while the whole word lies at or after first and is
        // ASCII; the byte loop below trims to the exact start of the run.
        for (quint64 word; run - 8 >= first; run -= 8) {
            std::memcpy(&word, text + run - 8, 8);
            if (word & 0x8080808080808080ULL)
                break;
        }
        while (run > first && !(text[run - 1] & 0x80))
            --run;
        o -= i - run;
        // memmove, because source and destination overlap whenever o is close to i.
        std::memmove(text + o, text + run, size_t(i - run));
        i = run;
        // The bytes before first are ASCII and already in place, since o has come down to first as
        // well.
        if (i == first)
            break;
        const auto b = static_cast<unsigned char>(text[--i]);
        const auto &seq = kUtf8.bytes[b];
        const int len = kUtf8.length[b];
        o -= len;
        text[o] = seq[0];
        text[o + 1] = seq[1];
        // The second byte is written unconditionally because every byte at or above 0x80 has a
        // length of at least 2.
        if (len == 3)
            text[o + 2] = seq[2];
    }
    return bytes;
}

} // namespace windows1252
