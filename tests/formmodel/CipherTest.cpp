/*
 * Checks the byte cipher against a plain reference that works one character at a time, then the
 * code built on it. That code reads an enciphered form file, deciphers in place while finding the
 * first code above 127, converts Windows-1252, and deciphers with formText, which drops the last
 * two characters and gives UTF-8. Table cases fix the wrap rule, and exhaustive and long inputs
 * show that the real cipher matches the reference for every code, key code and key length.
 */
#include "Cipher.h"
#include "FormText.h"
#include "Windows1252.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// char(c) keeps the low eight bits, so codes 128 to 255 are stored as those bytes.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

// The cipher exactly as described, one character at a time.
QByteArray referenceCipher(const QByteArray &text, const QByteArray &key, CipherDirection direction)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Bytes are read as unsigned, so codes above 127 count as 128 to 255 and not as negatives.
        // The key must not be empty, since position i takes key[i % key.size()].
        const int c = static_cast<unsigned char>(text[i]);
        const int k = static_cast<unsigned char>(key[i % key.size()]);
        // The sum or difference lies between -255 and 510, which fits the int16_t that
        // WrapCharCode takes.
        out.append(char(WrapCharCode(std::int16_t(direction == CipherDirection::Decipher ? c - k : c + k))));
    }
    return out;
}

} // namespace

TEST(Cipher, WrapCharCodeBoundaries)
{
    // The expected values wrap by 255, not 256: 300 gives 300 - 255 = 45, 256 gives 1 and -254
    // gives -254 + 255 = 1. Code 0 gives 255, while -255 gives 0, the only way to reach 0.
    const struct {
        int in, out;
    } cases[] = {{-255, 0}, {-254, 1}, {0, 255}, {1, 1}, {255, 255}, {256, 1}, {300, 45}, {510, 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(WrapCharCode(std::int16_t(c.in)), c.out);
    }
}

TEST(Cipher, EveryCodeAndKeyCodeMatchesTheWrapRule)
{
    // Every single-byte key is tried against all 256 codes in both directions. ASSERT stops at the
    // first key that differs.
    for (int k = 0; k < 256; ++k) {
        QByteArray all;
        for (int c = 0; c < 256; ++c)
            all.append(char(c));
        const QByteArray key(1, char(k));
        SCOPED_TRACE(k);
        ASSERT_EQ(CipherString(all, key, CipherDirection::Decipher),
                  referenceCipher(all, key, CipherDirection::Decipher));
        ASSERT_EQ(CipherString(all, key, CipherDirection::Encipher),
                  referenceCipher(all, key, CipherDirection::Encipher));
    }
}

TEST(Cipher, StringCases)
{
    // Worked cases: deciphering 10 with key 100 gives -90, wrapped to 165. Enciphering 200 gives
    // 300, wrapped to 45, and deciphering 45 gives -55 + 255 = 200 again. An empty key leaves the
    // text unchanged.
    const struct {
        const char *name;
        QByteArray text, key;
        CipherDirection direction;
        QByteArray expected;
    } cases[] = {
        {"below the key code wraps", bytes({10}), bytes({100}), CipherDirection::Decipher, bytes({165})},
        {"above the key code stays", bytes({200}), bytes({100}), CipherDirection::Decipher, bytes({100})},
        {"enciphering past 255 wraps", bytes({200}), bytes({100}), CipherDirection::Encipher, bytes({45})},
        {"and deciphers back", bytes({45}), bytes({100}), CipherDirection::Decipher, bytes({200})},
        {"empty text", QByteArray(), kFormFileKey, CipherDirection::Decipher, QByteArray()},
        {"empty key leaves the text", QByteArray("abc\r\n"), QByteArray(), CipherDirection::Decipher,
         QByteArray("abc\r\n")},
        // Characters 1, 13 and 25 use the key's first character again; nothing is dropped.
        {"key cycles", QByteArray(25, 'M'), kFormFileKey, CipherDirection::Decipher,
         bytes({255, 221, 221, 222, 248, 227, 232, 231, 7,   235, 224, 224, 255,
                221, 221, 222, 248, 227, 232, 231, 7,   235, 224, 224, 255})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CipherString(c.text, c.key, c.direction), c.expected);
    }
}

TEST(Cipher, LongTextsMatchTheReferenceForKeysOfEveryLength)
{
    QByteArray text;
    // 7919 is odd, so the low byte of i * 7919 runs through all 256 values every 256 positions.
    for (int i = 0; i < 5000; ++i)
        text.append(char((i * 7919) & 0xFF));
    // The 1500-character key is still shorter than the 5000-byte text, so it cycles more than
    // three times.
    for (const QByteArray &key : {QByteArray("x"), kCollectionFlagsKey, kFormFileKey, QByteArray(1500, '\xF3')}) {
        SCOPED_TRACE(key.size());
        EXPECT_EQ(CipherString(text, key, CipherDirection::Decipher),
                  referenceCipher(text, key, CipherDirection::Decipher));
        EXPECT_EQ(CipherString(text, key, CipherDirection::Encipher),
                  referenceCipher(text, key, CipherDirection::Encipher));
    }
}

TEST(Cipher, RoundTripKeepsCodesOneTo255AndTurnsZeroInto255)
{
    // Code 0 is left out. Enciphering 0 with key code k gives k, and deciphering k gives 0, which
    // wraps to 255, as the last two checks show.
    QByteArray codes;
    for (int c = 1; c < 256; ++c)
        codes.append(char(c));
    for (const QByteArray &key : {kFormFileKey, kCollectionFlagsKey}) {
        const QByteArray enciphered = CipherString(codes, key, CipherDirection::Encipher);
        EXPECT_EQ(CipherString(enciphered, key, CipherDirection::Decipher), codes);
    }
    const QByteArray zero = CipherString(bytes({0, 0}), kFormFileKey, CipherDirection::Encipher);
    EXPECT_EQ(CipherString(zero, kFormFileKey, CipherDirection::Decipher), bytes({255, 255}));
}

TEST(Cipher, FormFileDropsTwoCharactersAndRefusesShorterFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray plain("<KT/>ab");
    // The last two characters of a file are dropped: two bytes give empty text, fewer give
    // InvalidArgument, and an absent file gives FileError. A message is expected exactly when the
    // status is not Ok.
    const struct {
        const char *name;
        std::optional<QByteArray> content; // nothing: no file at all
        CipherStatus error;
        QByteArray text;
    } cases[] = {
        {"missing file", std::nullopt, CipherStatus::FileError, {}},
        {"empty file", QByteArray(), CipherStatus::InvalidArgument, {}},
        {"one byte", QByteArray("x"), CipherStatus::InvalidArgument, {}},
        {"two bytes", QByteArray("xy"), CipherStatus::Ok, QByteArray()},
        {"a document", CipherString(plain, kFormFileKey, CipherDirection::Encipher), CipherStatus::Ok,
         QByteArray("<KT/>")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("f%1.ktf").arg(++n));
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.content);
        }
        const CipherResult result = CipherFormFile(path, kFormFileKey, CipherDirection::Decipher);
        EXPECT_EQ(result.status(), c.error);
        EXPECT_EQ(result.value(), c.text);
        EXPECT_EQ(result.message().isEmpty(), c.error == CipherStatus::Ok);
    }
}

TEST(Windows1252, EveryByteRoundTripsAndTheHighRangeUsesItsOwnCharacters)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // All 256 bytes decode and encode back unchanged. 0x80 and 0x9F map outside Latin-1, 0x81,
    // unassigned in Windows-1252, passes through as U+0081, and 0xE9 keeps its code.
    const QString text = windows1252::decode(all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0x81), QChar(0x0081));
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));
    EXPECT_EQ(windows1252::encode(text), all);
    EXPECT_EQ(QString::fromUtf8(windows1252::toUtf8(all)), text);
    // encode fails on a character that has no byte and reports its index through bad; U+0100 is at
    // index 3.
    qsizetype bad = -1;
    EXPECT_FALSE(windows1252::encode(QStringLiteral("ok \u0100"), &bad));
    EXPECT_EQ(bad, 3);
}

TEST(Cipher, InPlaceTellsWhereTheFirstCodeAbove127Is)
{
    // Past the first stretch the cipher works in, and in the last, short one.
    for (qsizetype at : {qsizetype(0), qsizetype(4095), qsizetype(4096), qsizetype(5000), qsizetype(9999)}) {
        SCOPED_TRACE(at);
        // A second high code always sits at 9999, so the result must be the first high position,
        // not any of them. When at is 9999, both writes hit the same byte.
        QByteArray plain(10000, 'a');
        plain[at] = '\xE9';
        plain[9999] = '\x80';
        QByteArray text = CipherString(plain, kFormFileKey, CipherDirection::Encipher);
        EXPECT_EQ(CipherInPlace(text.data(), text.size(), kFormFileKey, CipherDirection::Decipher), at);
        EXPECT_EQ(text, plain);
    }
    // With no code above 127 the result is the length, 5000. An empty key deciphers nothing, yet
    // the scan still finds 0xFF at 2.
    QByteArray ascii = CipherString(QByteArray(5000, 'z'), kFormFileKey, CipherDirection::Encipher);
    EXPECT_EQ(CipherInPlace(ascii.data(), ascii.size(), kFormFileKey, CipherDirection::Decipher), 5000);
    QByteArray unkeyed("ab\xFF");
    EXPECT_EQ(CipherInPlace(unkeyed.data(), unkeyed.size(), QByteArray(), CipherDirection::Decipher), 2);
}

TEST(FormText, DeciphersDropsTheLastTwoAndMapsToUtf8)
{
    // Long enough to cross the cipher's stretches, with code-page characters at both ends and
    // among the two dropped characters.
    QByteArray mixed;
    for (int i = 0; i < 70000; ++i)
        mixed.append(i % 997 == 0 ? '\x80' : i % 1009 == 0 ? '\xE9' : char('a' + i % 26));
    const struct {
        const char *name;
        QByteArray plain; // the document, before the two trailing characters
        QByteArray trailer;
    } cases[] = {
        {"ASCII", QByteArray(9000, 'x'), "\r\n"},
        {"mixed", mixed, "\r\n"},
        {"code page character last", QByteArray("<KT/>\x9F"), "\r\n"},
        {"code page characters dropped", QByteArray("<KT/>"), "\xE9\x80"},
        {"only the trailer", QByteArray(), "ab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The trailer is enciphered with the text, but only the plain part may reach the UTF-8
        // result, even when the trailer holds code-page characters.
        const QByteArray file = CipherString(c.plain + c.trailer, kFormFileKey, CipherDirection::Encipher);
        const QByteArray expected = windows1252::decode(c.plain).toUtf8();
        // With room to grow in place and without.
        QByteArray roomy = file;
        // The moved copy has spare capacity and the lvalue has none. Both must give the same text.
        roomy.reserve(file.size() * 2);
        EXPECT_EQ(formText(std::move(roomy), kFormFileKey), expected);
        EXPECT_EQ(formText(file, kFormFileKey), expected);
        EXPECT_EQ(file, CipherString(c.plain + c.trailer, kFormFileKey, CipherDirection::Encipher))
            << "the caller's copy is left alone";
    }
    // Inputs shorter than the two dropped characters give no result, not empty text.
    EXPECT_FALSE(formText(QByteArray(), kFormFileKey));
    EXPECT_FALSE(formText(QByteArray("a"), kFormFileKey));
}
