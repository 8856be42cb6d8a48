// The real shell: processes really start; the desktop's openers are replaced by URL handlers of
// the test, so nothing leaves the machine and each address that reaches the desktop is seen.

#include "DesktopShell.h"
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
    QString error;
    ASSERT_TRUE(shell.startDetached(
        u"/bin/sh"_s,
        QStringList{u"-c"_s, u"printf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\""_s, out} + arguments, &error))
        << error.toStdString();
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
        QString error;
        EXPECT_FALSE(shell.startDetached(program, {u"Online"_s}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(program));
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

TEST_F(DesktopShellTest, FilesAndHelpPagesOpenOnlyWhenThere)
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
    EXPECT_EQ(recorder.opened, (QList<QUrl>{QUrl::fromLocalFile(document), QUrl::fromLocalFile(page)}));
}

} // namespace

#include "DesktopShellTest.moc"
