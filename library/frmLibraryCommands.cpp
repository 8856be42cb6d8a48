// The toolbar's commands: run the selected form in Corvane, put a launcher for it in a folder,
// delete a form or a category from the library file, open the help page.
#include "frmLibrary.h"

#include "BusyPointer.h"
#include "DesktopLauncher.h"
#include "FolderPicker.h"
#include "LibraryPrompts.h"
#include "LibraryTreeModel.h"
#include "ProgramExit.h"
#include "Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace Stackwell {

void frmLibrary::cmdToolBar_Click(int index)
{
    switch (index) {
    case RunCommand:
        RunSelectedForm();
        break;
    case ShortcutCommand:
        createShortcut();
        break;
    case DeleteCommand:
        // The update offers may be waiting on what is installed.
        if (!m_waiting)
            deleteSelected();
        break;
    case HelpCommand:
        openHelp();
        break;
    default:
        break;
    }
}

const LibraryNode *frmLibrary::selectedLocalForm() const
{
    // Forms of the online catalogue are downloaded, not run from here.
    if (showsOnlineLibrary())
        return nullptr;
    const LibraryNode *node = currentNode();
    return node && node->isForm() ? node : nullptr;
}

QString frmLibrary::readerProgram() const
{
    return QDir(m_services.shell.programFolder()).filePath(QStringLiteral("Corvane"));
}

void frmLibrary::RunSelectedForm()
{
    const BusyPointer pointer;
    const LibraryNode *form = selectedLocalForm();
    if (!form)
        return;
    // The form file is Corvane's one argument, whatever it holds: no shell reads it.
    const QString path = resolveLocation(form->entry().location, m_services.settings);
    // Corvane would open an empty window on it and say nothing.
    if (!QFileInfo(path).isFile()) {
        m_services.prompts.showMessage(this, QString::fromLatin1(FormFileMissingText) + u'\n' + path,
                                       QString::fromLatin1(kLibraryTitle));
        return;
    }
    const platform::Result<> started = m_services.shell.startDetached(readerProgram(), {path});
    if (started) {
        // Corvane takes over; the library ends.
        m_services.exit.now(0);
        return;
    }
    m_services.prompts.showMessage(this, QString::fromLatin1(ReaderFailedText) + u'\n' + started.message(),
                                   QString::fromLatin1(kLibraryTitle));
}

void frmLibrary::createShortcut()
{
    const LibraryNode *form = selectedLocalForm();
    if (!form)
        return;
    const QString folder = m_services.folders.chooseFolder(this, QString::fromLatin1(ShortcutFolderTitle));
    if (folder.isEmpty())
        return;
    // The launcher starts Corvane on the form file and is named after the form as the tree shows it.
    const platform::DesktopLauncher launcher{.name = form->text(),
                                             .program = readerProgram(),
                                             .arguments
                                             = {resolveLocation(form->entry().location, m_services.settings)},
                                             .workingFolder = {},
                                             .icon = {}};
    const auto written = platform::writeDesktopLauncher(folder, launcher);
    if (!written) {
        m_services.prompts.showMessage(this, QString::fromLatin1(ShortcutFailedText) + u'\n' + written.message(),
                                       QString::fromLatin1(kLibraryTitle));
    }
}

void frmLibrary::deleteSelected()
{
    if (showsOnlineLibrary())
        return;
    const LibraryNode *node = currentNode();
    if (!node)
        return;
    const QString question = QStringLiteral("Are you sure you want to delete ") + node->text()
        + (node->isForm() ? QStringLiteral("?  This cannot be undone!")
                          : QStringLiteral(" and all of its forms?  This cannot be undone!"));
    if (!m_services.prompts.ask(this, question))
        return;

    // A category goes with the categories below it, as its node goes with its whole branch.
    LibraryFile library(LibraryFile::pathFor(m_services.settings));
    const LibraryWriteResult result = [&] {
        // The file may be busy with another program: the window stays live while the rewrite
        // waits for it, and no command that changes the tree runs meanwhile.
        const QScopedValueRollback<bool> waiting(m_waiting, true);
        const BusyPointer hourglass;
        return node->isForm() ? library.RemoveLibraryForm(node->name(), node->library())
                              : library.RemoveLibraryGroup(node->library());
    }();
    if (result.removed()) {
        m_model->removeNode(node);
        return;
    }
    const QString text = result ? QString::fromLatin1(DeleteNotFoundText).arg(node->text())
                                : QString::fromLatin1(DeleteFailedText).arg(node->text()) + u'\n' + result.message();
    m_services.prompts.showMessage(this, text, QString::fromLatin1(kLibraryTitle));
}

void frmLibrary::openHelp()
{
    switch (m_services.shell.openHelpPage(QStringLiteral("Stackwell.html"))) {
    case platform::HelpOutcome::Opened:
        break;
    case platform::HelpOutcome::Missing:
        m_services.prompts.showMessage(this, QString::fromLatin1(HelpMissingText), QString::fromLatin1(kLibraryTitle));
        break;
    case platform::HelpOutcome::Failed:
        m_services.prompts.showMessage(this, QString::fromLatin1(HelpFailedText), QString::fromLatin1(kLibraryTitle));
        break;
    }
}

} // namespace Stackwell
