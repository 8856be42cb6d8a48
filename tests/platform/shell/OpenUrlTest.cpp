/*
 * Checks which addresses platform::OpenURL passes to FakeShell, which records every web address it
 * is given. Bare host names gain an http scheme, spaces are percent-encoded and scheme case is
 * lowered. A javascript: link, "httpfoo" and an empty string are refused, and nothing is recorded
 * for them.
 */
#include "FakeShell.h"
#include "Shell.h"

#include <gtest/gtest.h>

TEST(OpenUrlTest, PutsHttpInFrontAndOpensOnlyWebAddresses)
{
    struct Case {
        const char *address;
        const char *opened; // nullptr: refused
    };
    const Case cases[] = {
        {"www.example.com/forms", "http://www.example.com/forms"},
        {"http://example.com/a b", "http://example.com/a%20b"},
        {"HTTPS://example.com/", "https://example.com/"},
        {"Https://example.com/x?y=1", "https://example.com/x?y=1"},
        {"javascript:alert(1)", nullptr},
        {"httpfoo", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // A fresh shell for each case means webAddresses holds only that case's address.
        FakeShell shell(QString{});
        const bool opened = platform::OpenURL(shell, QString::fromUtf8(c.address));
        if (!c.opened) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(shell.webAddresses.isEmpty());
            continue;
        }
        // ASSERT rather than EXPECT, since first() needs an entry to exist.
        ASSERT_EQ(shell.webAddresses.size(), 1);
        EXPECT_EQ(shell.webAddresses.first().toString(QUrl::FullyEncoded).toStdString(), c.opened);
        EXPECT_TRUE(opened);
    }
}
