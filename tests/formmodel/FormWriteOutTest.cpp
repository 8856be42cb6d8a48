/*
 * Runs writeFormContent against real folders under a temporary root and checks what lands on disk:
 * the form's folder under Forms, its logo, dependency files and action templates. It also checks
 * the paths written back into the LoadedForm. The fixture builds one Invoice form and a recorder
 * that logs each RegisterDependency call, with the file's bytes and the state of data.bin at that
 * moment, so the order of writes and registrations can be checked. Other tests use failing writes,
 * reruns, leftover temporary files, unsafe names and symbolic links, and check that nothing lands
 * outside the form's folder.
 */
#include "FormWriteOut.h"
#include "FileSizeLimit.h"
#include "FolderSnapshot.h"
#include "LoadedForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Truncate makes an existing file fully replaced. A failed ASSERT returns only from this helper,
// and the caller keeps running.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class FormWriteOutTest : public ::testing::Test {
protected:
    // Only Forms exists before each test; the form's own folder is left for writeFormContent to
    // create, unless a test plants files in it first.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        formsFolder = m_root.path() + QStringLiteral("/Forms");
        ASSERT_TRUE(QDir().mkpath(formsFolder));
    }

    // An Invoice form with a logo, two dependency files and a Word and an RTF action.
    void fillInvoice(LoadedForm &form) const
    {
        form.Name = QStringLiteral("Invoice");
        form.FormFolder = formsFolder + QStringLiteral("/Invoice/");
        form.HasLogo = true;
        // The logo holds a NUL and data.bin holds 0x00 and 0xFF, so bytes cut at a NUL or altered
        // show up.
        form.LogoData = QByteArray("ICON\0data", 9);
        form.DependFiles = {{QStringLiteral("grid.so"), QByteArray("grid library bytes")},
                            {QStringLiteral("data.bin"), QByteArray("\x00\x01\x02\xff", 4)}};
        // Letter starts with an empty reference and Memo with "as loaded", so a reference set by
        // the write-out can be told from one left alone.
        ASSERT_TRUE(form.FormActions.Add(QStringLiteral("Letter"), QStringLiteral("Word"), QStringLiteral("False"),
                                         QString(), QString(), QString(), QString(), QStringLiteral("Letter")));
        ASSERT_TRUE(form.FormActions.Add(QStringLiteral("Memo"), QStringLiteral("RTF"), QStringLiteral("False"),
                                         QStringLiteral("as loaded"), QString(), QString(), QString(),
                                         QStringLiteral("Memo")));
        form.TemplateFiles = {{QStringLiteral("Letter"), QStringLiteral(".dot"), QByteArray("word template")},
                              {QStringLiteral("Memo"), QStringLiteral(".doc"), QByteArray("rtf template")}};
    }

    // Records each registration with the bytes of every dependency present at that moment.
    RegisterDependency recorder()
    {
        // The callback captures this. Reading the file and checking data.bin at call time shows
        // that each dependency is registered right after its own write and before the next one.
        return [this](const QString &path) {
            registered << path;
            registeredBytes << bytesOf(path);
            dataPresentAtRegistration << QFileInfo::exists(folder() + QStringLiteral("data.bin"));
        };
    }

    QString folder() const { return formsFolder + QStringLiteral("/Invoice/"); }

    QTemporaryDir m_root;
    QString formsFolder;
    // The three lists grow together, one entry per registration, in call order.
    QStringList registered;
    QList<QByteArray> registeredBytes;
    QList<bool> dataPresentAtRegistration;
};

TEST_F(FormWriteOutTest, WritesEveryFileAndRegistersEachRightAfterItIsWritten)
{
    LoadedForm form;
    fillInvoice(form);
    writeFormContent(form, recorder());

    // The form's folder shows as "<dir>" and each file as its path relative to Forms. Any extra
    // entry, such as a leftover temporary file, fails the comparison.
    const QMap<QString, QByteArray> expected{
        {QStringLiteral("Invoice"), "<dir>"},
        {QStringLiteral("Invoice/Logo.ico"), QByteArray("ICON\0data", 9)},
        {QStringLiteral("Invoice/grid.so"), "grid library bytes"},
        {QStringLiteral("Invoice/data.bin"), QByteArray("\x00\x01\x02\xff", 4)},
        {QStringLiteral("Invoice/Letter.dot"), "word template"},
        {QStringLiteral("Invoice/Memo.doc"), "rtf template"},
    };
    EXPECT_EQ(snapshot(formsFolder), expected);

    EXPECT_EQ(form.LogoPath, folder() + QStringLiteral("Logo.ico"));
    // Only dependency files are registered, in list order; the logo and the templates are not.
    EXPECT_EQ(registered, QStringList({folder() + QStringLiteral("grid.so"), folder() + QStringLiteral("data.bin")}));
    EXPECT_EQ(registeredBytes, QList<QByteArray>({"grid library bytes", QByteArray("\x00\x01\x02\xff", 4)}));
    // grid.so was registered before data.bin was written.
    EXPECT_EQ(dataPresentAtRegistration, QList<bool>({false, true}));
    EXPECT_EQ(form.FormActions.Item(QStringLiteral("Letter"))->KT_ActionReference,
              folder() + QStringLiteral("Letter.dot"));
    EXPECT_EQ(form.FormActions.Item(QStringLiteral("Memo"))->KT_ActionReference, folder() + QStringLiteral("Memo.doc"));
}

TEST_F(FormWriteOutTest, FormWithoutLogoBytesWritesNoLogo)
{
    // No Logo element, or one that decodes to no bytes: an empty Logo.ico would be no picture.
    for (const bool hasLogo : {false, true}) {
        // With no logo, or with HasLogo set but no bytes, no Logo.ico is written and LogoPath
        // stays empty. Both dependencies are still registered.
        SCOPED_TRACE(hasLogo ? "empty Logo element" : "no Logo element");
        LoadedForm form;
        fillInvoice(form);
        form.HasLogo = hasLogo;
        form.LogoData.clear();
        // registered lasts across loop passes, so it is cleared and the count covers one
        // write-out.
        registered.clear();
        writeFormContent(form, recorder());

        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("Logo.ico")));
        EXPECT_TRUE(form.LogoPath.isEmpty());
        EXPECT_EQ(registered.size(), 2);
    }
}

TEST_F(FormWriteOutTest, MissingFormsFolderWritesAndRegistersNothing)
{
    LoadedForm form;
    fillInvoice(form);
    // The forms folder itself is missing, and the write-out must create neither it nor anything
    // below it.
    const QString missing = m_root.path() + QStringLiteral("/NoSuchForms");
    form.FormFolder = missing + QStringLiteral("/Invoice/");
    writeFormContent(form, recorder());

    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(registered.isEmpty());
    EXPECT_TRUE(form.LogoPath.isEmpty());
    EXPECT_TRUE(form.FormActions.Item(QStringLiteral("Letter"))->KT_ActionReference.isEmpty());
    EXPECT_EQ(form.FormActions.Item(QStringLiteral("Memo"))->KT_ActionReference, QStringLiteral("as loaded"));
}

TEST_F(FormWriteOutTest, RerunWithShorterContentReplacesEachFileWhole)
{
    {
        LoadedForm first;
        fillInvoice(first);
        // The first run writes 5000-byte files. The second must leave exactly its short content,
        // not the new bytes followed by the old file's tail.
        first.LogoData = QByteArray(5000, 'L');
        first.DependFiles[0].bytes = QByteArray(5000, 'G');
        first.TemplateFiles[0].bytes = QByteArray(5000, 'T');
        // An empty RegisterDependency is accepted here.
        writeFormContent(first, {});
    }
    LoadedForm second;
    fillInvoice(second);
    writeFormContent(second, recorder());

    EXPECT_EQ(bytesOf(folder() + QStringLiteral("Logo.ico")), QByteArray("ICON\0data", 9));
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("grid.so")), "grid library bytes");
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("Letter.dot")), "word template");
    EXPECT_EQ(registered.size(), 2);
}

TEST_F(FormWriteOutTest, RerunClearsWhatAKilledWriteOutLeftAndNothingElse)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // A leftover hidden temporary file for grid.so must be removed. Files whose names only contain
    // grid.so, and unrelated files, must be kept byte for byte.
    const QString abandoned = folder() + QStringLiteral(".tessaly-save-KE3GDW.grid.so");
    const QStringList users{QStringLiteral("grid.so.KE3GDW"), QStringLiteral("grid.so.backup"),
                            QStringLiteral("notes.txt")};
    writeBytes(abandoned, "half a library");
    for (const QString &name : users)
        writeBytes(folder() + name, name.toUtf8());

    LoadedForm form;
    fillInvoice(form);
    writeFormContent(form, {});

    EXPECT_FALSE(QFile::exists(abandoned));
    for (const QString &name : users)
        EXPECT_EQ(bytesOf(folder() + name), name.toUtf8());
    // 5 counts Logo.ico, grid.so, data.bin, Letter.dot and Memo.doc. QDir::Hidden includes dot
    // files, so a temporary file left behind would raise the count.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 5 + users.size());
}

TEST_F(FormWriteOutTest, SameFileNameTwiceKeepsTheLaterContentAndRegistersAgain)
{
    LoadedForm form;
    fillInvoice(form);
    // Both entries are named grid.so: each is written and registered in turn, so the later bytes
    // win.
    form.DependFiles = {{QStringLiteral("grid.so"), "first"}, {QStringLiteral("grid.so"), "second"}};
    writeFormContent(form, recorder());

    EXPECT_EQ(registeredBytes, QList<QByteArray>({"first", "second"}));
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("grid.so")), "second");
}

TEST_F(FormWriteOutTest, FailedWriteKeepsTheOlderFileAndSkipsTheStepAfterIt)
{
    LoadedForm form;
    fillInvoice(form);
    // The logo, grid.so and Letter's template are 64 KiB, four times the 16 KiB limit set below;
    // data.bin and Memo's template stay small.
    const QByteArray big(64 * 1024, 'B');
    form.LogoData = big;
    form.DependFiles[0].bytes = big;
    form.TemplateFiles[0].bytes = big;
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Older files are planted first. A failed write must leave them whole.
    writeBytes(folder() + QStringLiteral("Logo.ico"), "old logo");
    writeBytes(folder() + QStringLiteral("grid.so"), "old grid");
    writeBytes(folder() + QStringLiteral("Letter.dot"), "old letter");

    {
        const FileSizeLimit fullDisk(16 * 1024);
        writeFormContent(form, recorder());
    }

    EXPECT_EQ(bytesOf(folder() + QStringLiteral("Logo.ico")), "old logo");
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("grid.so")), "old grid");
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("Letter.dot")), "old letter");
    // A failed write skips the step after it: LogoPath and Letter's reference stay empty, and
    // grid.so is not registered.
    EXPECT_TRUE(form.LogoPath.isEmpty());
    EXPECT_TRUE(form.FormActions.Item(QStringLiteral("Letter"))->KT_ActionReference.isEmpty());
    // The small files still went through, each with its step after it.
    EXPECT_EQ(registered, QStringList({folder() + QStringLiteral("data.bin")}));
    EXPECT_EQ(form.FormActions.Item(QStringLiteral("Memo"))->KT_ActionReference, folder() + QStringLiteral("Memo.doc"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST_F(FormWriteOutTest, AFolderInTheWayOfAFileIsAFailedWrite)
{
    LoadedForm form;
    fillInvoice(form);
    // A folder with contents, and an empty folder, stand where files go. Each write fails, the
    // following step is skipped and the folders stay.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("grid.so/inner")));
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("Letter.dot")));
    writeFormContent(form, recorder());

    EXPECT_EQ(registered, QStringList({folder() + QStringLiteral("data.bin")}));
    EXPECT_TRUE(form.FormActions.Item(QStringLiteral("Letter"))->KT_ActionReference.isEmpty());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("grid.so/inner")).isDir());
}

TEST_F(FormWriteOutTest, NamesThatAreNotOnePlainFileNameWriteNothing)
{
    struct Case {
        const char *what;
        QString formName;
        QString dependName;
        QString actionName;
    };
    // Each case pairs an unsafe dependency name and an unsafe action name with the safe ok.so.
    // Only ok.so may be written and registered, and the action keeps "kept".
    const Case cases[] = {
        {"parent folder", QStringLiteral("Invoice"), QStringLiteral("../escape.so"), QStringLiteral("../Escape")},
        {"sub folder", QStringLiteral("Invoice"), QStringLiteral("sub/x.so"), QStringLiteral("sub/Letter")},
        {"windows separator", QStringLiteral("Invoice"), QStringLiteral("..\\x.so"), QStringLiteral("a\\b")},
        {"dot dot", QStringLiteral("Invoice"), QStringLiteral(".."), QStringLiteral("..")},
        {"blank", QStringLiteral("Invoice"), QStringLiteral("  "), QStringLiteral("")},
        {"control character", QStringLiteral("Invoice"), QStringLiteral("x\n.so"), QStringLiteral("Let\0ter")},
        {"absolute", QStringLiteral("Invoice"), QStringLiteral("/tmp/x.so"), QStringLiteral("/tmp/Letter")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root for each case keeps earlier files out of the counts.
        QTemporaryDir root;
        const QString forms = root.path() + QStringLiteral("/Forms");
        ASSERT_TRUE(QDir().mkpath(forms));
        LoadedForm form;
        form.Name = c.formName;
        form.FormFolder = forms + u'/' + c.formName + u'/';
        form.DependFiles = {{c.dependName, "evil"}, {QStringLiteral("ok.so"), "fine"}};
        ASSERT_TRUE(form.FormActions.Add(c.actionName, QStringLiteral("Word"), QStringLiteral("False"),
                                         QStringLiteral("kept"), QString(), QString(), QString()));
        form.TemplateFiles = {{c.actionName, QStringLiteral(".dot"), "evil"}};
        QStringList calls;
        writeFormContent(form, [&calls](const QString &path) { calls << path; });

        const QMap<QString, QByteArray> expected{{QStringLiteral("Invoice"), "<dir>"},
                                                 {QStringLiteral("Invoice/ok.so"), "fine"}};
        EXPECT_EQ(snapshot(root.path() + QStringLiteral("/Forms")), expected);
        // Counting the whole root shows that nothing was written beside Forms, which a snapshot of
        // Forms alone cannot show.
        EXPECT_EQ(snapshot(root.path()).size(), 3); // Forms, Forms/Invoice, Forms/Invoice/ok.so
        EXPECT_EQ(calls, QStringList({forms + QStringLiteral("/Invoice/ok.so")}));
        EXPECT_EQ(form.FormActions.Item(1)->KT_ActionReference, QStringLiteral("kept"));
    }
}

TEST_F(FormWriteOutTest, FormNameThatLeavesTheFormsFolderWritesNothing)
{
    // Names that leave Forms, nest a folder or are blank: not even the form's folder may be
    // created, nothing is registered and no logo path is set.
    const QString names[] = {QStringLiteral(".."), QStringLiteral("../Outside"), QStringLiteral("a/b"),
                             QStringLiteral("a\\b"), QStringLiteral(" ")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir root;
        const QString forms = root.path() + QStringLiteral("/Forms");
        ASSERT_TRUE(QDir().mkpath(forms));
        LoadedForm form;
        form.Name = name;
        form.FormFolder = forms + u'/' + name + u'/';
        form.HasLogo = true;
        form.LogoData = "logo";
        form.DependFiles = {{QStringLiteral("ok.so"), "fine"}};
        QStringList calls;
        writeFormContent(form, [&calls](const QString &path) { calls << path; });

        EXPECT_EQ(snapshot(root.path()), (QMap<QString, QByteArray>{{QStringLiteral("Forms"), "<dir>"}}));
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_TRUE(form.LogoPath.isEmpty());
    }
}

// Links that stand in the form's folder under the names of its files are replaced by the files:
// what they lead to, there or not, is left as it is. A link that stands at the form's folder
// itself is no folder of the forms folder, and nothing is written through it.
TEST_F(FormWriteOutTest, LinksAreReplacedOrRefusedNeverWrittenThrough)
{
    const QString outside = m_root.path() + QStringLiteral("/outside/");
    ASSERT_TRUE(QDir().mkpath(outside));
    writeBytes(outside + QStringLiteral("victim.so"), "the user's own library");
    writeBytes(outside + QStringLiteral("victim.dot"), "the user's own template");
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Two links lead to existing files outside and one to a file that does not exist. Writing
    // through any of them would change or create a file outside.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("victim.so"), folder() + QStringLiteral("grid.so")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("victim.dot"), folder() + QStringLiteral("Letter.dot")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("created.ico"), folder() + QStringLiteral("Logo.ico")));
    const QMap<QString, QByteArray> before = snapshot(outside);
    {
        LoadedForm form;
        fillInvoice(form);
        writeFormContent(form, recorder());

        EXPECT_EQ(snapshot(outside), before);
        for (const char *name : {"grid.so", "Letter.dot", "Logo.ico"})
            EXPECT_FALSE(QFileInfo(folder() + QLatin1StringView(name)).isSymLink()) << name;
        EXPECT_EQ(bytesOf(folder() + QStringLiteral("grid.so")), "grid library bytes");
        EXPECT_EQ(bytesOf(folder() + QStringLiteral("Letter.dot")), "word template");
        EXPECT_EQ(form.LogoPath, folder() + QStringLiteral("Logo.ico"));
        EXPECT_EQ(registered.first(), folder() + QStringLiteral("grid.so"));
    }
    {
        SCOPED_TRACE("a link at the form's folder");
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        // The form's folder is now itself a link to the outside folder.
        ASSERT_TRUE(QFile::link(outside, formsFolder + QStringLiteral("/Invoice")));
        LoadedForm form;
        fillInvoice(form);
        registered.clear();
        writeFormContent(form, recorder());

        EXPECT_EQ(snapshot(outside), before);
        EXPECT_TRUE(registered.isEmpty());
        EXPECT_TRUE(form.LogoPath.isEmpty());
    }
}

} // namespace
