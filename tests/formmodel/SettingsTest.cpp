/*
 * Tests Settings, which reads and writes text values through a registry interface. GetSetting
 * decodes the stored UTF-8 bytes and cuts one trailing NUL; it falls back to a default when the
 * key or value is absent. SaveSetting writes the text plus a NUL and turns empty text into a
 * single space. Most tests run on an in-memory registry and one runs on the file-backed registry
 * inside a temporary profile. Free helpers built on Settings read cipher keys from the machine
 * hive and folders, script host and time-out from the user hive, each with a built-in default.
 */
#include "Settings.h"
#include "FileRegistry.h"
#include "MemoryRegistry.h"
#include "ReaderSettings.h"
#include "Succeeded.h"
#include "TempProfile.h"

#include <gtest/gtest.h>

#include <optional>

using platform::Hive;

namespace {

// Builds a byte array from a string literal with every byte except the terminator the compiler
// adds, so embedded NULs survive: raw("abc\0") has N = 5 and gives the four bytes a, b, c and NUL.
template <std::size_t N>
QByteArray raw(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

// Every value in these tests sits under the reader's main key; the value name is arbitrary.
const QString kKey = ReaderRegistry::Key;
const QString kName = QStringLiteral("Value");

class SettingsTest : public ::testing::Test {
protected:
    MemoryRegistry registry;
    QStringList reported;
    // Members are built in declaration order, so registry and reported exist before this Settings
    // takes the registry and a reporter that appends each message to reported.
    Settings settings{registry, [this](const QString &message) { reported << message; }};
};

} // namespace

TEST_F(SettingsTest, GetSettingGivesTheStoredTextOrTheDefault)
{
    struct Case {
        const char *what;
        std::optional<QByteArray> stored; // nothing: the value does not exist
        QString expected;
        // Whether GetSetting must pass exactly one error message to the reporter.
        bool reported;
    };
    const QString fallback = QStringLiteral("fallback");
    // Only one trailing NUL is removed, so "abc\0\0" keeps a NUL as its fourth character. Zero
    // bytes of data, unlike a missing value, give an empty string and a report instead of the
    // fallback.
    const Case cases[] = {
        {"missing value", std::nullopt, fallback, false},
        {"text with its NUL", raw("abc\0"), QStringLiteral("abc"), false},
        {"text without a NUL", raw("abc"), QStringLiteral("abc"), false},
        {"empty text", raw("\0"), QString(), false},
        {"only one NUL is cut", raw("abc\0\0"), QString::fromUtf8("abc\0", 4), false},
        {"what SaveSetting makes of empty text", raw(" \0"), QStringLiteral(" "), false},
        {"UTF-8", raw("Z\xC3\xBCrich\0"), QStringLiteral("Zürich"), false},
        {"no data at all", QByteArray(), QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh registry and Settings for each case keep one case's values and messages out of
        // the next.
        MemoryRegistry fresh;
        // Another value under the key, so "missing value" finds the key but not the value.
        ASSERT_TRUE(succeeded(fresh.write(Hive::CurrentUser, kKey, QStringLiteral("Other"), raw("x\0"))));
        if (c.stored) {
            ASSERT_TRUE(succeeded(fresh.write(Hive::CurrentUser, kKey, kName, *c.stored)));
        }
        QStringList messages;
        Settings s(fresh, [&](const QString &message) { messages << message; });

        const QString result = s.GetSetting(Hive::CurrentUser, kKey, kName, fallback);
        EXPECT_EQ(result, c.expected);
        if (c.reported) {
            // The report names GetSetting and error 5 with its description, the lines joined by CR
            // LF.
            EXPECT_EQ(messages,
                      QStringList{QStringLiteral("Error in module: GetSetting\r\nError Number: 5\r\n"
                                                 "Error Description: Invalid procedure call or argument")});
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST_F(SettingsTest, MissingKeyGivesTheDefaultAndNoReporterIsNeeded)
{
    // A key that does not exist gives the default and reports nothing.
    EXPECT_EQ(settings.GetSetting(Hive::Machine, QStringLiteral("No\\Such\\Key"), QString(), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(reported.isEmpty());

    ASSERT_TRUE(succeeded(registry.write(Hive::CurrentUser, kKey, kName, QByteArray())));
    // A Settings built without a reporter still handles the zero-byte value that reports above,
    // giving an empty string.
    Settings silent(registry);
    EXPECT_EQ(silent.GetSetting(Hive::CurrentUser, kKey, kName, QStringLiteral("d")), QString());
}

TEST_F(SettingsTest, SaveSettingStoresTextWithItsNul)
{
    struct Case {
        QString data;
        QByteArray stored;
    };
    // Empty text is stored as a space plus NUL, so it never becomes the zero-byte value GetSetting
    // reports; UTF-8 and line breaks pass through as bytes.
    const Case cases[] = {
        {QStringLiteral("Trusted"), raw("Trusted\0")},
        {QString(), raw(" \0")},
        {QStringLiteral("  "), raw("  \0")},
        {QStringLiteral("Zürich\nline"), raw("Z\xC3\xBCrich\nline\0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        ASSERT_TRUE(succeeded(settings.SaveSetting(Hive::CurrentUser, kKey, kName, c.data)));
        const auto value = registry.read(Hive::CurrentUser, kKey, kName);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->data, c.stored);
    }
    // Each case overwrites the same value, so only the last remains: Z, the two bytes of ü, rich,
    // the newline, line and the NUL make 1+2+4+1+4+1 = 13 bytes.
    EXPECT_EQ(registry.read(Hive::CurrentUser, kKey, kName)->data.size(), 13);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(SettingsTest, FailedSaveReportsNothingAndChangesNothing)
{
    ASSERT_TRUE(succeeded(settings.SaveSetting(Hive::CurrentUser, kKey, kName, QStringLiteral("old"))));
    // From here every registry write fails: the save must return a failure, leave "old" stored and
    // report nothing through the callback.
    registry.failWrites = true;
    EXPECT_FALSE(settings.SaveSetting(Hive::CurrentUser, kKey, kName, QStringLiteral("new")));
    EXPECT_EQ(settings.GetSetting(Hive::CurrentUser, kKey, kName), QStringLiteral("old"));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(SettingsTest, RoundTripThroughTheHiveFiles)
{
    TempProfile profile;
    platform::FileRegistry files;
    Settings onFiles(files, [this](const QString &message) { reported << message; });
    const QString trustKey = ReaderRegistry::TrustKey;

    ASSERT_TRUE(succeeded(
        onFiles.SaveSetting(Hive::CurrentUser, trustKey, QStringLiteral("Acme/Ltd_Invoice"), ReaderRegistry::Trusted)));
    ASSERT_TRUE(succeeded(onFiles.SaveSetting(Hive::CurrentUser, kKey, kName, QString())));
    // Writes to the machine hive through the file registry fail; the streamed text is the
    // assertion's failure message.
    EXPECT_FALSE(onFiles.SaveSetting(Hive::Machine, kKey, QString(), QStringLiteral("9.9"))) << "read-only";

    // A second, separate FileRegistry reads back what the first wrote, so the values must have
    // reached shared storage and not only one object's memory.
    platform::FileRegistry other;
    Settings reader(other);
    // The value name is matched without regard to case: written as Acme/Ltd_Invoice, read as
    // ACME/LTD_INVOICE.
    EXPECT_EQ(reader.GetSetting(Hive::CurrentUser, trustKey, QStringLiteral("ACME/LTD_INVOICE")),
              QStringLiteral("Trusted"));
    // The empty text saved above reads back as the single space SaveSetting stored.
    EXPECT_EQ(reader.GetSetting(Hive::CurrentUser, kKey, kName), QStringLiteral(" "));
    // Nothing could be saved in the machine hive, so the default comes back.
    EXPECT_EQ(reader.GetSetting(Hive::Machine, kKey, QString(), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(SettingsTest, CipherKeysComeFromTheMachineHiveOrTheirDefaults)
{
    struct Case {
        const char *what;
        // The free function under test, taking the Settings whose registry it reads.
        QByteArray (*read)(const Settings &);
        QLatin1StringView name;
        QByteArray builtIn;
    };
    const Case cases[] = {
        {"form files", formFileKey, ReaderRegistry::FormFileKey, "MoonTideFall"},
        {"collection flags", collectionFlagsKey, ReaderRegistry::CollectionFlagsKey, "Lunarbeck"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRegistry fresh;
        Settings s(fresh);
        // With nothing stored, the built-in key comes back.
        EXPECT_EQ(c.read(s), c.builtIn);
        // The user cannot change the key the machine uses.
        fresh.setText(Hive::CurrentUser, kKey, c.name, QStringLiteral("UserKey"));
        EXPECT_EQ(c.read(s), c.builtIn);
        // Machine hive text is turned into single-byte code page bytes: é becomes 0xE9, and below
        // € becomes 0x80 and ™ becomes 0x99.
        fresh.setText(Hive::Machine, kKey, c.name, QStringLiteral("Caf\u00e9Key"));
        EXPECT_EQ(c.read(s), QByteArray("Caf\xe9Key"));
        // The code page's own characters are its bytes, not Latin-1's "?".
        fresh.setText(Hive::Machine, kKey, c.name, QStringLiteral("\u20acKey\u2122"));
        EXPECT_EQ(c.read(s), QByteArray("\x80Key\x99"));
    }
}

TEST_F(SettingsTest, FoldersDefaultToThePerUserDataFolder)
{
    TempProfile profile;
    // With no paths stored, both folders lie under the profile's data home, forms in its own Forms
    // subfolder.
    EXPECT_EQ(formsFolder(settings), profile.dataHome() + QStringLiteral("/tessaly/Forms/"));
    EXPECT_EQ(localLibraryFolder(settings), profile.dataHome() + QStringLiteral("/tessaly/"));

    // A forms path in the machine hive is ignored; only the user hive overrides the default.
    registry.setText(Hive::Machine, kKey, ReaderRegistry::FormsPath, QStringLiteral("/machine/forms/"));
    EXPECT_EQ(formsFolder(settings), profile.dataHome() + QStringLiteral("/tessaly/Forms/"));

    registry.setText(Hive::CurrentUser, kKey, ReaderRegistry::FormsPath, QStringLiteral("/srv/forms/"));
    registry.setText(Hive::CurrentUser, kKey, ReaderRegistry::LocalLibrary, QStringLiteral("/srv/library/"));
    EXPECT_EQ(formsFolder(settings), QStringLiteral("/srv/forms/"));
    EXPECT_EQ(localLibraryFolder(settings), QStringLiteral("/srv/library/"));
}

TEST_F(SettingsTest, ScriptHostAndTimeoutComeFromTheUserHive)
{
    // With no script host stored the command is empty; a stored one comes back verbatim with its
    // quotes and switches.
    EXPECT_EQ(scriptHostCommand(settings), QString());
    registry.setText(Hive::CurrentUser, kKey, ReaderRegistry::ScriptHost, QStringLiteral("\"/opt/my host/run\" //B"));
    EXPECT_EQ(scriptHostCommand(settings), QStringLiteral("\"/opt/my host/run\" //B"));

    // Spaces around a number are trimmed; text that is not a number, zero, a negative number,
    // empty text and no value at all each give 600 seconds.
    const struct {
        const char *value; // nullptr: unset
        long long seconds;
    } cases[] = {
        {nullptr, 600}, {"30", 30}, {" 45 ", 45}, {"abc", 600}, {"0", 600}, {"-5", 600}, {"", 600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        MemoryRegistry hive;
        Settings timeoutSettings(hive);
        if (c.value)
            hive.setText(Hive::CurrentUser, kKey, ReaderRegistry::ScriptTimeout, QString::fromUtf8(c.value));
        EXPECT_EQ(scriptTimeout(timeoutSettings).count(), c.seconds);
    }
}
