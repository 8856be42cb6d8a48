// The actions and form menus: which actions are offered with which icons, and what each item
// does from the reader window's buttons; the favourites; the form details dialog.

#include "ActionIcons.h"
#include "EventLabel.h"
#include "FolderSnapshot.h"
#include "LibraryFile.h"
#include "LoadedForm.h"
#include "LockHolder.h"
#include "MenuIcons.h"
#include "ModalAnswer.h"
#include "ReaderFixture.h"
#include "Skin.h"
#include "frmDetails.h"
#include "frmMenu.h"
#include "frmReader.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds one action to form.FormActions with the given name, type, hidden flag and optional
// reference. It passes empty strings for the three fields after the reference and the name again
// as the last argument, and discards the Add result.
void addAction(LoadedForm &form, const QString &name, const QString &type, const QString &hidden,
               const QString &reference = QString())
{
    (void)form.FormActions.Add(name, type, hidden, reference, QString(), QString(), QString(), name);
}

// The items' captions, positions and icons as one text each: "Print 2 3".
QStringList described(const QList<ActionMenuItem> &items)
{
    // Each item becomes caption, position and icon joined by single spaces, so a caption keeps its
    // own spaces: " Rich " at position 8 with icon 4 gives " Rich  8 4".
    QStringList out;
    for (const ActionMenuItem &item : items)
        out << u"%1 %2 %3"_s.arg(item.caption).arg(item.position).arg(item.icon);
    return out;
}

// Chooses the popup's item of that object name (and Index, for an element of mnuAction) as a
// user does: highlighted, then Enter.
void chooseFromPopup(QWidget *popup, const QString &objectName, int index = -1)
{
    // ASSERT_NE in a void helper returns only from this helper, so a popup of another kind ends
    // the choice without touching it.
    auto *menu = qobject_cast<QMenu *>(popup);
    ASSERT_NE(menu, nullptr);
    for (QAction *item : menu->actions()) {
        // With index below 0 the first action of that object name wins; otherwise the action's
        // "Index" property must match as well, as several mnuAction items share one object name.
        if (item->objectName() == objectName && (index < 0 || item->property("Index").toInt() == index)) {
            // Making the item active and pressing Return triggers it through the menu, as a
            // keyboard user would, rather than calling trigger() directly.
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    // The popup is closed before failing, so the event loop that shows it ends and the calling
    // test does not wait on it.
    menu->close();
    FAIL() << "no item " << objectName.toStdString();
}

} // namespace

// ---- the actions offered ---------------------------------------------------------------------

TEST(ActionMenuItems, VisibleActionsInOrderWithTheirPositionsAndIcons)
{
    LoadedForm form;
    addAction(form, u"Default"_s, u"Custom"_s, u"True"_s);
    addAction(form, u"Print"_s, u"Word"_s, u"False"_s);
    addAction(form, u"Lower"_s, u"Word"_s, u"false"_s); // only "False" shows an action
    addAction(form, u"Empty"_s, u"Word"_s, QString());
    addAction(form, u"   "_s, u"Word"_s, u"False"_s); // blank names are no item
    addAction(form, u"Mail"_s, u"Fax"_s, u"False"_s); // no icon for an unknown type
    addAction(form, u"Save"_s, u"Database"_s, u"False"_s);
    addAction(form, u" Rich "_s, u"RTF"_s, u"False"_s); // the name as it stands
    addAction(form, u"Run"_s, u"Custom"_s, u"False"_s);
    addAction(form, u"Lowercase type"_s, u"word"_s, u"False"_s);
    // Only a hidden flag of exactly "False" and a non-blank name make an item. Positions count
    // every added action from 1, shown or not: Print is 2, and Mail is 6 after the lowercase,
    // empty and blank ones are skipped. Icons follow the exact type only, so "word" and "Fax" give
    // -1.
    EXPECT_EQ(described(actionMenuItems(form.FormActions)),
              (QStringList{u"Print 2 3"_s, u"Mail 6 -1"_s, u"Save 7 5"_s, u" Rich  8 4"_s, u"Run 9 7"_s,
                           u"Lowercase type 10 -1"_s}));
}

TEST(ActionIcons, MenuIconsAndDetailsPicturesByExactType)
{
    struct Case {
        const char *type;
        int menuIcon;
        int picture;
    };
    // Only the four exact spellings map to a menu icon and a details picture; lowercase "word", an
    // unknown type and an empty one give menu icon -1 and picture 0.
    const Case cases[] = {{"Word", 3, 1},  {"RTF", 4, 2},  {"Database", 5, 3}, {"Custom", 7, 5},
                          {"word", -1, 0}, {"Fax", -1, 0}, {"", -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(actionMenuIcon(QString::fromLatin1(c.type)), c.menuIcon);
        EXPECT_EQ(actionDetailsPicture(QString::fromLatin1(c.type)), c.picture);
    }
    // Details picture 2, which the table gives RTF, is the same image as the RTF menu icon.
    // Picture 6, one past Custom's 5, is a null pixmap.
    EXPECT_EQ(imlActionsPicture(2).toImage(), MenuIcons::icon(MenuIcons::RtfAction).toImage());
    EXPECT_TRUE(imlActionsPicture(6).isNull());
}

TEST(frmMenuTest, BuildsBothMenusWithTheirIconsAndFont)
{
    LoadedForm form;
    addAction(form, u"Default"_s, u"Custom"_s, u"True"_s);
    addAction(form, u"Print"_s, u"Word"_s, u"False"_s);
    addAction(form, u"Mail"_s, u"Fax"_s, u"False"_s);
    addAction(form, u"Save & Close"_s, u"Database"_s, u"False"_s);
    frmMenu menus(&form);

    QStringList captions;
    for (QAction *item : menus.mnuActions()->actions())
        captions << item->text();
    // The "&" in a caption is doubled, so Qt shows it as a literal ampersand instead of taking it
    // as a mnemonic marker.
    EXPECT_EQ(captions, (QStringList{u"Print"_s, u"Mail"_s, u"Save && Close"_s}));
    // ItemIcon names items by their 0-based place in the menu, not by action position. Item 1 is
    // Mail, of unknown type, so it has icon -1 and its QAction carries a null icon.
    EXPECT_EQ(menus.cPopMenu().ItemIcon(u"mnuAction(0)"_s), 3);
    EXPECT_EQ(menus.cPopMenu().ItemIcon(u"mnuAction(1)"_s), -1);
    EXPECT_EQ(menus.cPopMenu().ItemIcon(u"mnuAction(2)"_s), 5);
    EXPECT_FALSE(menus.mnuAction(0)->icon().isNull());
    EXPECT_TRUE(menus.mnuAction(1)->icon().isNull());

    QStringList formItems;
    for (QAction *item : menus.mnuFormLoaded()->actions())
        formItems << (item->isSeparator() ? u"-"_s : item->text());
    EXPECT_EQ(formItems,
              (QStringList{u"&Load Form History"_s, u"&Add to Library Favorites"_s, u"-"_s, u"Show Form &Details"_s}));
    // The form menu's three items take icons 0, 1 and 2 in order. The separator has no name and no
    // icon.
    EXPECT_EQ(menus.cPopMenu().ItemIcon(u"mnuLoadHistory"_s), 0);
    EXPECT_EQ(menus.cPopMenu().ItemIcon(u"mnuAddToFavs"_s), 1);
    EXPECT_EQ(menus.cPopMenu().ItemIcon(u"mnuFormDetails"_s), 2);
    EXPECT_EQ(menus.mnuActions()->font().family(), u"Verdana"_s);

    QList<int> chosen;
    QObject::connect(&menus, &frmMenu::actionChosen, [&chosen](int position) { chosen << position; });
    menus.mnuAction(0)->trigger();
    menus.mnuAction(2)->trigger();
    // actionChosen carries the action's position, not the menu index: item 0 is Print at position
    // 2, and item 2 is "Save & Close" at position 4.
    EXPECT_EQ(chosen, (QList<int>{2, 4}));
}

// With nothing visible to offer, the menu still holds one "First Action" item without an icon, and
// it emits position 1. This holds for a form with only hidden actions, for a form with no actions
// and for a null form pointer.
TEST(frmMenuTest, WithoutVisibleActionsTheFirstActionItemRunsActionOne)
{
    LoadedForm hiddenOnly;
    addAction(hiddenOnly, u"Default"_s, u"Word"_s, u"True"_s);
    LoadedForm none;
    const LoadedForm *forms[] = {&hiddenOnly, &none, nullptr};
    for (const LoadedForm *form : forms) {
        frmMenu menus(form);
        ASSERT_EQ(menus.mnuActions()->actions().size(), 1);
        EXPECT_EQ(menus.mnuAction(0)->text(), u"First Action"_s);
        EXPECT_EQ(menus.cPopMenu().ItemIcon(u"mnuAction(0)"_s), -1);
        QList<int> chosen;
        QObject::connect(&menus, &frmMenu::actionChosen, [&chosen](int position) { chosen << position; });
        menus.mnuAction(0)->trigger();
        EXPECT_EQ(chosen, QList<int>{1});
    }
}

// ---- the menus from the reader window --------------------------------------------------------

class ReaderMenusTest : public ::testing::Test, protected ReaderFixture {
protected:
    // Default is hidden and first, so Process runs it, while the menu offers Print and Save. Each
    // reference is a script, so a run can be told apart through scriptHost.scripts. The registry
    // points the local library at the temporary folder, and the command line gives the form path
    // that a favourite records.
    ReaderMenusTest()
    {
        form.Name = u"Invoice"_s;
        form.Publisher = u"Tessaly Tests"_s;
        form.History = u"Name"_s;
        addAction(form, u"Default"_s, u"Custom"_s, u"True"_s, u"MsgBox \"Default\""_s);
        addAction(form, u"Print"_s, u"Custom"_s, u"False"_s, u"MsgBox \"Print\""_s);
        addAction(form, u"Save"_s, u"Custom"_s, u"False"_s, u"MsgBox \"Save\""_s);
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::LocalLibrary, dir.path());
        window->setCommandLine(u"/home/ann/forms/Invoice.ktf"_s);
        window->showForm(form);
        window->show();
    }

    // The library file inside the folder that the constructor registered, which the tests write,
    // lock and read back.
    QString library() const { return dir.filePath(u"LocalLibrary.xml"_s); }
    // Overwrites the library with one entry in group "Samples". Tests then expect the favourite as
    // the second entry, at index 1.
    void seedLibrary()
    {
        LibraryEntry seed;
        seed.name = u"Seed"_s;
        seed.library = u"Samples"_s;
        QFile file(library());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(libraryDocument({seed}));
    }
    // The answer is armed before the click because obtFormMenu_Click returns only once its popup
    // has closed. The answer's timer runs inside that popup's event loop.
    void chooseFormMenuItem(const char *item)
    {
        ModalAnswer answer([item](QWidget *popup) { chooseFromPopup(popup, QString::fromLatin1(item)); },
                           ModalAnswer::Kind::Popup);
        window->obtFormMenu_Click();
        EXPECT_TRUE(answer.answered());
    }

    LoadedForm form;
    // Declared after form, so window is destroyed before form. services belongs to the
    // ReaderFixture base, which is built before any member.
    std::unique_ptr<frmReader> window = std::make_unique<frmReader>(services);
};

TEST_F(ReaderMenusTest, AnActionItemRunsItsOwnActionAndProcessStillRunsTheFirst)
{
    // Menu indices count only visible actions: item 1 is Save and item 0 is Print, since the
    // hidden Default is not in the menu.
    for (const auto &[chosen, script] : {std::pair{1, "MsgBox \"Save\""}, std::pair{0, "MsgBox \"Print\""}}) {
        // A plain copy for the lambda to capture, as structured bindings cannot be captured by a
        // lambda before C++20.
        const int index = chosen;
        ModalAnswer answer([index](QWidget *popup) { chooseFromPopup(popup, u"mnuAction"_s, index); },
                           ModalAnswer::Kind::Popup);
        window->cmbAction_Click();
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(scriptHost.scripts.last(), QString::fromLatin1(script));
    }
    // Process ignores the menu and runs action 1, the hidden Default.
    window->cmbProcess_Click();
    EXPECT_EQ(scriptHost.scripts.last(), u"MsgBox \"Default\""_s);
    // Each run saved the history first.
    EXPECT_EQ(history.entries.size(), 3);
}

TEST_F(ReaderMenusTest, TheFormMenuOpensUnderItsButton)
{
    QPoint shown;
    ModalAnswer answer(
        [&shown](QWidget *popup) {
            shown = popup->pos();
            popup->close();
        },
        ModalAnswer::Kind::Popup);
    window->obtFormMenu_Click();
    ASSERT_TRUE(answer.answered());
    const QWidget *button = window->findChild<QWidget *>(u"obtFormMenu"_s);
    // The popup's top-left is the button's x, with its y moved down by 300 twips converted to
    // vertical pixels, mapped to screen coordinates.
    EXPECT_EQ(shown,
              window->mapToGlobal(
                  QPoint(button->x(), button->y() + platform::twipsToPixels(300, Qt::Vertical, window.get()))));
}

TEST_F(ReaderMenusTest, LoadFormHistoryIsTheToolbarsHistoryCommand)
{
    // A History of only spaces counts as none, so choosing the item shows the no-history message.
    form.History = u"  "_s;
    chooseFormMenuItem("mnuLoadHistory");
    EXPECT_EQ(prompts.messages, QStringList{QString::fromLatin1(frmReader::NoHistoryText)});
}

TEST_F(ReaderMenusTest, AddToFavoritesEntersTheFormDatedTodayOnce)
{
    seedLibrary();
    chooseFormMenuItem("mnuAddToFavs");
    // The second add falls on a later day. The file still ends with one favourite for the form,
    // and that favourite carries the later date, written month/day/two-digit year.
    calendar.day = QDate(2024, 12, 24);
    chooseFormMenuItem("mnuAddToFavs");

    const LibraryRead read = readLibraryFile(library());
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok);
    ASSERT_EQ(read->entries.size(), 2);
    const LibraryEntry &favourite = read->entries[1];
    EXPECT_EQ(favourite.name, u"Invoice"_s);
    EXPECT_EQ(favourite.location, u"/home/ann/forms/Invoice.ktf"_s);
    EXPECT_EQ(favourite.library, u"Favorites"_s);
    EXPECT_EQ(favourite.description, u"Added to Favorites on 12/24/24"_s);
    EXPECT_EQ(favourite.publisher, u"Tessaly Tests"_s);
    // The favourite's cost is always the literal "FREE", whatever the form holds.
    EXPECT_EQ(favourite.cost, u"FREE"_s);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// The favourite names the form by its absolute path, so the library runs it from any folder, even
// when the reader was given a relative one; a backslash in a folder's name stays part of it.
TEST_F(ReaderMenusTest, AFavouriteKeepsTheFormsAbsolutePathThatTheLibraryRuns)
{
    seedLibrary();
    // On a system whose separator is "/", the backslash is an ordinary character of the folder's
    // name and must survive into the stored path.
    const QString folder = dir.filePath(u"data/a\\b"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/Corvane forms"_s));
    const QString formFile = folder + u"/Corvane forms/Invoice.ktf"_s;
    ASSERT_TRUE(QFile(formFile).open(QIODevice::WriteOnly));
    const QString started = QDir::currentPath();
    // Restores the starting folder even when an ASSERT below returns early, so later tests do not
    // run from inside the temporary folder.
    const auto back = qScopeGuard([&started] { QDir::setCurrent(started); });
    ASSERT_TRUE(QDir::setCurrent(folder));
    // A relative path is read against the current folder at the time of adding, here the folder
    // made above.
    window->setCommandLine(u"Corvane forms/Invoice.ktf"_s);

    chooseFormMenuItem("mnuAddToFavs");
    // The current folder moves away before reading back, so the stored location only resolves if
    // it was made absolute.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    const LibraryRead read = readLibraryFile(library());
    ASSERT_EQ(read->entries.size(), 2);
    const LibraryEntry &favourite = read->entries[1];
    EXPECT_EQ(favourite.location, formFile);
    EXPECT_EQ(resolveLocation(favourite.location, settings), formFile);
    EXPECT_TRUE(QFileInfo(resolveLocation(favourite.location, settings)).isFile());
}

// A form opened through a linked folder, as "link/../form.ktf", is the file beside the link's
// target; the favourite names that file, which the library can run.
TEST_F(ReaderMenusTest, AFavouriteNamesTheFileThatWasOpenedThroughALinkedFolder)
{
    seedLibrary();
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"real/sub"_s)));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"data"_s)));
    ASSERT_TRUE(QFile(dir.filePath(u"real/y.ktf"_s)).open(QIODevice::WriteOnly));
    // data/lnk points at real/sub, so following the link and then ".." leads to real/y.ktf.
    // Trimming the text instead would give data/y.ktf, which does not exist.
    ASSERT_TRUE(QFile::link(dir.filePath(u"real/sub"_s), dir.filePath(u"data/lnk"_s)));
    window->setCommandLine(dir.filePath(u"data/lnk/../y.ktf"_s));

    chooseFormMenuItem("mnuAddToFavs");

    const LibraryRead read = readLibraryFile(library());
    ASSERT_EQ(read->entries.size(), 2);
    // canonicalFilePath resolves every link in the expected path too, so the comparison holds even
    // if the temporary folder's own path goes through one.
    EXPECT_EQ(read->entries[1].location, QFileInfo(dir.filePath(u"real/y.ktf"_s)).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(read->entries[1].location).isFile());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// A user who opens forms but never started the library has no library file: the favourite makes
// it as the library's first start does (from its backup when there is one), then enters the form.
TEST_F(ReaderMenusTest, AMissingLibraryIsMadeAsTheLibrarysFirstStartMakesIt)
{
    struct Case {
        const char *what;
        bool backup;
        QStringList names;
    };
    const Case cases[] = {
        {"no file and no backup", false, {u"Invoice"_s}},
        {"a backup only", true, {u"Seed"_s, u"Invoice"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are removed before each case, so the first case's result cannot feed the
        // second.
        QFile::remove(library());
        QFile::remove(library() + u".bak"_s);
        if (c.backup) {
            seedLibrary();
            // After the rename only the backup exists. The library is then rebuilt from it, so
            // Seed comes first and the favourite is appended after it.
            ASSERT_TRUE(QFile::rename(library(), library() + u".bak"_s));
        }
        chooseFormMenuItem("mnuAddToFavs");

        const LibraryRead read = readLibraryFile(library());
        ASSERT_EQ(read.status(), LibraryFileStatus::Ok);
        QStringList names;
        for (const LibraryEntry &entry : read->entries)
            names << entry.name;
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(read->entries.constLast().library, u"Favorites"_s);
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}

// What keeps the favourite out is said, and a library file that cannot be read stays as it is.
TEST_F(ReaderMenusTest, AFavouriteThatCannotBeEnteredIsReported)
{
    struct Case {
        const char *what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a library file that is no library",
         [this] {
             QFile file(library());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // A well-formed file that is not a library, so reading it fails rather than finding
             // no file.
             file.write("<html>not a library</html>");
         }},
        {"a library folder that cannot be made",
         [this] {
             // A plain file named "blocked" stands where the library folder must go, so the folder
             // blocked/library cannot be created.
             QFile blocker(dir.filePath(u"blocked"_s));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::LocalLibrary,
                              dir.filePath(u"blocked/library"_s));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompts.messages.clear();
        c.prepare();
        // The path is taken after prepare, because the second case changes the registered library
        // folder.
        const QString path = LibraryFile::pathFor(settings);
        // The bytes are compared after the failed add, to show the file is left unchanged.
        const QByteArray before = bytesOf(path);
        chooseFormMenuItem("mnuAddToFavs");
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].startsWith(u"The form could not be added to the library favorites: "_s))
            << prompts.messages[0].toStdString();
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST_F(ReaderMenusTest, ALockedLibraryIsReported)
{
    seedLibrary();
    const QByteArray before = bytesOf(library());
    // LockHolder keeps the library locked for the whole test, as another program would.
    LockHolder otherProgram(library());
    ASSERT_TRUE(otherProgram.held());
    // Another writer of the reader has waited it out already: this one does not wait again.
    LibraryFile earlier(library());
    earlier.setLockTimeout(std::chrono::milliseconds(50));
    ASSERT_EQ(earlier.RemoveLibraryGroup(u"Any"_s).status(), LibraryFileStatus::Busy);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswer answer([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    // The add must give up and report within 5 seconds instead of waiting out the lock again.
    QElapsedTimer timer;
    timer.start();
    window->AddToLocalLibrary(library(), u"/x.ktf"_s, QString(), u"Favorites"_s, u"d"_s, u"p"_s);
    EXPECT_TRUE(answer.answered());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(title, u"Tessaly Stackwell"_s);
    EXPECT_EQ(text,
              u"Unable to load Library, please try again later. "_s + library()
                  + u" is busy: another program keeps it locked"_s);
    // Busy is reported as an information box titled with the program's name, followed by the file
    // path and the lock reason.
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(bytesOf(library()), before);
}

// While the library program finishes with the file, the favourite waits with the window live and
// busy: it paints and takes clicks, but runs no other command meanwhile.
TEST_F(ReaderMenusTest, AFavouriteWaitsForTheLibraryWithTheWindowLiveAndBusy)
{
    seedLibrary();
    // Unlike in ALockedLibraryIsReported, the lock is given a 400 ms span, and the add later
    // succeeds with a second entry. So the add waits for the lock to go instead of reporting busy.
    LockHolder otherProgram(library(), std::chrono::milliseconds(400));
    ASSERT_TRUE(otherProgram.held());
    bool sawBusy = false;
    // At 100 ms, inside the add's wait, the window already reports busy and a Process click runs
    // nothing. The timer's context is the window, so it fires within the event loop the wait keeps
    // running.
    QTimer::singleShot(100, window.get(), [&] {
        sawBusy = window->isBusy();
        window->cmbProcess_Click();
    });
    chooseFormMenuItem("mnuAddToFavs");

    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(scriptHost.scripts.isEmpty()) << "no action ran during the wait";
    EXPECT_FALSE(window->isBusy());
    const LibraryRead read = readLibraryFile(library());
    ASSERT_EQ(read->entries.size(), 2);
    EXPECT_EQ(read->entries[1].library, u"Favorites"_s);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ReaderMenusTest, ShowFormDetailsOpensTheDetailsOfTheLoadedForm)
{
    QString shownName;
    // The details dialog is modal, so it is answered from its own event loop and closed to let the
    // menu click return.
    ModalAnswer details([&shownName](QWidget *dialog) {
        EXPECT_EQ(dialog->objectName(), u"frmDetails"_s);
        shownName = dialog->findChild<QLabel *>(u"lblFormName"_s)->text();
        dialog->close();
    });
    chooseFormMenuItem("mnuFormDetails");
    EXPECT_TRUE(details.answered());
    EXPECT_EQ(shownName, u"Invoice"_s);
}

// ---- the form details dialog -----------------------------------------------------------------

class FormDetailsTest : public ::testing::Test {
protected:
    FormDetailsTest()
    {
        form.Name = u"Invoice"_s;
        // Markup in the publisher checks that the unsigned label shows it as plain text.
        form.Publisher = u"<b>Tessaly</b> Tests"_s;
        form.DateCreated = u"2004-01-31"_s;
    }
    // Looks up a named child of the dialog, a QLabel unless another type is given. It returns
    // nullptr when none of that name and type exists.
    template <typename T = QLabel>
    static T *part(const QWidget &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }

    LoadedForm form;
    QList<QPair<QWidget *, QString>> opened;
    // Records each link request with its owner instead of opening anything, so a test can check
    // what a click would open.
    frmDetails::LinkOpener opener = [this](QWidget *owner, const QString &address) { opened.append({owner, address}); };
};

TEST_F(FormDetailsTest, AnUnsignedFormShowsItsPublisherAsTextAndTheWarning)
{
    frmDetails dialog(&form, opener);
    EXPECT_EQ(part(dialog, "lblFormName")->text(), u"Invoice"_s);
    EXPECT_EQ(part(dialog, "lblPublisherName")->text(), u"<b>Tessaly</b> Tests"_s);
    // PlainText makes the label show "<b>" literally instead of as bold.
    EXPECT_EQ(part(dialog, "lblPublisherName")->textFormat(), Qt::PlainText);
    EXPECT_FALSE(part(dialog, "lblPublisherName")->isHidden());
    EXPECT_TRUE(part(dialog, "lblDigitalPub")->isHidden());
    EXPECT_EQ(part(dialog, "lblDateCreated")->text(), u"2004-01-31"_s);
    EXPECT_EQ(part(dialog, "lblDigiInfo")->text(), QString::fromLatin1(frmDetails::UnsignedText));
    EXPECT_EQ(part(dialog, "imgSignPic")->pixmap().toImage(), Skin::shieldPicture().toImage());
    EXPECT_EQ(part(dialog, "lblBuild")->text(), u"Form Details - Corvane"_s);
    EXPECT_EQ(part<QGroupBox>(dialog, "fraActions")->palette().color(QPalette::Window), QColor(213, 223, 247));
    // The form has no actions, so the actions tree is empty.
    EXPECT_EQ(dialog.trvActions()->topLevelItemCount(), 0);
}

TEST_F(FormDetailsTest, ASignedFormShowsItsPublisherAsALinkToItsSignature)
{
    form.Signature = u"https://sign.example.com/cert?id=7"_s;
    // Both the signature address and the signed flag are set here.
    form.FormSigned = true;
    frmDetails dialog(&form, opener);
    EXPECT_TRUE(part(dialog, "lblPublisherName")->isHidden());
    EXPECT_FALSE(part(dialog, "lblDigitalPub")->isHidden());
    EXPECT_EQ(part(dialog, "lblDigitalPub")->text(), u"<b>Tessaly</b> Tests"_s);
    EXPECT_EQ(part(dialog, "lblDigiInfo")->text(), QString::fromLatin1(frmDetails::SignedText));
    // The signed picture is copied from the imgSigned label; the unsigned case shows the skin's
    // shield instead.
    EXPECT_EQ(part(dialog, "imgSignPic")->pixmap().toImage(), part(dialog, "imgSigned")->pixmap().toImage());

    dialog.show();
    QTest::mouseClick(part<EventLabel>(dialog, "lblDigitalPub"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, &dialog);
    // The click passes the dialog as the owner and the form's Signature unchanged as the address.
    EXPECT_EQ(opened[0].second, form.Signature);
}

TEST_F(FormDetailsTest, ListsTheActionsOfTheFourTypesWithTheirPictures)
{
    addAction(form, u"Print"_s, u"Word"_s, u"True"_s); // hidden ones too
    addAction(form, u"Letter"_s, u"RTF"_s, u"False"_s);
    addAction(form, u"Lower"_s, u"word"_s, u"False"_s);
    addAction(form, u"Save"_s, u"Database"_s, u"False"_s);
    addAction(form, u"Fax"_s, u"Fax"_s, u"False"_s);
    addAction(form, u"Run"_s, u"Custom"_s, u"False"_s);
    frmDetails dialog(&form, opener);
    QStringList listed;
    for (int i = 0; i < dialog.trvActions()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dialog.trvActions()->topLevelItem(i);
        listed << u"%1 %2 %3"_s.arg(item->text(0), item->data(0, Qt::UserRole).toString())
                      .arg(item->data(0, Qt::UserRole + 1).toInt());
    }
    // Only the four exact types are listed, hidden actions included, while "word" and "Fax" drop
    // out. Each item stores the name prefixed "kN" under UserRole and the type's details picture
    // under UserRole + 1.
    EXPECT_EQ(listed,
              (QStringList{u"Print kNPrint 1"_s, u"Letter kNLetter 2"_s, u"Save kNSave 3"_s, u"Run kNRun 5"_s}));
}

TEST_F(FormDetailsTest, WithoutAFormTheDesignTextsStay)
{
    // With a null form, the labels keep the text they were designed with and no actions are
    // listed.
    frmDetails dialog(nullptr, opener);
    EXPECT_EQ(part(dialog, "lblFormName")->text(), u"No Form Loaded..."_s);
    EXPECT_EQ(dialog.trvActions()->topLevelItemCount(), 0);
}

TEST_F(FormDetailsTest, TheSignatureLinkOpensOnlyWebAddresses)
{
    // FormDetailsTest is no ReaderFixture, so a local fixture supplies the services, the shell and
    // the prompts that openLink uses.
    ReaderFixture fixture;
    frmReader window(fixture.services);
    struct Case {
        QString address;
        bool opens;
    };
    const Case cases[] = {
        {u"https://sign.example.com/cert a"_s, true},
        {u"HTTP://sign.example.com/"_s, true},
        {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"sign.example.com"_s, false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Both records are cleared before each case, so the counts below belong to that case
        // alone. Each address either goes to the shell once or yields exactly one message.
        fixture.shell.webAddresses.clear();
        fixture.prompts.messages.clear();
        window.openLink(&window, c.address);
        EXPECT_EQ(fixture.shell.webAddresses.size(), c.opens ? 1 : 0);
        EXPECT_EQ(fixture.prompts.messages.size(), c.opens ? 0 : 1);
    }
    fixture.shell.webAddresses.clear();
    window.openLink(&window, u"https://sign.example.com/cert a"_s);
    ASSERT_EQ(fixture.shell.webAddresses.size(), 1);
    // The space is percent-encoded in the fully encoded form, so the shell receives a parsed URL
    // rather than the raw text.
    EXPECT_EQ(fixture.shell.webAddresses[0].toString(QUrl::FullyEncoded), u"https://sign.example.com/cert%20a"_s);
}
