/*
 * Tests for a registry kept as text files, one per hive, exercised through FileRegistry's read,
 * write, remove and valueNames. Each test gets its own TempProfile and a registry built after it,
 * and many checks read back through a fresh FileRegistry so that the value must come from the file
 * on disk rather than from the writing instance. Later tests start the registrywriter fixture
 * program as other processes to check locking, concurrent writers, writers killed mid-save and the
 * temporary files such saves leave behind. The file format is checked from outside: a quoted value
 * reads back with one NUL appended, a bytes:"..." value reads back exactly, and hand-written lines
 * that cannot be parsed are kept on the next save.
 */
#include "FileRegistry.h"
#include "AtomicFile.h"
#include "KilledWriter.h"
#include "TempProfile.h"
#include "UnusualFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

using platform::FileRegistry;
using platform::Hive;

namespace {

// Key path used by most tests; the doubled backslashes in the literal give single backslashes, the
// separator the registry's keys use.
const QString kKey = QStringLiteral("Software\\Tessaly\\Reader");

// Text the way the programs store it: with its terminating NUL.
QByteArray sz(const char *text)
{
    // For example sz("x") gives the two bytes 'x' and NUL, which is what a quoted value in the
    // file reads back as.
    return QByteArray(text) + '\0';
}

// Every byte of a literal, inner NULs too, but not the one the compiler adds.
template <std::size_t N>
QByteArray raw(const char (&literal)[N])
{
    // N counts the literal's implicit terminator, so raw("1.2.3\0") has N = 7 and yields 6 bytes
    // ending in one NUL; QByteArray(const char *) would instead stop at the first NUL.
    return QByteArray(literal, N - 1);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that is missing or cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes in place, creating the folder if needed, the way an outside editor would,
// without going through the registry or its lock; the ASSERT only leaves this helper on failure.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray dataOf(const platform::Registry &registry, Hive hive, const QString &key, const QString &name)
{
    const auto value = registry.read(hive, key, name);
    // A missing value becomes a marker byte string, so EXPECT_EQ can compare plain bytes and print
    // which side was absent.
    return value ? value->data : QByteArray("<missing>");
}

// profile is declared before registry, so the profile exists when the registry is constructed and
// works out its hive paths.
class FileRegistryTest : public ::testing::Test {
protected:
    TempProfile profile;
    FileRegistry registry;
    QString userFile() const { return registry.hiveFile(Hive::CurrentUser); }
};

} // namespace

TEST_F(FileRegistryTest, HivesLieWhereTheEnvironmentSays)
{
    EXPECT_EQ(userFile(), profile.configHome() + QStringLiteral("/tessaly/user-hive.txt"));
    EXPECT_EQ(registry.hiveFile(Hive::Machine), profile.machineHive() + QStringLiteral("/machine-hive.txt"));
}

TEST_F(FileRegistryTest, MissingHiveKeyOrValueReadsAsNothing)
{
    // Before any write the user's hive file does not exist yet, and this must read as no value
    // rather than fail.
    EXPECT_FALSE(registry.read(Hive::CurrentUser, kKey, QStringLiteral("FormsPath")));
    EXPECT_TRUE(registry.valueNames(Hive::CurrentUser, kKey).isEmpty());
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("FormsPath"), sz("x")));
    EXPECT_FALSE(registry.read(Hive::CurrentUser, kKey, QStringLiteral("LocalLibrary")));
    // A subkey of an existing key is a separate key: it does not inherit the parent's values.
    EXPECT_FALSE(registry.read(Hive::CurrentUser, kKey + QStringLiteral("\\Trust"), QStringLiteral("FormsPath")));
    EXPECT_FALSE(registry.remove(Hive::CurrentUser, kKey, QStringLiteral("LocalLibrary")));
}

TEST_F(FileRegistryTest, NamesAndDataOfAnyKindSurviveTheFile)
{
    struct Case {
        QString name;
        QByteArray data;
    };
    // The cases aim at the text format: quotes, brackets and equals signs inside names and data,
    // line breaks, names that begin like comment lines with # or ;, bytes that are not UTF-8, a
    // name that starts with bytes:, and data with no trailing NUL, which must take a form other
    // than a quoted string.
    const Case cases[] = {
        {QString(), raw("1.2.3\0")},
        {QStringLiteral("Publisher/With\\Slashes_Form"), raw("Trusted\0")},
        {QStringLiteral("a=b \"quoted\" [bracketed]"), raw("=\"[x]\"\0")},
        {QStringLiteral("line\nbreak\r\tand tab"), raw("two\nlines\r\n\0")},
        {QStringLiteral("# not a comment"), QByteArray("no terminating NUL")},
        {QStringLiteral("; nor this"), QByteArray()},
        {QStringLiteral("  spaces around  "), raw("\0")},
        {QStringLiteral("Zürich €"), sz("Zürich €")},
        {QStringLiteral("bytes"), raw("\xff\xfe\0inner NUL\x01\x7f\\")},
        {QStringLiteral("bytes:\"trap\""), raw("\\0\\x41\0")},
        {QStringLiteral("\uFEFFinvisible first"), raw("x\0")},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, c.name, c.data)) << qPrintable(c.name);

    // A new instance has only the file to go by, so each value below proves it was written and
    // parsed back.
    FileRegistry fresh;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(dataOf(fresh, Hive::CurrentUser, kKey, c.name), c.data);
    }
    QStringList names;
    for (const Case &c : cases)
        names << c.name;
    // valueNames returns names in the order they were first written.
    EXPECT_EQ(fresh.valueNames(Hive::CurrentUser, kKey), names);

    // One line a value, and a text that any editor opens.
    const QByteArray text = fileBytes(userFile());
    // Every value line begins with a quote right after a newline, so this count equals the number
    // of values only if line breaks inside names and data are escaped.
    EXPECT_EQ(text.count("\n\""), qsizetype(std::size(cases)));
    // Decoding and re-encoding unchanged means the file is valid UTF-8, even though some data
    // holds 0xff and 0xfe.
    EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text);

    // A key may start with an invisible character too.
    const QString invisibleKey = QStringLiteral("\uFEFFSoftware\\Odd");
    ASSERT_TRUE(registry.write(Hive::CurrentUser, invisibleKey, QStringLiteral("n"), sz("v")));
    EXPECT_EQ(dataOf(FileRegistry(), Hive::CurrentUser, invisibleKey, QStringLiteral("n")), sz("v"));
}

TEST_F(FileRegistryTest, KeysAndNamesIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(registry.write(Hive::CurrentUser, QStringLiteral("Software\\Tessaly\\Reader\\Trust"),
                               QStringLiteral("Acme_Invoice"), sz("Trusted")));
    // The second write differs only in letter case, so it must update the value the first write
    // made, not add another.
    ASSERT_TRUE(registry.write(Hive::CurrentUser, QStringLiteral("SOFTWARE\\tessaly\\READER\\trust"),
                               QStringLiteral("ACME_invoice"), raw("Again\0")));

    EXPECT_EQ(dataOf(registry, Hive::CurrentUser, QStringLiteral("software\\Tessaly\\Reader\\TRUST"),
                     QStringLiteral("acme_INVOICE")),
              raw("Again\0"));
    EXPECT_EQ(registry.valueNames(Hive::CurrentUser, QStringLiteral("software\\tessaly\\reader\\trust")),
              QStringList{QStringLiteral("Acme_Invoice")});
    const QByteArray text = fileBytes(userFile());
    // The file keeps the first spelling of both key and name, with only the data replaced;
    // raw("Again\0") is stored as a quoted "Again".
    EXPECT_TRUE(text.contains("[Software\\Tessaly\\Reader\\Trust]\n\"Acme_Invoice\"=\"Again\"\n")) << text.data();

    EXPECT_TRUE(registry.remove(Hive::CurrentUser, QStringLiteral("software\\tessaly\\reader\\trust"),
                                QStringLiteral("acme_invoice")));
    EXPECT_FALSE(registry.read(Hive::CurrentUser, QStringLiteral("Software\\Tessaly\\Reader\\Trust"),
                               QStringLiteral("Acme_Invoice")));
}

TEST_F(FileRegistryTest, HandEditedFileIsReadAsFarAsItCanAndNothingOfItIsLost)
{
    // The text opens with two byte-order marks and mixes CR LF endings, padding around the equals
    // sign, a value before any key, malformed lines, a bare [ and a second section for the same
    // key in other letter case, whose formspath duplicates FormsPath.
    const QByteArray edited = "\xEF\xBB\xBF\xEF\xBB\xBF# my own notes\r\n"
                              "\"Orphan\"=\"before any key\"\n"
                              "[Software\\Tessaly\\Reader]\r\n"
                              "  \"FormsPath\" =  \"/srv/forms/\"  \r\n"
                              "\"Unterminated\"=\"no end\n"
                              "\"BadEscape\"=\"\\q\"\n"
                              "\"ShortHex\"=\"\\x4\"\n"
                              "\"Trailing\"=\"x\" junk\n"
                              "\"NoEquals\" \"x\"\n"
                              "just some words\n"
                              "stray line ends\r\r\n"
                              "\"NoNul\"=bytes:\"abc\"\n"
                              "\"Empty\"=bytes:\"\"\n"
                              "\"Hex\"=bytes:\"\\x00\\xFf\"\n"
                              "[\n"
                              "[software\\TESSALY\\reader]\n"
                              "\"Second\"=\"in a repeated key\"\n"
                              "\"formspath\"=\"/a duplicate/\"\n";
    writeFile(userFile(), edited);

    struct Expect {
        const char *name;
        QByteArray data;
    };
    // The duplicate formspath is not expected: the first occurrence of a name wins, so FormsPath
    // keeps /srv/forms/.
    const Expect expected[] = {
        {"FormsPath", raw("/srv/forms/\0")},
        {"NoNul", QByteArray("abc")},
        {"Empty", QByteArray()},
        {"Hex", raw("\0\xff")},
        {"Second", raw("in a repeated key\0")},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(dataOf(registry, Hive::CurrentUser, kKey, QString::fromLatin1(e.name)), e.data);
    }
    for (const char *skipped : {"Orphan", "Unterminated", "BadEscape", "ShortHex", "Trailing", "NoEquals"}) {
        SCOPED_TRACE(skipped);
        EXPECT_FALSE(registry.read(Hive::CurrentUser, kKey, QString::fromLatin1(skipped)));
    }
    // Five names in all, so neither the skipped lines nor the duplicate count as values.
    EXPECT_EQ(registry.valueNames(Hive::CurrentUser, kKey).size(), qsizetype(std::size(expected)));

    // A change keeps the person's notes and the lines that could not be read.
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("LocalLibrary"), sz("/srv/library/")));
    const QByteArray after = fileBytes(userFile());
    for (const char *kept : {"# my own notes", "\"Orphan\"=\"before any key\"", "\"Unterminated\"=\"no end",
                             "\"Trailing\"=\"x\" junk", "just some words", "\n[\n"}) {
        EXPECT_TRUE(after.contains(kept)) << kept;
    }
    EXPECT_EQ(dataOf(registry, Hive::CurrentUser, kKey, QStringLiteral("FormsPath")), raw("/srv/forms/\0"));
    // A save that changes nothing changes no line.
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("LocalLibrary"), sz("/srv/library/")));
    // An identical second save produces identical bytes, so unchanged lines, comments included,
    // are never reformatted.
    EXPECT_EQ(fileBytes(userFile()), after);

    // Writing a duplicated name keeps a single value, so removing it cannot revive the old one.
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("FORMSPATH"), sz("/new/")));
    EXPECT_FALSE(fileBytes(userFile()).contains("/a duplicate/"));
    ASSERT_TRUE(registry.remove(Hive::CurrentUser, kKey, QStringLiteral("FormsPath")));
    EXPECT_FALSE(registry.read(Hive::CurrentUser, kKey, QStringLiteral("FormsPath")));
}

TEST_F(FileRegistryTest, MachineHiveIsReadOnlyForThePrograms)
{
    // A default registry refuses machine-hive writes and does not even create the file.
    EXPECT_FALSE(registry.write(Hive::Machine, kKey, QString(), sz("1.0")));
    EXPECT_FALSE(QFile::exists(registry.hiveFile(Hive::Machine)));

    FileRegistry setup(FileRegistry::MachineAccess::Writable);
    ASSERT_TRUE(setup.write(Hive::Machine, kKey, QString(), sz("1.0")));
    EXPECT_EQ(dataOf(registry, Hive::Machine, kKey, QString()), raw("1.0\0"));
    EXPECT_FALSE(registry.remove(Hive::Machine, kKey, QString()));
    // The user hive does not fall back to the machine hive for a missing value.
    EXPECT_FALSE(registry.read(Hive::CurrentUser, kKey, QString()));
}

TEST_F(FileRegistryTest, UserHiveIsForItsOwnerOnlyAndAChangeElsewhereIsSeen)
{
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("FormsPath"), sz("/one/")));
    // The 0x0777 mask keeps the user, group and other permission bits and drops the owner ones, so
    // this checks that only the user may read and write the file.
    EXPECT_EQ(QFileInfo(userFile()).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);

    FileRegistry otherProcess;
    ASSERT_TRUE(otherProcess.write(Hive::CurrentUser, kKey, QStringLiteral("FormsPath"), sz("/two/")));
    EXPECT_EQ(dataOf(registry, Hive::CurrentUser, kKey, QStringLiteral("FormsPath")), raw("/two/\0"));

    // An editor that rewrites the file in place, same size.
    writeFile(userFile(), "[Software\\Tessaly\\Reader]\n\"FormsPath\"=\"/six/\"\n");
    EXPECT_EQ(dataOf(registry, Hive::CurrentUser, kKey, QStringLiteral("FormsPath")), raw("/six/\0"));
}

TEST_F(FileRegistryTest, FailedWriteLeavesTheOldFileWhole)
{
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("FormsPath"), sz("/kept/")));
    const QByteArray before = fileBytes(userFile());
    const QString folder = QFileInfo(userFile()).absolutePath();
    // One MiB, far over the 64 KiB file-size limit set below.
    const QByteArray big(1 << 20, 'x');

    {
        SCOPED_TRACE("the disk fills up during the write");
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored, the
        // write instead fails with an error the registry must report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = bool(registry.write(Hive::CurrentUser, kKey, QStringLiteral("Big"), big));
        // The limit and the handler are restored before any expectation, so a failure here does
        // not leave them in force for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
    }
    // Root ignores folder permissions, so the read-only case would not fail and is only run for
    // other users.
    if (geteuid() != 0) {
        SCOPED_TRACE("the folder is read-only");
        // With read and search but no write on the folder, no new file can be made beside the
        // hive, so a save that goes through a temporary file must fail.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("Big"), sz("x")));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(fileBytes(userFile()), before);
    EXPECT_EQ(dataOf(registry, Hive::CurrentUser, kKey, QStringLiteral("FormsPath")), raw("/kept/\0"));
    // Only the hive and its lock file: no temporary file is left behind.
    const QString hiveName = QFileInfo(userFile()).fileName();
    // Hidden is included so that dot-named temporary files would show up too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{hiveName, hiveName + QStringLiteral(".lock")}));
}

TEST_F(FileRegistryTest, UnreadableHiveReadsEmptyAndIsNotOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("FormsPath"), sz("/kept/")));
    const QByteArray before = fileBytes(userFile());
    // Write-only: the registry cannot read the hive, so saving would replace its contents with
    // only the new value.
    QFile::setPermissions(userFile(), QFileDevice::WriteOwner);
    EXPECT_FALSE(registry.read(Hive::CurrentUser, kKey, QStringLiteral("FormsPath")));
    // The write must fail rather than overwrite a file whose contents it could not read.
    EXPECT_FALSE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("LocalLibrary"), sz("/x/")));
    QFile::setPermissions(userFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(fileBytes(userFile()), before);
}

TEST_F(FileRegistryTest, ProcessesWritingAtOnceLoseNoUpdate)
{
    const QString program = fixtureProgram(QStringLiteral("registrywriter"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << qPrintable(program);
    constexpr int kWriters = 4;
    constexpr int kEach = 40;

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto process = std::make_unique<QProcess>();
        process->start(program, {userFile(), kKey, QStringLiteral("writer%1").arg(w), QString::number(kEach)});
        writers.push_back(std::move(process));
    }
    // This process takes part too.
    for (int i = 0; i < kEach; ++i)
        ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("parent-%1").arg(i), sz("p")));
    for (auto &process : writers) {
        // The parent's writes wait for the lock in an event loop, which may already have seen
        // a writer end; waitForFinished() says false for a process that has.
        ASSERT_TRUE(process->state() == QProcess::NotRunning || process->waitForFinished(60000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().data();
    }

    FileRegistry fresh;
    EXPECT_EQ(fresh.valueNames(Hive::CurrentUser, kKey).size(), (kWriters + 1) * kEach);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEach; ++i) {
            const QString name = QStringLiteral("writer%1-%2").arg(w).arg(i);
            // The expected names and data follow the fixture program's naming: prefix, dash,
            // index, with the name itself stored as the value.
            EXPECT_EQ(dataOf(fresh, Hive::CurrentUser, kKey, name), name.toUtf8() + '\0');
        }
    }
}

namespace {

// Names of the temporary files that unfinished saves left beside the hive.
QStringList unfinishedSaves(const QString &hiveFile)
{
    const QFileInfo info(hiveFile);
    // Splits the hive path into folder and file name for the global two-argument version from the
    // test helpers.
    return ::unfinishedSaves(info.absolutePath(), info.fileName());
}

} // namespace

TEST_F(FileRegistryTest, WriterKilledWhileHoldingTheLockBlocksNobodyAndLeavesNoDebris)
{
    ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("FormsPath"), sz("/kept/")));
    QProcess holder;
    holder.start(fixtureProgram(QStringLiteral("registrywriter")), {QStringLiteral("--hold-lock"), userFile()});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
    // The fixture signals that it holds the lock only after starting a save, so exactly one
    // temporary file exists.
    ASSERT_EQ(unfinishedSaves(userFile()).size(), 1);
    // While it lives, its save is its own: no clean-up takes it.
    platform::removeUnfinishedSaves(userFile());
    ASSERT_EQ(unfinishedSaves(userFile()).size(), 1);

    // While it lives, the lock holds.
    registry.setLockTimeout(std::chrono::milliseconds(100));
    // With a 100 ms time-out the write gives up while the holder still lives.
    EXPECT_FALSE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("Blocked"), sz("x")));

    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(10000));
    QElapsedTimer timer;
    timer.start();
    // After SIGKILL the holder cannot clean up; the lock must still be free and its leftover save
    // cleared by this write.
    EXPECT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("After"), sz("y")));
    // Far below the seconds a stale lock file used to cost.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(unfinishedSaves(userFile()).isEmpty());
    // The killed save never replaced the hive, so the old value is intact.
    EXPECT_EQ(dataOf(registry, Hive::CurrentUser, kKey, QStringLiteral("FormsPath")), raw("/kept/\0"));
}

TEST_F(FileRegistryTest, WritersKilledAtRandomMomentsLoseNoConfirmedValue)
{
    constexpr int kKills = 200;
    // Fixed seed, so any use of rand() repeats between runs.
    std::srand(20261214);
    // The user's own copies beside the hive, with names like a temporary file's.
    const QStringList copies{QStringLiteral("user-hive.txt.mycopy"), QStringLiteral("user-hive.txt.backup"),
                             QStringLiteral("user-hive.txt.2024v1")};
    for (const QString &copy : copies)
        writeFile(QFileInfo(userFile()).dir().filePath(copy), copy.toUtf8());
    QStringList confirmed;
    for (int k = 0; k < kKills; ++k) {
        // Kill it at a random moment once it is writing, so every round interrupts a save.
        const auto written
            = killWhileWriting(QStringLiteral("registrywriter"),
                               {userFile(), kKey, QStringLiteral("kill%1").arg(k), QStringLiteral("1000")},
                               std::chrono::microseconds(20000));
        // Each round must report what its writer confirmed before being killed, or the loss check
        // below would have nothing to test.
        ASSERT_TRUE(written) << k;
        // What the writer announced was written before it died.
        confirmed << *written;

        // The next writer goes through at once, and clears what the killed one left.
        registry.setLockTimeout(std::chrono::seconds(5));
        ASSERT_TRUE(registry.write(Hive::CurrentUser, kKey, QStringLiteral("survivor"), sz("s"))) << k;
        // Each survivor's write must clear what the killed writer left behind before the next
        // round adds more.
        ASSERT_TRUE(unfinishedSaves(userFile()).isEmpty()) << k;
    }

    EXPECT_GE(confirmed.size(), kKills);
    FileRegistry fresh;
    // Every value the writers confirmed must be in the file, whatever moment each of them was
    // killed at.
    for (const QString &name : confirmed)
        ASSERT_EQ(dataOf(fresh, Hive::CurrentUser, kKey, name), name.toUtf8() + '\0') << qPrintable(name);
    for (const QString &copy : copies)
        EXPECT_EQ(fileBytes(QFileInfo(userFile()).dir().filePath(copy)), copy.toUtf8());
}

TEST_F(FileRegistryTest, AHiveThatIsNoRegularFileIsNeitherWaitedOnNorReplaced)
{
    for (const UnusualFileCase &unusual : kUnusualFiles) {
        SCOPED_TRACE(unusual.name);
        // The content is one byte over kMaxWholeFileBytes, so cases that would be read in full are
        // also too large.
        makeUnusualFile(unusual.kind, userFile(), "[Software\\Tessaly\\Reader]\n\"FormsPath\"=\"/forms/\"\n",
                        platform::kMaxWholeFileBytes + 1);
        // Failures inside makeUnusualFile only return from that helper, so this stops the test
        // before it runs on a half-made file.
        ASSERT_FALSE(HasFatalFailure());
        const mode_t type = fileTypeAt(userFile());
        // Read and write succeed exactly where the case is marked readable, and must return
        // promptly, not block on the file.
        expectEndsPromptly(userFile(), [&] {
            EXPECT_EQ(registry.read(Hive::CurrentUser, kKey, QStringLiteral("FormsPath")).has_value(),
                      unusual.readable);
            EXPECT_EQ(bool(registry.write(Hive::CurrentUser, kKey, QStringLiteral("Server"), sz("x"))),
                      unusual.readable);
        });
        // The path keeps its file type, so a write never replaces it with a new regular file.
        EXPECT_EQ(fileTypeAt(userFile()), type);
    }
}
