// The real shell: processes really start; the desktop's openers are replaced by URL handlers and
// an opener program of the test, so nothing leaves the machine and each address and file that
// reaches the desktop is seen.

#include "DesktopShell.h"
#include "FixtureProgram.h"
#include "FolderSnapshot.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the browser and the file opener of the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

class DesktopShellTest : public ::testing::Test {
protected:
    static constexpr const char *kSchemes[] = {"http", "https", "file", "ftp", "javascript", "mailto", "data"};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QTemporaryDir dir;
    UrlRecorder recorder;
    platform::DesktopShell shell{dir.path()};
};

TEST_F(DesktopShellTest, StartsAProgramWithItsArgumentsUntouchedByAnyShell)
{
    const QString out = dir.filePath(u"args.txt"_s);
    const QStringList arguments{u"a b"_s, u"$(touch pwned)"_s, u";touch pwned2"_s, u"*"_s, QString()};
    // sh is the program here: it writes each argument it receives on a line of its own.
    const platform::Result<> started = shell.startDetached(
        u"/bin/sh"_s,
        QStringList{u"-c"_s, u"printf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\""_s, out} + arguments);
    ASSERT_TRUE(started) << started.message().toStdString();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(out) && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(bytesOf(out), arguments.join(u'\n').toUtf8() + '\n');
    EXPECT_FALSE(QFile::exists(dir.filePath(u"pwned"_s)) || QFile::exists(u"pwned"_s) || QFile::exists(u"pwned2"_s));
}

TEST_F(DesktopShellTest, AProgramThatCannotStartIsReportedByName)
{
    for (const QString &program : {dir.filePath(u"Stackwell"_s), QString()}) {
        SCOPED_TRACE(program.toStdString());
        const platform::Result<> started = shell.startDetached(program, {u"Online"_s});
        EXPECT_FALSE(started);
        EXPECT_FALSE(started.message().isEmpty());
        EXPECT_TRUE(started.message().contains(program));
    }
}

TEST_F(DesktopShellTest, OnlyWebAddressesReachTheBrowser)
{
    struct Case {
        const char *address;
        bool opens;
    };
    const Case cases[] = {
        {"https://forms.example.com/a?b=c", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://Forms.Example.com/", true},
        {"ftp://forms.example.com/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"data:text/html,<b>x</b>", false},
        {"https:///no-host", false},
        {"forms.example.com", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        recorder.opened.clear();
        const QUrl address(QString::fromLatin1(c.address));
        EXPECT_EQ(shell.openWebAddress(address), c.opens);
        EXPECT_EQ(recorder.opened, c.opens ? QList<QUrl>{address} : QList<QUrl>());
    }
}

// Files go to the desktop's opener, a stand-in of the test's own here: it records the file it is
// given and ends as the test tells it.
class DesktopOpenerTest : public DesktopShellTest {
protected:
    void SetUp() override
    {
        DesktopShellTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(u"bin"_s));
        writeExecutable(dir.filePath(u"bin/xdg-open"_s),
                        "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(opened) + "'\n"
                            + "case \"$(/bin/cat '" + QFile::encodeName(answer) + "')\" in\n"
                            + "stay) /bin/sleep 2; echo ended > '" + QFile::encodeName(ended) + "' ;;\n"
                            + "fail) exit 4 ;;\nesac\nexit 0\n");
        answerWith("open");
    }
    void answerWith(const char *what)
    {
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(what);
    }
    QStringList openedFiles() const { return QString::fromUtf8(bytesOf(opened)).split(u'\n', Qt::SkipEmptyParts); }

    const QString opened = dir.filePath(u"opened.txt"_s);
    const QString answer = dir.filePath(u"answer.txt"_s);
    const QString ended = dir.filePath(u"ended.txt"_s);
    PathGuard path{dir.filePath(u"bin"_s)};
};

TEST_F(DesktopOpenerTest, FilesAndHelpPagesOpenOnlyWhenThere)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"help"_s));
    const QString page = dir.filePath(u"help/Corvane.html"_s);
    QFile(page).open(QIODevice::WriteOnly);
    const QString document = dir.filePath(u"Letter 1.docx"_s);
    QFile(document).open(QIODevice::WriteOnly);

    EXPECT_TRUE(shell.openFile(document));
    EXPECT_FALSE(shell.openFile(dir.filePath(u"missing.docx"_s)));
    EXPECT_FALSE(shell.openFile(dir.path()));
    EXPECT_EQ(shell.openHelpPage(u"Corvane.html"_s), platform::HelpOutcome::Opened);
    for (const QString &missing : {u"Stackwell.html"_s, u"../help/Corvane.html"_s, u".."_s, QString()}) {
        SCOPED_TRACE(missing.toStdString());
        EXPECT_EQ(shell.openHelpPage(missing), platform::HelpOutcome::Missing);
    }
    EXPECT_EQ(openedFiles(), (QStringList{document, page}));
    EXPECT_TRUE(recorder.opened.isEmpty());
}

// The opener's exit status is the answer: the desktop services start it and never hear of a
// failure. One that is still running has handed the file to an application in its place.
TEST_F(DesktopOpenerTest, TheOpenersExitStatusTellsWhetherTheFileOpened)
{
    const QString document = dir.filePath(u"Letter 1.docx"_s);
    QFile(document).open(QIODevice::WriteOnly);

    answerWith("fail");
    EXPECT_FALSE(shell.openFile(document));
    EXPECT_EQ(shell.openHelpPage(u"../Letter 1.docx"_s), platform::HelpOutcome::Missing);

    answerWith("stay");
    platform::DesktopShell patient(dir.path(), std::chrono::milliseconds(300));
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(patient.openFile(document));
    EXPECT_LT(waited.elapsed(), 1900) << "the wait ends before the opener does";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ended); }, 10000)) << "the opener was left to run";

    {
        const PathGuard nowhere(dir.filePath(u"empty"_s));
        EXPECT_FALSE(shell.openFile(document)) << "no opener at all";
    }
    EXPECT_EQ(openedFiles(), (QStringList{document, document}));
}

} // namespace

#include "DesktopShellTest.moc"
