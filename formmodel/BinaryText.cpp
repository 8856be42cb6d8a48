#include "BinaryText.h"

#include "HexDigit.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr signed char kSpace = -2;
constexpr signed char kInvalid = -1;

constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct Base64Table {
    std::array<signed char, 256> value{};
    // Each character's six bits already shifted to its place in a group of four, with bit 24
    // set for characters outside the alphabet: a group decodes with four loads and one test.
    std::array<std::array<quint32, 256>, 4> placed{};

    constexpr Base64Table()
    {
        for (auto &v : value)
            v = kInvalid;
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        for (char c : {' ', '\t', '\r', '\n'})
            value[static_cast<unsigned char>(c)] = kSpace;
        for (int c = 0; c < 256; ++c) {
            for (int position = 0; position < 4; ++position) {
                placed[size_t(position)][size_t(c)]
                    = value[size_t(c)] < 0 ? 0x01000000u : quint32(value[size_t(c)]) << (18 - 6 * position);
            }
        }
    }
};
constexpr Base64Table kBase64;

#if defined(__x86_64__) || defined(__i386__)
#define TESSALY_BASE64_AVX2 1

// Decodes the 32 characters at `in` into 24 bytes at `out` (and writes 8 more past them); when
// one is outside the alphabet, writes nothing. Returns the mask of the characters in it.
__attribute__((target("avx2"), always_inline)) inline unsigned decodeBlockAvx2(const unsigned char *in,
                                                                               unsigned char *out)
{
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
    // Classified by the two halves of each byte: a character is in the alphabet when the bit of
    // its high half is set in the mask of its low half (bytes from 0x80 up have no bit).
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(c, 4), _mm256_set1_epi8(0x0F));
    const __m256i low = _mm256_and_si256(c, _mm256_set1_epi8(0x0F));
    const __m256i lowMasks = _mm256_setr_epi8( //
        char(0xA8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8),
        char(0xF8), char(0xF0), 0x54, 0x50, 0x50, 0x50, 0x54, //
        char(0xA8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8), char(0xF8),
        char(0xF8), char(0xF0), 0x54, 0x50, 0x50, 0x50, 0x54);
    const __m256i highBits = _mm256_setr_epi8( //
        1, 2, 4, 8, 16, 32, 64, char(128), 0, 0, 0, 0, 0, 0, 0, 0, //
        1, 2, 4, 8, 16, 32, 64, char(128), 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i outside
        = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(lowMasks, low), _mm256_shuffle_epi8(highBits, high)),
                            _mm256_setzero_si256());
    const auto validMask = ~unsigned(_mm256_movemask_epi8(outside));
    if (validMask != ~0u)
        return validMask;
    // The value is the code plus a shift that the high half gives: '+' and '/' (0x2B, 0x2F) + 19
    // and + 16, digits + 4, 'A'..'Z' - 65, 'a'..'z' - 71.
    const __m256i shifts = _mm256_setr_epi8( //
        0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_and_si256(_mm256_cmpeq_epi8(c, _mm256_set1_epi8('/')), _mm256_set1_epi8(-3));
    const __m256i values = _mm256_add_epi8(c, _mm256_add_epi8(_mm256_shuffle_epi8(shifts, high), slash));
    // Pairs of six-bit values into twelve bits, pairs of those into twenty-four; then each group's
    // three bytes, most significant first, at the front of its lane, and the lanes side by side.
    const __m256i merged
        = _mm256_madd_epi16(_mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140)), _mm256_set1_epi32(0x00011000));
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, //
                                           2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i bytes
        = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(merged, order), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
    return validMask;
}

// Decodes blocks of 32 characters, and lines broken after whole groups; stops where the caller
// goes on character by character (padding, a bad character or a NUL, a group broken by white
// space, the last few characters). Writes up to 8 bytes past the last one it decodes.
__attribute__((target("avx2"))) void decodeBlocksAvx2(const unsigned char *&from, const unsigned char *end,
                                                      unsigned char *&to)
{
    // Kept in locals: the stores through `to` could otherwise alias them.
    const unsigned char *p = from;
    unsigned char *o = to;
    // Where the current run of characters without white space began.
    const unsigned char *run = p;
    while (end - p >= 32) {
        const unsigned validMask = decodeBlockAvx2(p, o);
        if (validMask == ~0u) {
            p += 32;
            o += 24;
            continue;
        }
        // White space after whole groups ends a line: its last 32 characters are decoded again
        // as one block that ends there.
        const auto valid = qsizetype(__builtin_ctz(~validMask));
        const qsizetype line = p + valid - run;
        if (valid % 4 != 0 || line < 32 || !isSpace(char(p[valid]))
            || decodeBlockAvx2(p + valid - 32, o + valid / 4 * 3 - 24) != ~0u)
            break;
        p += valid;
        o += valid / 4 * 3;
        const unsigned char *separator = p;
        while (p < end && isSpace(char(*p)))
            ++p;
        const qsizetype gap = p - separator;
        run = p;
        // Writers break long values into lines of one length with one separator: while the next
        // line is such, it is decoded as blocks of 32, the last one overlapping the one before.
        const qsizetype lineOut = line / 4 * 3;
        while (end - p >= line + gap && std::equal(separator, separator + gap, p + line)) {
            qsizetype at = 0;
            bool whole = true;
            for (; at + 32 < line && whole; at += 32)
                whole = decodeBlockAvx2(p + at, o + at / 4 * 3) == ~0u;
            if (!whole || decodeBlockAvx2(p + line - 32, o + lineOut - 24) != ~0u)
                break;
            p += line + gap;
            o += lineOut;
            run = p;
        }
    }
    from = p;
    to = o;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

std::optional<QByteArray> decodeBase64(std::string_view text)
{
    // Room for the vector decoder's overrun past the last byte.
    constexpr qsizetype kSlack = 8;
    QByteArray out(qsizetype(text.size() / 4 * 3 + 3 + kSlack), Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
#ifdef TESSALY_BASE64_AVX2
    const bool avx2 = hasAvx2();
#endif
    quint32 bits = 0;
    int count = 0;
    while (p < end) {
        // Runs of whole groups with no white space are the common case: writers break lines
        // every 76 characters or so.
        if (count == 0) {
#ifdef TESSALY_BASE64_AVX2
            if (avx2)
                decodeBlocksAvx2(p, end, o);
#endif
            while (end - p >= 4) {
                const quint32 group = kBase64.placed[0][p[0]] | kBase64.placed[1][p[1]] | kBase64.placed[2][p[2]]
                    | kBase64.placed[3][p[3]];
                if (group & 0x01000000u)
                    break;
                o[0] = static_cast<unsigned char>(group >> 16);
                o[1] = static_cast<unsigned char>(group >> 8);
                o[2] = static_cast<unsigned char>(group);
                o += 3;
                p += 4;
            }
            if (p == end)
                break;
        }
        const unsigned char ch = *p++;
        if (ch == 0)
            break;
        const int v = kBase64.value[ch];
        if (v == kSpace)
            continue;
        if (v == kInvalid) {
            if (ch != '=')
                return std::nullopt;
            // Padding: only more padding or white space may follow.
            for (; p < end && *p != 0; ++p) {
                if (*p != '=' && !isSpace(char(*p)))
                    return std::nullopt;
            }
            break;
        }
        bits = bits << 6 | quint32(v);
        if (++count == 4) {
            o[0] = static_cast<unsigned char>(bits >> 16);
            o[1] = static_cast<unsigned char>(bits >> 8);
            o[2] = static_cast<unsigned char>(bits);
            o += 3;
            bits = 0;
            count = 0;
        }
    }
    // A final group of two or three characters carries one or two bytes; one alone is broken.
    if (count == 1)
        return std::nullopt;
    if (count == 2) {
        *o++ = static_cast<unsigned char>(bits >> 4);
    } else if (count == 3) {
        *o++ = static_cast<unsigned char>(bits >> 10);
        *o++ = static_cast<unsigned char>(bits >> 2);
    }
    out.truncate(qsizetype(o - reinterpret_cast<unsigned char *>(out.data())));
    return out;
}

std::optional<QByteArray> decodeHex(std::string_view text)
{
    QByteArray out;
    out.reserve(qsizetype(text.size() / 2));
    int high = -1;
    for (char c : text) {
        if (c == 0)
            break;
        if (isSpace(c))
            continue;
        const int v = platform::hexDigitValue(c);
        if (v < 0)
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.append(char(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> decodeBinaryText(std::string_view text, BinaryEncoding encoding)
{
    switch (encoding) {
    case BinaryEncoding::Base64:
        return decodeBase64(text);
    case BinaryEncoding::Hex:
        return decodeHex(text);
    case BinaryEncoding::None:
        break;
    }
    return std::nullopt;
}
