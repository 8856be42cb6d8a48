/*
 * Tests decodeBinaryText against Qt's own Base64 encoder and on hex text. Random bytes from a
 * fixed seed are encoded by Qt, optionally broken into lines, and must decode back unchanged for
 * every length below 300 and for 1 MiB. Other cases check that any byte outside the alphabet,
 * white space and padding fails the whole text, that a NUL ends the text, that hex digits of
 * either case decode, and that BinaryEncoding::None yields nothing.
 */
#include "BinaryText.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

namespace {

std::optional<QByteArray> base64(const QByteArray &text)
{
    // The explicit size keeps embedded NULs in view of the decoder, which the NUL tests need.
    return decodeBinaryText(std::string_view(text.constData(), size_t(text.size())), BinaryEncoding::Base64);
}

QByteArray pseudoRandom(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeding with a fixed value makes each case's bytes the same on every run, so a failure can
    // be reproduced.
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray inLines(const QByteArray &flat, qsizetype width, const QByteArray &lineBreak)
{
    QByteArray out;
    for (qsizetype i = 0; i < flat.size(); i += width)
        out += flat.mid(i, width) + lineBreak;
    return out;
}

} // namespace

// Long values go through the decoder's wide path; every length and line layout must give what
// Qt's own decoder gives.
TEST(BinaryText, Base64OfEveryLengthAndLineLayoutMatchesQt)
{
    // Lengths 0 to 299 cover each remainder mod 3, so padding of none, one and two '=' is checked;
    // length 0 gives empty text.
    for (qsizetype size = 0; size < 300; ++size) {
        SCOPED_TRACE(size);
        const QByteArray bytes = pseudoRandom(size, quint32(size));
        const QByteArray flat = bytes.toBase64();
        EXPECT_EQ(base64(flat), bytes);
        EXPECT_EQ(base64(bytes.toBase64(QByteArray::OmitTrailingEquals)), bytes);
        // Width 4 breaks at every quartet and 77 inside one; the others are multiples of 4.
        for (qsizetype width : {4, 32, 36, 64, 76, 77}) {
            EXPECT_EQ(base64(inLines(flat, width, "\r\n")), bytes) << "lines of " << width;
            EXPECT_EQ(base64(inLines(flat, width, "\n  ")), bytes) << "indented lines of " << width;
        }
    }
    const QByteArray large = pseudoRandom(1 << 20, 7);
    EXPECT_EQ(base64(inLines(large.toBase64(), 76, "\n")), large);
    // Lines whose separators change now and then, and a white space inside a line.
    const QByteArray flat = large.toBase64();
    QByteArray mixed;
    for (qsizetype i = 0; i < flat.size(); i += 76)
        mixed += flat.mid(i, 76) + (i % (76 * 7) == 0 ? "\r\n" : "\n");
    mixed.insert(77 * 40 + 10, ' ');
    EXPECT_EQ(base64(mixed), large);
}

TEST(BinaryText, AnyCharacterOutsideTheAlphabetAnywhereFailsTheWhole)
{
    // 96 bytes are a multiple of 3, so the text has no '=' and every position is alphabet.
    const QByteArray valid = pseudoRandom(96, 3).toBase64(); // 128 characters, no padding
    for (int c = 0; c < 256; ++c) {
        // A NUL ends the text instead (below).
        const bool allowed = c == 0 || std::isalnum(c) || c == '+' || c == '/' || c == ' ' || c == '\t' || c == '\r'
            || c == '\n' || c == '=';
        if (allowed)
            continue;
        // Positions run from the first character (0) to the last (127).
        for (qsizetype at : {0, 5, 31, 32, 63, 100, 127}) {
            QByteArray text = valid;
            text[at] = char(c);
            EXPECT_FALSE(base64(text)) << "character " << c << " at " << at;
        }
    }
    QByteArray padded = valid;
    // A '=' at position 40 is padding in the middle and must fail.
    padded[40] = '=';
    EXPECT_FALSE(base64(padded)) << "padding in the middle";
}

TEST(BinaryText, ANulEndsTheText)
{
    // The length 16 includes the NUL; "AQID" decodes to 01 02 03 and the rest is ignored.
    const std::string_view ended("AQID\0not base64", 16);
    EXPECT_EQ(decodeBinaryText(ended, BinaryEncoding::Base64), QByteArray("\x01\x02\x03"));
    const std::string_view padded("AQ==\0=x", 7);
    EXPECT_EQ(decodeBinaryText(padded, BinaryEncoding::Base64), QByteArray("\x01"));
    // Past the wide path's first block.
    const QByteArray bytes = pseudoRandom(300, 9);
    // 300 bytes encode to 400 characters; the 40 NULs and the "!!" after them must be ignored.
    const QByteArray text = bytes.toBase64() + QByteArray(40, '\0') + "!!";
    EXPECT_EQ(base64(text), bytes);
    EXPECT_EQ(decodeBinaryText(std::string_view("0a\0zz", 5), BinaryEncoding::Hex), QByteArray("\x0a"));
}

TEST(BinaryText, HexDigitsInEitherCase)
{
    const auto hex = [](const char *text) { return decodeBinaryText(text, BinaryEncoding::Hex); };
    // White space, including CRLF, may come between digit pairs.
    EXPECT_EQ(hex("00 7f\r\n80fF"), QByteArray("\x00\x7F\x80\xFF", 4));
    EXPECT_EQ(hex(""), QByteArray());
    EXPECT_FALSE(hex("0g"));
    // An odd count of digits fails, as does a non-hex letter; empty text gives an empty array, not
    // a failure.
    EXPECT_FALSE(hex("abc"));
    EXPECT_FALSE(decodeBinaryText("AQI=", BinaryEncoding::None));
}
