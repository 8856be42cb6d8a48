#include "FileNames.h"

#include <gtest/gtest.h>

TEST(FileNames, PlainFileNames)
{
    const struct {
        QString name;
        bool plain;
    } cases[] = {
        {QStringLiteral("Invoice"), true},
        {QStringLiteral("Sample Invoice"), true},
        {QStringLiteral(" padded "), true},
        {QStringLiteral("grid.ocx"), true},
        {QStringLiteral("Fa\u00e7ture \u20ac"), true},
        {QStringLiteral("..."), true},
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("/etc"), false},
        {QString::fromUtf16(u"a\0b", 3), false},
        {QStringLiteral("tab\there"), false},
        {QStringLiteral("line\nbreak"), false},
        {QStringLiteral("del\x7F"), false},
        {QStringLiteral("c1\u0085"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(isPlainFileName(c.name), c.plain);
    }
}
