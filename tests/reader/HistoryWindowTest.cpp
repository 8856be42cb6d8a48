// The history browser, alone and from the reader window: what it lists, what Load does, and an
// entry saved by Process coming back into the window's controls.

#include "ControlSite.h"
#include "ControlSites.h"
#include "Glintel.h"
#include "HistoryFile.h"
#include "HistoryFiles.h"
#include "LoadedForm.h"
#include "ModalAnswer.h"
#include "ReaderFixture.h"
#include "dialogs/DialogTestSupport.h"
#include "frmHistory.h"
#include "frmReader.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test starts with a two-entry history file in its own temporary folder.
class frmHistoryTest : public ::testing::Test {
protected:
    frmHistoryTest()
    {
        QFile file(path());
        // EXPECT is used because this runs in a constructor; a failed open marks the test failed
        // but the fixture is still built.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(historyDocument({{u"March-05-2024"_s, u"Name||Ann}{"_s}, {u"March-06-2024"_s, u"Name||Bob}{"_s}}));
    }
    QString path() const { return dir.filePath(u"Invoice.xml"_s); }
    std::unique_ptr<frmHistory> browser(const QString &file)
    {
        // Entries are labelled by the Name field. Load only records the chosen data here, instead
        // of putting it into a form.
        return std::make_unique<frmHistory>(file, u"Name"_s, prompts, [this](const QString &data) { loaded << data; });
    }
    // Collects the first column's text of each top-level row, in order.
    static QStringList texts(const QTreeWidget *tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }

    QTemporaryDir dir;
    RecordingPrompts prompts;
    QStringList loaded;
};

} // namespace

TEST_F(frmHistoryTest, ListsTheEntriesLitAndLoadsTheSelectedOne)
{
    auto dialog = browser(path());
    EXPECT_EQ(texts(dialog->trvHistory()), (QStringList{u"March-05-2024 (Ann)"_s, u"March-06-2024 (Bob)"_s}));
    auto *load = dialog->findChild<Glintel::GlintCtl *>(u"cmdLoad"_s);
    auto *close = dialog->findChild<Glintel::GlintCtl *>(u"cmbClose"_s);
    // Both buttons start with their imgOver layer showing.
    EXPECT_TRUE(load->isLayerVisible(Glintel::GlintCtl::Layer::imgOver));
    EXPECT_TRUE(close->isLayerVisible(Glintel::GlintCtl::Layer::imgOver));
    EXPECT_EQ(dialog->findChild<QLabel *>(u"lblClose"_s)->text(), u"&Cancel"_s);

    // Nothing selected: the user is asked to choose, and the browser stays.
    dialog->show();
    // A click on the Load label starts the load just as the button does.
    QTest::mouseClick(dialog->findChild<EventLabel *>(u"lblLoad"_s), Qt::LeftButton);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, u"You must select a history to load."_s);
    EXPECT_EQ(prompts.messages[0].owner, dialog.get());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(loaded.isEmpty());

    // The second row is chosen, so the load must take that entry's data rather than the first's.
    dialog->trvHistory()->setCurrentItem(dialog->trvHistory()->topLevelItem(1));
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(loaded, QStringList{u"Name||Bob}{"_s});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(frmHistoryTest, ADoubleClickLoadsAndNoHistoryClosesWithoutLoading)
{
    auto dialog = browser(path());
    QTreeWidgetItem *first = dialog->trvHistory()->topLevelItem(0);
    dialog->trvHistory()->setCurrentItem(first);
    // The signal is emitted directly instead of simulating a double click on the row.
    emit dialog->trvHistory()->itemDoubleClicked(first, 0);
    EXPECT_EQ(loaded, QStringList{u"Name||Ann}{"_s});

    loaded.clear();
    auto none = browser(dir.filePath(u"Missing.xml"_s));
    EXPECT_EQ(texts(none->trvHistory()), QStringList{u"No Form History"_s});
    none->show();
    none->trvHistory()->setCurrentItem(none->trvHistory()->topLevelItem(0));
    // With the placeholder node, whose data is empty, Load loads nothing yet still closes the
    // dialog as Accepted.
    none->cmdLoad_Click();
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(none->result(), QDialog::Accepted);
    EXPECT_FALSE(none->isVisible());
}

// ---- from the reader window ------------------------------------------------------------------

// A reader window that keeps its history in real files, for a form each test sets up.
class WindowHistoryFixture : public ::testing::Test, protected ReaderFixture {
protected:
    // Shows a form of these controls ({binding, name}), all on the first tab.
    void showForm(const QString &name, const QString &history, const QList<std::pair<QString, QString>> &controls)
    {
        // The form's name picks the history file's name; History names the field whose value
        // labels each entry.
        form.Name = name;
        form.History = history;
        // Each mark is used both as the control's name and as its key in the form's collection.
        for (const auto &[binding, mark] : controls) {
            (void)form.FormControls.Add(
                KTControl{
                    binding, u"1"_s, u"Order"_s, u"120"_s, u"120"_s, u"300"_s, u"1200"_s, {}, {}, {}, {}, {}, mark},
                mark);
        }
        window->showForm(form);
    }
    // Gives nullptr for a name the window has no control for.
    platform::ControlSite *site(const QString &name) { return window->formControls().find(name); }
    QString text(const QString &name) { return site(name)->get(u"Text"_s).toString(); }
    int value(const QString &name) { return site(name)->get(u"Value"_s).toInt(); }

    // Opens the history from the toolbar and loads the entry of that row.
    bool loadFromToolbar(int row)
    {
        // ModalAnswer runs this on the modal dialog when it opens. ASSERT_NE inside the lambda
        // ends only the lambda.
        ModalAnswer answer([row](QWidget *dialog) {
            auto *browser = qobject_cast<frmHistory *>(dialog);
            ASSERT_NE(browser, nullptr);
            browser->trvHistory()->setCurrentItem(browser->trvHistory()->topLevelItem(row));
            QTest::mouseClick(browser->findChild<EventLabel *>(u"lblLoad"_s), Qt::LeftButton);
        });
        // Toolbar button 0 opens the history browser.
        window->cmdToolBar_Click(0);
        // This is false when no modal dialog opened at all, for example for a form without
        // history.
        return answer.answered();
    }

    // Order matters: form and files must exist before withFiles is built, and withFiles before the
    // window. settings, calendar and prompts come from ReaderFixture, which is built first.
    LoadedForm form;
    QStringList told;
    HistoryFiles files{settings, form, calendar, [this](const QString &message) { told << message; }};
    ReaderServices withFiles = servicesWith(prompts, files);
    std::unique_ptr<frmReader> window = std::make_unique<frmReader>(withFiles);
};

class ReaderHistoryTest : public WindowHistoryFixture {
protected:
    ReaderHistoryTest()
    {
        showForm(u"Invoice"_s, u"Name"_s,
                 {{u"VB.TextBox"_s, u"CustomerName"_s},
                  {u"VB.TextBox"_s, u"Name"_s},
                  {u"VB.TextBox"_s, u"Notes"_s},
                  {u"VB.CheckBox"_s, u"Urgent"_s},
                  {u"VB.OptionButton"_s, u"Post"_s},
                  {u"VB.OptionButton"_s, u"Courier"_s}});
        // MultiLine is set so the CR LF line breaks in Notes stay as entered.
        site(u"Notes"_s)->set(u"MultiLine"_s, true);
        window->show();
    }
};

// Two check boxes and a group of two option buttons (of both bindings), each captioned with its
// name as the window makes it.
class ChoiceHistoryTest : public WindowHistoryFixture {
protected:
    ChoiceHistoryTest()
    {
        // Urgent labels the entries. The option buttons use both bindings, so a load must handle
        // each.
        showForm(u"Order"_s, u"Urgent"_s,
                 {{u"VB.CheckBox"_s, u"Urgent"_s},
                  {u"VB.CheckBox"_s, u"Repeat"_s},
                  {u"VB.OptionButton"_s, u"Post"_s},
                  {u"VB.RadioButton"_s, u"Courier"_s}});
        window->show();
    }

    struct Chosen {
        bool urgent = false;
        bool repeat = false;
        QString option; // "Post", "Courier" or none
    };
    // Check boxes take 1 or 0, and option buttons take -1 or 0. Both options are set, so at most
    // one is -1.
    void choose(const Chosen &chosen)
    {
        site(u"Urgent"_s)->set(u"Value"_s, chosen.urgent ? 1 : 0);
        site(u"Repeat"_s)->set(u"Value"_s, chosen.repeat ? 1 : 0);
        for (const QString &option : {u"Post"_s, u"Courier"_s})
            site(option)->set(u"Value"_s, chosen.option == option ? -1 : 0);
    }
    Chosen chosen() { return {value(u"Urgent"_s) == 1, value(u"Repeat"_s) == 1, optionChosen()}; }
    // Returns the first option that is -1, or an empty string when neither is.
    QString optionChosen()
    {
        for (const QString &option : {u"Post"_s, u"Courier"_s}) {
            if (value(option) == -1)
                return option;
        }
        return {};
    }
};

TEST_F(ReaderHistoryTest, AnEntrySavedByProcessComesBackIntoTheControls)
{
    site(u"CustomerName"_s)->set(u"Text"_s, u"Acme"_s);
    site(u"Name"_s)->set(u"Text"_s, u"Zoë 中"_s);
    site(u"Notes"_s)->set(u"Text"_s, u"line one\r\nline two"_s);
    site(u"Courier"_s)->set(u"Value"_s, -1);
    // Process saves the first entry; the second Process below saves the changed values as a second
    // entry.
    window->cmbProcess_Click();

    site(u"CustomerName"_s)->set(u"Text"_s, u"Other"_s);
    site(u"Name"_s)->set(u"Text"_s, QString());
    site(u"Notes"_s)->set(u"Text"_s, QString());
    site(u"Urgent"_s)->set(u"Value"_s, 1);
    site(u"Post"_s)->set(u"Value"_s, -1);
    window->cmbProcess_Click();

    // Row 0 is the older entry, because the listing keeps file order.
    ASSERT_TRUE(loadFromToolbar(0));
    EXPECT_EQ(text(u"CustomerName"_s), u"Acme"_s);
    EXPECT_EQ(text(u"Name"_s), u"Zoë 中"_s);
    EXPECT_EQ(text(u"Notes"_s), u"line one\r\nline two"_s);
    // Urgent was clear when the first entry was saved, so loading it clears the box that was
    // checked since.
    EXPECT_EQ(value(u"Urgent"_s), 0);
    EXPECT_EQ(value(u"Post"_s), 0);
    EXPECT_EQ(value(u"Courier"_s), -1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ReaderHistoryTest, AFormWithoutHistoryOpensNoBrowser)
{
    for (const QString &blank : {QString(), u"   "_s}) {
        // The test relies on the window checking form.History as it stands when the toolbar is
        // clicked, not as it was when the form was shown.
        form.History = blank;
        prompts.messages.clear();
        window->cmdToolBar_Click(0);
        EXPECT_EQ(prompts.asked.last(), u"message:This form doesn't support history.:info:owner"_s);
    }
}

TEST_F(ReaderHistoryTest, NoHistoryYetListsOneNodeWhoseLoadChangesNothing)
{
    site(u"Name"_s)->set(u"Text"_s, u"Ann"_s);
    // With no history file yet, the only row is the placeholder, and loading it leaves Name as
    // typed.
    ASSERT_TRUE(loadFromToolbar(0));
    EXPECT_EQ(text(u"Name"_s), u"Ann"_s);
}

TEST_F(ChoiceHistoryTest, EveryChoiceIsSavedByItsCaptionAndComesBackAsItWasMade)
{
    for (const QString &name : {u"Urgent"_s, u"Repeat"_s, u"Post"_s, u"Courier"_s})
        ASSERT_NE(site(name), nullptr) << name.toStdString();
    // The window captions each choice with its name, so a chosen box saves its own name as its
    // value.
    EXPECT_EQ(qobject_cast<QAbstractButton *>(site(u"Repeat"_s)->object())->text(), u"Repeat"_s);

    QList<Chosen> saved;
    // There are 2 × 2 × 3 = 12 combinations, with the option varying fastest.
    for (const bool urgent : {false, true}) {
        for (const bool repeat : {false, true}) {
            for (const QString &option : {QString(), u"Post"_s, u"Courier"_s})
                saved.append({urgent, repeat, option});
        }
    }
    for (const Chosen &c : saved) {
        choose(c);
        window->cmbProcess_Click();
    }
    // The store is the form's own file, named after the form Order.
    const QList<HistoryEntry> entries = readHistoryFile(formsFolder() + u"/History/Order.xml"_s).value();
    ASSERT_EQ(entries.size(), saved.size());
    const auto record
        = [](const QString &name, bool chosen) { return name + u"||"_s + (chosen ? name : QString()) + u"}{"_s; };
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const Chosen &c = saved[i];
        EXPECT_EQ(entries[i].data,
                  record(u"Urgent"_s, c.urgent) + record(u"Repeat"_s, c.repeat)
                      + record(u"Post"_s, c.option == u"Post"_s) + record(u"Courier"_s, c.option == u"Courier"_s))
            << i;
    }
    // Index 1 is urgent false, repeat false and option Post, because the option loop is innermost.
    EXPECT_EQ(entries[1].data, u"Urgent||}{Repeat||}{Post||Post}{Courier||}{"_s);

    // Each entry loaded over the opposite choices, the one where nothing was chosen among them.
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const Chosen &c = saved[i];
        SCOPED_TRACE(entries[i].data.toStdString());
        // Before each load the boxes are flipped, and the other option is chosen: Courier for a
        // Post entry, otherwise Post. The load must therefore clear what it does not set,
        // including when no option was saved.
        choose({!c.urgent, !c.repeat, c.option == u"Post"_s ? u"Courier"_s : u"Post"_s});
        // Row i is entry i, since entries are listed in the order they were saved.
        ASSERT_TRUE(loadFromToolbar(int(i)));
        const Chosen back = chosen();
        EXPECT_EQ(back.urgent, c.urgent);
        EXPECT_EQ(back.repeat, c.repeat);
        EXPECT_EQ(back.option, c.option);
    }
    EXPECT_TRUE(told.isEmpty());
}
