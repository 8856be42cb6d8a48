#include "Text.h"

#include <gtest/gtest.h>

// Names from a collection or a server reach a terminal and one-line labels: nothing in them may
// break the line, drive the terminal or make the name read as another, and none runs on for pages.
TEST(Text, ShownTextEscapesWhatWouldNotShowAsItselfAndCutsLongText)
{
    const struct {
        const char *what;
        QString text;
        qsizetype maxLength;
        QString shown;
    } cases[] = {
        {"plain", QStringLiteral("Office Forms"), 80, QStringLiteral("Office Forms")},
        {"terminal title and clear screen", QStringLiteral("\x1b]0;pwned\x07\x1b[2J"), 80,
         QStringLiteral("\\x1b]0;pwned\\x07\\x1b[2J")},
        {"line breaks and delete", QStringLiteral("a\r\nb\x7F"), 80, QStringLiteral("a\\x0d\\x0ab\\x7f")},
        {"8-bit control sequence introducer", QStringLiteral("a\u009B2J"), 80, QStringLiteral("a\\x9b2J")},
        // A right-to-left override would show the name as "BadInvoiceftk.exe.pdf".
        {"bidirectional override", QStringLiteral("BadInvoice\u202efdp.exe.ktf"), 80,
         QStringLiteral("BadInvoice\\u202efdp.exe.ktf")},
        {"isolates and marks", QStringLiteral("\u2066a\u2069\u200e\u200f\u061c"), 80,
         QStringLiteral("\\u2066a\\u2069\\u200e\\u200f\\u061c")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029"), 80, QStringLiteral("a\\u2028b\\u2029")},
        {"invisible format characters", QStringLiteral("in\u200bvo\u00adice\ufeff\u2060"), 80,
         QStringLiteral("in\\u200bvo\\xadice\\ufeff\\u2060")},
        // Tag characters spell hidden text beyond the first plane.
        {"tag characters", QStringLiteral("a\U000E0041\U000E007F"), 80, QStringLiteral("a\\U000e0041\\U000e007f")},
        {"noncharacter and lone surrogate", QStringLiteral("a\uFFFF") + QChar(0xD800) + u'b', 80,
         QStringLiteral("a\\uffff\\ud800b")},
        {"letters beyond ASCII stay", QStringLiteral("Fa\u00e7ture \u20ac"), 80, QStringLiteral("Fa\u00e7ture \u20ac")},
        {"cut", QString(100 * 1024, u'x'), 80, QString(80, u'x') + QChar(0x2026)},
        {"exactly the length", QString(80, u'y'), 80, QString(80, u'y')},
        {"emoji stays", QStringLiteral("ok \U0001F600"), 80, QStringLiteral("ok \U0001F600")},
        // A character outside the BMP is two UTF-16 units, and is not split.
        {"no half character", QStringLiteral("ab\U0001F600c"), 3, QStringLiteral("ab") + QChar(0x2026)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownText(c.text, c.maxLength), c.shown);
    }
}
