// The action button's click: running the selected form, signing on, and downloading a form of
// the online catalogue after its publisher's licence.
#include "frmLibrary.h"

#include "EventLabel.h"
#include "FormAction.h"
#include "Glintel.h"
#include "LibraryPictures.h"
#include "LibraryPrompts.h"
#include "PublisherLicense.h"
#include "ServerAddress.h"
#include "Text.h"

#include <QScopedValueRollback>

namespace Stackwell {

namespace {

constexpr auto kLicenseFailedText
    = "The publisher's license could not be downloaded, so the download was not started. Please try again later.";

} // namespace

void frmLibrary::cmbAction_Click()
{
    if (m_waiting)
        return;
    const QScopedValueRollback<bool> waiting(m_waiting, true);
    const QString action = m_lblSignIn->text();
    if (action == formActionCaption(FormAction::RunForm))
        RunSelectedForm();
    else if (action == formActionCaption(FormAction::SignIn))
        signInFromButton();
    else if (action == formActionCaption(FormAction::Download))
        downloadSelectedForm();
}

void frmLibrary::signInFromButton()
{
    const std::optional<SignedOnUser> user = m_services.prompts.signOn(this, {});
    if (!user)
        return;
    recordSignOn(user->email, user->userId);
    showUserTip();
    m_cmbAction->setPicture(m_imgDownload);
    m_lblSignIn->setText(formActionCaption(FormAction::Download));
}

void frmLibrary::downloadSelectedForm()
{
    if (!m_selected)
        return;
    const LibraryEntry &entry = m_selected->entry;

    // Every download asks afresh: a licence accepted for another form, or a licence file left
    // from an earlier download, does not count for this one.
    if (!isBlank(entry.license)) {
        const std::optional<ServerAddress> server = formsServer(m_services.settings);
        const QString fileName = trimSpaces(entry.license);
        const auto answer = m_services.prompts.acceptFetchedLicense(
            this, [&](WebRequests &requests) { return fetchPublisherLicense(server, fileName, &requests); });
        if (!answer) {
            m_services.prompts.showMessage(this, QString::fromLatin1(kLicenseFailedText) + u'\n' + answer.message(),
                                           QString::fromLatin1(kLibraryTitle));
            return;
        }
        if (answer.value() != LicenseAnswer::Agreed)
            return;
    }

    UpdateDownload download;
    download.pnUpdates = 0;
    download.psUpdates = entry.location;
    download.psLibPath = isBlank(entry.localLibName) ? m_selected->categoryLibName : entry.localLibName;
    download.psDesc = entry.description;
    download.psPub = entry.publisher;
    download.psVersion = entry.version;
    download.lblForms = m_selected->text;
    if (m_services.prompts.showDownload(this, download))
        LoadLocal();
}

} // namespace Stackwell
