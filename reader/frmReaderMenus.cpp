// The window's commands that open other windows: the actions and form menus, the history, the
// favourites, the form details, the update check and the links to the browser.
#include "frmReader.h"

#include "BusyPointer.h"
#include "Calendar.h"
#include "ControlSites.h"
#include "EventLabel.h"
#include "FieldData.h"
#include "Glintel.h"
#include "HistoryFiles.h"
#include "LibraryFile.h"
#include "LibraryRestore.h"
#include "LoadedForm.h"
#include "ReaderPrompts.h"
#include "ServerAddress.h"
#include "Shell.h"
#include "Skin.h"
#include "Text.h"
#include "Twips.h"
#include "UpdateCheck.h"
#include "frmDetails.h"
#include "frmHistory.h"
#include "frmMenu.h"

#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QUrl>

namespace {

// How far below the top of the button a menu opens, in twips.
constexpr double kActionsMenuBelow = 330;
constexpr double kFormMenuBelow = 300;

} // namespace

// ---- menus -----------------------------------------------------------------------------------

void frmReader::cmbAction_Click()
{
    if (m_busy)
        return;
    m_cmbAction->ClearButton();
    // The actions menu opens under the Process button, which it belongs to.
    popUpMenu(&frmMenu::mnuActions, m_cmbProcess, kActionsMenuBelow);
}

void frmReader::obtFormMenu_Click()
{
    if (m_busy)
        return;
    m_obtFormMenu->ClearButton();
    popUpMenu(&frmMenu::mnuFormLoaded, m_obtFormMenu, kFormMenuBelow);
}

void frmReader::popUpMenu(QMenu *(frmMenu::*menu)() const, const QWidget *under, double belowTop)
{
    // Built afresh from the form at every opening, and gone once the chosen item has run.
    frmMenu menus(m_form);
    connect(&menus, &frmMenu::actionChosen, this, &frmReader::ProcessAction);
    connect(&menus, &frmMenu::loadHistoryChosen, this, [this] { cmdToolBar_Click(0); });
    connect(&menus, &frmMenu::addToFavoritesChosen, this, &frmReader::addToFavorites);
    connect(&menus, &frmMenu::formDetailsChosen, this, &frmReader::showFormDetails);
    const QPoint at(under->x(), under->y() + platform::twipsToPixels(belowTop, Qt::Vertical, this));
    (menus.*menu)()->exec(mapToGlobal(at));
}

// ---- history ---------------------------------------------------------------------------------

void frmReader::showHistory()
{
    if (m_busy)
        return;
    if (!m_form || isBlank(m_form->History)) {
        m_services.prompts.showMessage(this, QString::fromLatin1(NoHistoryText));
        return;
    }
    const QString path = formHistoryPath(m_services.settings, m_form->Name).value_or(QString());
    frmHistory browser(
        path, m_form->History, m_services.prompts, [this](const QString &data) { LoadHistory(data); }, this);
    Skin::centre(&browser, this);
    browser.exec();
}

void frmReader::LoadHistory(const QString &sData)
{
    if (m_form)
        FieldData(m_form->FormControls, *m_formControls).restore(sData);
}

// ---- favourites ------------------------------------------------------------------------------

void frmReader::addToFavorites()
{
    // With no form there is nothing to enter.
    if (!m_form)
        return;
    const QString today = m_services.calendar.locale().toString(m_services.calendar.today(), QLocale::ShortFormat);
    // The library runs a favourite from its own folder, so the entry names the file that was
    // opened: a path as given on the command line may be relative to the folder the reader was
    // started in, and "link/../form.ktf" opened the form beside the link's target, not beside the
    // link.
    QString location = m_commandLine;
    if (!location.isEmpty()) {
        const QFileInfo opened(location);
        location = opened.canonicalFilePath().isEmpty() ? opened.absoluteFilePath() : opened.canonicalFilePath();
    }
    // The library program may keep the file locked: the window stays live while the save waits for
    // it, and takes no other command meanwhile.
    runBusy([&] {
        AddToLocalLibrary(LibraryFile::pathFor(m_services.settings), location, QString(), QStringLiteral("Favorites"),
                          QStringLiteral("Added to Favorites on ") + today, m_form->Publisher, QString());
    });
}

void frmReader::AddToLocalLibrary(const QString &sLibrary, const QString &sFormLocation, const QString &,
                                  const QString &sLibraryPath, const QString &sDescription, const QString &sPublisher,
                                  const QString &sVersion)
{
    if (!m_form)
        return;
    // A user who opens forms but never started the library has no library file yet: it is made
    // as the library's first start makes it.
    restoreLibraryFile(sLibrary);
    const LibraryWriteResult result = LibraryFile(sLibrary).AddToLocalLibrary(m_form->Name, sFormLocation, sLibraryPath,
                                                                              sDescription, sPublisher, sVersion);
    // The user chose to keep the form: a favourite that could not be entered is never passed over.
    // A library file that is not there or cannot be read is never replaced.
    switch (result.status()) {
    case LibraryFileStatus::Ok:
        break;
    case LibraryFileStatus::Busy:
        QMessageBox::information(this, QString::fromLatin1(FavoritesTitle), result.message());
        break;
    case LibraryFileStatus::SaveFailed:
    case LibraryFileStatus::Refused:
    case LibraryFileStatus::TooLarge:
    case LibraryFileStatus::Missing:
    case LibraryFileStatus::Unreadable:
    case LibraryFileStatus::Malformed:
        showFailure(QString::fromLatin1(FavoritesFailedText).arg(result.message()));
        break;
    }
}

// ---- form details ----------------------------------------------------------------------------

void frmReader::showFormDetails()
{
    frmDetails details(
        m_form, [this](QWidget *owner, const QString &address) { openLink(owner, address); }, this);
    Skin::centre(&details, this);
    details.exec();
}

// ---- update check ----------------------------------------------------------------------------

void frmReader::checkForUpdates()
{
    if (m_busy || m_checkingUpdates)
        return;
    m_requests.reset();
    QString result;
    {
        const QScopedValueRollback<bool> checking(m_checkingUpdates, true);
        const BusyPointer hourglass;
        const std::optional<ServerAddress> server = formsServer(m_services.settings);
        // Without a server there is nothing to connect to: the check says so.
        result = trimSpaces(CheckForUpdate(server ? server->appUpdates() : QString(), QStringLiteral("Corvane"),
                                           installedReaderVersion(m_services.settings)));
    }
    if (result == QLatin1String(ConnectError) || m_requests.isCancelled())
        return;
    if (result.isEmpty()) {
        m_services.prompts.showMessage(this, QString::fromLatin1(NewestVersionText));
        return;
    }
    m_services.prompts.showMessage(this, QString::fromLatin1(NewVersionText));
    // The reader ends only once the download is open in the browser; else the user is told and
    // keeps the form.
    if (!OpenInBrowser(result)) {
        showLinkFailure(this, result);
        return;
    }
    close();
}

QString frmReader::CheckForUpdate(const QString &sURL, const QString &sAppName, const QString &sVersion)
{
    // Without a server there is nothing to connect to, and the message says so.
    const UpdateFeed offered = sURL.isEmpty()
        ? UpdateFeed::failure(UpdateFeedStatus::NotFetched, QString::fromLatin1(kNoServerText))
        : fetchUpdate(sURL, sAppName, sVersion, &m_requests);
    if (!offered) {
        // A window closed meanwhile says nothing more; a feed that came but cannot be read is no
        // failure to connect. A failure to connect says which server and why.
        if (!m_requests.isCancelled())
            m_services.prompts.showMessage(this,
                                           offered.status() == UpdateFeedStatus::NotAFeed
                                               ? offered.message()
                                               : QString::fromLatin1(ConnectErrorText) + u'\n' + offered.message());
        return QString::fromLatin1(ConnectError);
    }
    return offered.value();
}

// ---- links -----------------------------------------------------------------------------------

bool frmReader::OpenInBrowser(const QString &address)
{
    // The whole address is one URL handed to the desktop: blanks and quotes cannot split it.
    return m_services.shell.openWebAddress(QUrl(address, QUrl::TolerantMode));
}

void frmReader::openLink(QWidget *owner, const QString &address)
{
    if (!OpenInBrowser(address))
        showLinkFailure(owner, address);
}

void frmReader::lblMore_Click()
{
    const QString address = m_lblMore->property("Tag").toString();
    if (!OpenInBrowser(address) && !platform::OpenURL(m_services.shell, address))
        showLinkFailure(this, address);
}

void frmReader::showLinkFailure(QWidget *owner, const QString &address)
{
    const bool webAddress = platform::isWebAddress(QUrl(address, QUrl::TolerantMode));
    m_services.prompts.showMessage(owner,
                                   QString::fromLatin1(webAddress ? BrowserFailedText : NotWebAddressText).arg(address),
                                   MessageIcon::Critical);
}
