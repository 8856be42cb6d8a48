#include "BinaryText.h"

#include "HexDigit.h"

#include <array>
#include <cstring>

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

std::optional<QByteArray> decodeBase64(std::string_view text)
{
    QByteArray out(qsizetype(text.size() / 4 * 3 + 3), Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    quint32 bits = 0;
    int count = 0;
    while (p < end) {
        // Whole groups of four with no white space are the common case: decode them at once.
        if (count == 0 && end - p >= 4) {
            const quint32 group
                = kBase64.placed[0][p[0]] | kBase64.placed[1][p[1]] | kBase64.placed[2][p[2]] | kBase64.placed[3][p[3]];
            if (!(group & 0x01000000u)) {
                o[0] = static_cast<unsigned char>(group >> 16);
                o[1] = static_cast<unsigned char>(group >> 8);
                o[2] = static_cast<unsigned char>(group);
                o += 3;
                p += 4;
                continue;
            }
        }
        const unsigned char ch = *p++;
        const int v = kBase64.value[ch];
        if (v == kSpace)
            continue;
        if (v == kInvalid) {
            if (ch != '=')
                return std::nullopt;
            // Padding: only more padding or white space may follow.
            for (; p < end; ++p) {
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
