// Launcher files: every value escaped, Exec quoted so the arguments come back exactly, files
// named safely and written in one step; desktop-file-validate judges each written file.

#include "DesktopLauncher.h"
#include "DesktopFileValidator.h"
#include "FolderSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The value of a key as a desktop reads it: the string escapes undone.
std::optional<QString> readValue(const QByteArray &entry, const QString &key)
{
    // Returns the first line that starts with key=, so a repeated key yields its first value;
    // nullopt when no line matches.
    for (const QString &line : QString::fromUtf8(entry).split(u'\n')) {
        if (!line.startsWith(key + u'='))
            continue;
        const QString raw = line.mid(key.size() + 1);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A lone trailing backslash is kept as is; an escaped character other than s, n, t or
            // r stands for itself, so a doubled backslash gives one.
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            value += next == u's' ? QChar(u' ')
                : next == u'n'    ? QChar(u'\n')
                : next == u't'    ? QChar(u'\t')
                : next == u'r'    ? QChar(u'\r')
                                  : next;
        }
        return value;
    }
    return std::nullopt;
}

// Exec split into its words as a desktop does it: quotes removed, backslash escapes inside them
// undone, then "%%" back to "%". nullopt for a field code or an unclosed quote.
std::optional<QStringList> execWords(const QString &exec)
{
    // First pass: splits on spaces into raw words; a quoted stretch sets inWord, so an empty pair
    // of quotes still yields an empty word.
    QStringList raw;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u' ') {
            if (inWord)
                raw << word;
            word.clear();
            inWord = false;
        } else if (c == u'"') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                if (exec[i] == u'"')
                    break;
                // Inside quotes a backslash takes the next character literally, so \" gives a
                // quote; outside quotes characters are copied unchanged.
                if (exec[i] == u'\\' && i + 1 < exec.size())
                    ++i;
                word += exec[i];
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        raw << word;

    // Second pass: each % must be followed by another %, and the pair collapses to one, so "50%%"
    // gives "50%" while "%f" or a trailing % gives nullopt.
    QStringList words;
    for (const QString &w : std::as_const(raw)) {
        QString out;
        for (qsizetype j = 0; j < w.size(); ++j) {
            if (w[j] == u'%' && (j + 1 == w.size() || w[++j] != u'%'))
                return std::nullopt;
            out += w[j];
        }
        words << out;
    }
    return words;
}

TEST(DesktopLauncher, ValuesAndArgumentsComeBackExactlyAndTheFileIsValid)
{
    struct Case {
        const char *what;
        platform::DesktopLauncher launcher;
    };
    // Rows cover leading blanks, newlines, tabs and CR in values, plus shell characters, quotes,
    // backslashes and % in arguments; the null QString argument must come back as an empty word.
    const Case cases[] = {
        {"plain", {u"Invoice"_s, u"/opt/tessaly/Corvane"_s, {u"/home/ann/Forms/Invoice.ktf"_s}, {}, {}}},
        {"blanks and accents",
         {u"  Café & Bar"_s, u"/opt/my programs/Corvane"_s, {u"/home/ann/My Forms/Reçu 1.ktf"_s}, u"/home/ann"_s, {}}},
        {"shell and quoting characters",
         {u"a\\b \"c\" $d"_s,
          u"Corvane"_s,
          {u"$(rm -rf ~)"_s, u"`id`"_s, u"a\"b"_s, u"back\\slash"_s, u"x;y|z&w"_s, u"'q'"_s, u"~"_s, u"#!"_s},
          u"/tmp/a\\b"_s,
          u"/icons/x y.png"_s}},
        {"field codes and percent", {u"100%"_s, u"Corvane"_s, {u"%f"_s, u"%%u"_s, u"50%"_s}, {}, {}}},
        {"empty argument and line breaks",
         {u"Two\nLines\tTabbed"_s, u"Corvane"_s, {QString(), u"line1\nline2"_s, u"cr\rlf"_s}, {}, {}}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const platform::DesktopLauncher &launcher = c.launcher;
        const auto written = platform::writeDesktopLauncher(dir.path(), launcher);
        ASSERT_TRUE(written) << written.message().toStdString();
        const QByteArray entry = bytesOf(written.value());

        EXPECT_EQ(readValue(entry, u"Type"_s), u"Application"_s);
        EXPECT_EQ(readValue(entry, u"Name"_s), launcher.name);
        // Path and Icon appear only when set: an empty working folder or icon must leave its key
        // out.
        EXPECT_EQ(readValue(entry, u"Path"_s),
                  launcher.workingFolder.isEmpty() ? std::nullopt : std::optional(launcher.workingFolder));
        EXPECT_EQ(readValue(entry, u"Icon"_s), launcher.icon.isEmpty() ? std::nullopt : std::optional(launcher.icon));
        const auto exec = readValue(entry, u"Exec"_s);
        ASSERT_TRUE(exec);
        // Exec split back into words must equal the program followed by every argument, which
        // checks quoting and %-doubling end to end.
        EXPECT_EQ(execWords(*exec), QStringList{launcher.program} + launcher.arguments) << exec->toStdString();
        // An empty string back means the validator raised no problem with the written file.
        EXPECT_EQ(desktopFileProblems(written.value()), QString()) << entry.toStdString();
    }
}

TEST(DesktopLauncher, FileNamesAreSafe)
{
    struct Case {
        QString name;
        QString fileName;
    };
    // Slashes, backslashes, a leading dot and tabs turn into _, while spaces and & stay; a blank
    // or empty name gives no file name.
    const Case cases[] = {
        {u"Invoice"_s, u"Invoice.desktop"_s},
        {u"Bills & Co"_s, u"Bills & Co.desktop"_s},
        {u"../../etc/x"_s, u"_._.._etc_x.desktop"_s},
        {u"a\\b/c"_s, u"a_b_c.desktop"_s},
        {u".hidden"_s, u"_hidden.desktop"_s},
        {u"tab\there"_s, u"tab_here.desktop"_s},
        {u"   "_s, QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(platform::desktopFileName(c.name), c.fileName);
    }

    // A long name is cut at a whole character to fit a file name's 255 bytes.
    const QString long1 = QString(300, u'é') + u"😀"_s;
    const QString cut = platform::desktopFileName(long1);
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(u".desktop"_s));
    // chopped(8) drops .desktop; what remains must be an unchanged start of the name.
    EXPECT_TRUE(long1.startsWith(cut.chopped(8)));
    // 200 x take 200 bytes, so the cut falls within the twenty 4-byte emoji and has to land
    // between surrogate pairs.
    const QString emoji = platform::desktopFileName(QString(200, u'x') + u"😀"_s.repeated(20));
    EXPECT_FALSE(emoji.chopped(8).back().isHighSurrogate()) << "a surrogate pair is never split";
}

TEST(DesktopLauncher, ReplacesAnExistingLauncherInOneStep)
{
    QTemporaryDir dir;
    const platform::DesktopLauncher first{u"Invoice"_s, u"Corvane"_s, {u"/a.ktf"_s}, {}, {}};
    platform::DesktopLauncher second = first;
    second.arguments = {u"/b.ktf"_s};
    ASSERT_TRUE(platform::writeDesktopLauncher(dir.path(), first));
    const auto written = platform::writeDesktopLauncher(dir.path(), second);
    ASSERT_TRUE(written);
    EXPECT_EQ(written.value(), dir.filePath(u"Invoice.desktop"_s));
    EXPECT_EQ(readValue(bytesOf(written.value()), u"Exec"_s), u"Corvane /b.ktf"_s);
    // Only the final launcher may remain in the folder: no temporary or leftover file, hidden ones
    // included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Invoice.desktop"_s});
    EXPECT_TRUE(QFileInfo(written.value()).permissions() & QFileDevice::ExeOwner)
        << "desktops run executable launchers";
    // Neither group nor others may have write permission on the launcher.
    EXPECT_FALSE(QFileInfo(written.value()).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

TEST(DesktopLauncher, WhatCannotBeWrittenWritesNothing)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        QString folder;
        platform::DesktopLauncher launcher;
    };
    // Each row fails for its own reason: a folder that does not exist, a blank name, an empty
    // program, or a control character in an argument.
    const Case cases[] = {
        {"missing folder", dir.filePath(u"nowhere"_s), {u"Invoice"_s, u"Corvane"_s, {}, {}, {}}},
        {"blank name", dir.path(), {u"  "_s, u"Corvane"_s, {}, {}, {}}},
        {"no program", dir.path(), {u"Invoice"_s, QString(), {}, {}, {}}},
        {"control character", dir.path(), {u"Invoice"_s, u"Corvane"_s, {u"a\u0001b"_s}, {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto written = platform::writeDesktopLauncher(c.folder, c.launcher);
        EXPECT_FALSE(written);
        EXPECT_FALSE(written.message().isEmpty());
    }
    // After all four refusals the folder must hold nothing, so no partial or temporary file was
    // left.
    EXPECT_TRUE(snapshot(dir.path()).isEmpty());
}

} // namespace
