#include "TagString.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

TEST(TagString, RecordIsKeyBarsValueAndClose)
{
    EXPECT_EQ(TagString::record(u"To"_s, u"Bob"_s), u"To||Bob}{"_s);
    EXPECT_EQ(TagString::record(u"To"_s, QString()), u"To||}{"_s);
}

// A record is found only by its whole key: at the start or right after "}{".
TEST(TagString, ValueIsFoundByTheWholeKeyOnly)
{
    struct Case {
        const char *tag;
        const char *key;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"To||Bob}{From||Sue}{", "To", u"Bob"_s},
        {"To||Bob}{From||Sue}{", "From", u"Sue"_s},
        {"To||}{", "To", u""_s},
        {"To||Bob}{To||Ann}{", "To", u"Bob"_s}, // the first record of a key
        {"XTo||Bob}{To||Ann}{", "To", u"Ann"_s}, // not at the end of another key
        {"Note||To||evil}{To||Ann}{", "To", u"Ann"_s}, // not inside another value
        {"Note||a}{To||evil}{To||Ann}{", "To", u"evil"_s}, // a value with "}{" is cut there: no escape
        {"Note||To||evil}{", "To", std::nullopt},
        {"From||Sue}{", "To", std::nullopt},
        {"To||Bob", "To", std::nullopt}, // no "}{" closes it
        {"To|Bob}{", "To", std::nullopt},
        {"to||Bob}{", "To", std::nullopt}, // keys keep their letter case
        {"", "To", std::nullopt},
        {"}{To||Bob}{", "To", u"Bob"_s},
        {"A||1}{}{To||Bob}{", "To", u"Bob"_s},
        {"To||a||b}{", "To", u"a||b"_s},
        {"To||Zeile 1\r\nZeile 2 €}{", "To", u"Zeile 1\r\nZeile 2 €"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(TagString::valueOf(QString::fromUtf8(c.tag), QString::fromUtf8(c.key)), c.value);
    }
}

} // namespace
