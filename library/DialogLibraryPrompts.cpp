/*
 * Shows each of the library's prompts as a real dialog, centred by the skin and run modally
 * through an optional hook so that tests can answer in place of a user. The settings and shell are
 * held by reference, and the forms-server address is read from the settings at each call. Both
 * sign-on paths use one window builder: signOn shows the window to the user, while
 * signOnWithoutUser fills it in and validates it in code, then turns a failure into one line of
 * text. The download window, in either mode, runs a FormDownloader that registers and unregisters
 * control libraries in the settings' registry.
 */
#include "DialogLibraryPrompts.h"

#include "ControlLibraries.h"
#include "FormDownloader.h"
#include "LibraryMsgbox.h"
#include "ServerAddress.h"
#include "Settings.h"
#include "Skin.h"
#include "frmDownload.h"
#include "frmFirewall.h"
#include "frmLicense.h"
#include "frmNetworking.h"
#include "frmSignOn.h"

#include <QMessageBox>

namespace Stackwell {

DialogLibraryPrompts::DialogLibraryPrompts(const Settings &settings, platform::Shell &shell)
    : m_settings(settings), m_shell(shell)
{
}

bool DialogLibraryPrompts::ask(QWidget *owner, const QString &question)
{
    frmMsgbox box(owner);
    box.setMessage(question);
    Skin::centre(&box, nullptr);
    // The hook, when set, answers the box; the answer is read after the modal run returns.
    runModal(box, m_hook);
    return box.gbAnswerYes();
}

void DialogLibraryPrompts::showMessage(QWidget *owner, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
    // Plain text, so characters in the message that look like markup are shown as they are.
    box.setTextFormat(Qt::PlainText);
    runModal(box, m_hook);
}

void DialogLibraryPrompts::showNetworking(QWidget *owner)
{
    frmNetworking notice(owner, m_shell, formsServer(m_settings));
    Skin::centre(&notice, owner);
    runModal(notice, m_hook);
}

void DialogLibraryPrompts::showFirewall(QWidget *owner, const QString &cause)
{
    showFirewallNotice(owner, frmFirewall::Occasion::OnlineLibrary, cause);
}

void DialogLibraryPrompts::showFirewallNotice(QWidget *owner, frmFirewall::Occasion occasion, const QString &cause)
{
    frmFirewall notice(owner, m_shell, formsServer(m_settings), occasion, cause);
    Skin::centre(&notice, owner);
    runModal(notice, m_hook);
}

void DialogLibraryPrompts::showUpdateDownload(const UpdateDownload &download)
{
    runDownload(nullptr, download);
}

platform::Result<platform::Outcome, LicenseAnswer>
DialogLibraryPrompts::acceptFetchedLicense(QWidget *owner, const LicenseFetcher &fetch)
{
    using Answer = platform::Result<platform::Outcome, LicenseAnswer>;
    frmLicense dialog(owner);
    dialog.setFetch(fetch);
    Skin::centre(&dialog, owner);
    runModal(dialog, m_hook);
    // Three results: accepted gives Agreed; declined with no fetch error gives Declined; a fetch
    // error gives a failure that carries the error and still answers Declined.
    if (dialog.gbLicenseAccepted())
        return Answer::success(LicenseAnswer::Agreed);
    if (dialog.fetchError().isEmpty())
        return Answer::success(LicenseAnswer::Declined);
    return Answer::failure(dialog.fetchError(), LicenseAnswer::Declined);
}

bool DialogLibraryPrompts::showDownload(QWidget *owner, const UpdateDownload &download)
{
    return runDownload(owner, download);
}

bool DialogLibraryPrompts::runDownload(QWidget *owner, const UpdateDownload &download)
{
    // Taken by reference and captured by the closures below, so it must stay valid while the
    // window runs.
    platform::Registry &registry = m_settings.registry();
    frmDownload window(
        owner,
        {.download =
             [this, &registry](const UpdateDownload &files, CollectionProgress &progress, WebRequests &requests) {
                 // A new downloader is built for each run the window starts, bound to the current
                 // forms server and to this registry for registering and unregistering libraries.
                 FormDownloader downloader(
                     m_settings, formsServer(m_settings),
                     [&registry](const QString &path) { return platform::registerControlLibrary(registry, path); },
                     [&registry](const QString &path) { return platform::unregisterControlLibrary(registry, path); });
                 downloader.setProgress(&progress);
                 downloader.setRequests(&requests);
                 return downloader.run(files);
             },
         .ask = [this](QWidget *dialog, const QString &question) { return ask(dialog, question); },
         .message = [this](QWidget *dialog,
                           const QString &text) { showMessage(dialog, text, QString::fromLatin1(kLibraryTitle)); }});
    window.setDownload(download);
    // Only update mode replaces the window's caption and message; any other mode keeps the
    // window's own texts.
    if (download.pnUpdates == UpdateDownload::UpdateMode)
        window.setUpdateTexts(QString::fromLatin1(kUpdateDownloadCaption), QString::fromLatin1(kUpdateMessageInfo));
    Skin::centre(&window, owner);
    runModal(window, m_hook);
    return window.gbAnswerYes();
}

std::unique_ptr<frmSignOn> DialogLibraryPrompts::signOnWindow(QWidget *owner, const SignOnRequest &request,
                                                              frmSignOn::Seams seams)
{
    auto dialog = std::make_unique<frmSignOn>(owner, m_shell, formsServer(m_settings), std::move(seams));
    // The pause defaults to one second; tests shorten it through setSignOnPause.
    dialog->setPause(m_signOnPause);
    // Empty info leaves the window's own sign-on text in place.
    if (!request.info.isEmpty())
        dialog->setSignOnInfo(request.info);
    Skin::centre(dialog.get(), owner);
    return dialog;
}

std::optional<SignedOnUser> DialogLibraryPrompts::signOn(QWidget *owner, const SignOnRequest &request)
{
    // The server is read once and captured by value, so every attempt made in this window uses the
    // same address.
    const std::optional<ServerAddress> server = formsServer(m_settings);
    const std::unique_ptr<frmSignOn> dialog = signOnWindow(
        owner, request,
        {.signOn = [server](const QString &email, const QString &password,
                            WebRequests &requests) { return SignOnToLibrary(server, email, password, &requests); },
         .connectionNotice
         = [this](const QString &cause) { showFirewallNotice(nullptr, frmFirewall::Occasion::SignOn, cause); },
         .message
         = [this](QWidget *window,
                  const QString &text) { showMessage(window, text, QString::fromLatin1(frmSignOn::MessageTitle)); }});
    runModal(*dialog, m_hook);
    return dialog->signedOnUser();
}

platform::Result<platform::Outcome, SignedOnUser> DialogLibraryPrompts::signOnWithoutUser(const SignOnRequest &request)
{
    const std::optional<ServerAddress> server = formsServer(m_settings);
    // Starts as a connect failure with no message, so this is the status reported if the window
    // never reaches the sign-on call.
    SignOnResult last = SignOnResult::failure(SignOnOutcome::ConnectFailed, QString());
    const std::unique_ptr<frmSignOn> dialog
        = signOnWindow(nullptr, request,
                       {.signOn =
                            [server, &last](const QString &email, const QString &password, WebRequests &requests) {
                                last = SignOnToLibrary(server, email, password, &requests);
                                return last;
                            },
                        .connectionNotice = [](const QString &) {},
                        .message = [](QWidget *, const QString &) {}});
    // The fields are filled and validation is started as a click would start it. The user is read
    // right after, so the outcome depends on what the click has done by the time it returns.
    dialog->fill(request.email, request.password);
    dialog->show();
    dialog->cmbValidate_Click();
    dialog->hide();
    if (const std::optional<SignedOnUser> user = dialog->signedOnUser())
        return platform::Result<platform::Outcome, SignedOnUser>::success(*user);
    // The one line the window's failure comes to; a server out of reach is told as such.
    return platform::Result<platform::Outcome, SignedOnUser>::failure(
        frmSignOn::failureText(last.status()).section(u'\n', 0, 0)
        + (last.message().isEmpty() ? QString() : u' ' + last.message()));
}

bool DialogLibraryPrompts::acceptLicense(QWidget *owner, const QString &license, const QString &info)
{
    frmLicense dialog(owner);
    // Empty info keeps the licence window's own message line.
    if (!info.isEmpty())
        dialog.setMessageInfo(info);
    dialog.setLicense(license);
    Skin::centre(&dialog, owner);
    runModal(dialog, m_hook);
    return dialog.gbLicenseAccepted();
}

} // namespace Stackwell
