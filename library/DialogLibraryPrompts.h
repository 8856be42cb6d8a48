#pragma once

#include "LibraryPrompts.h"
#include "ModalDialog.h"
#include "frmFirewall.h"
#include "frmSignOn.h"

#include <chrono>
#include <memory>

class Settings;
namespace platform {
class Shell;
}

namespace Stackwell {

// The library's prompts with the real windows: its question box frmMsgbox, message boxes, the
// notices frmNetworking and frmFirewall, the sign-on, licence and download windows, each shown
// modally and placed as the library places it.
class DialogLibraryPrompts : public LibraryPrompts {
public:
    DialogLibraryPrompts(const Settings &settings, platform::Shell &shell);

    // Tests answer the real dialogs through the hook instead of a user.
    void setDialogHook(DialogHook hook) { m_hook = std::move(hook); }
    // The sign-on window's pauses (one second; tests shorten them).
    void setSignOnPause(std::chrono::milliseconds pause) { m_signOnPause = pause; }

    bool ask(QWidget *owner, const QString &question) override;
    void showMessage(QWidget *owner, const QString &text, const QString &title) override;
    void showNetworking(QWidget *owner) override;
    void showFirewall(QWidget *owner, const QString &cause) override;
    void showUpdateDownload(const UpdateDownload &download) override;
    std::optional<SignedOnUser> signOn(QWidget *owner, const SignOnRequest &request) override;
    platform::Result<platform::Outcome, SignedOnUser> signOnWithoutUser(const SignOnRequest &request) override;
    bool acceptLicense(QWidget *owner, const QString &license, const QString &info) override;
    platform::Result<platform::Outcome, LicenseAnswer> acceptFetchedLicense(QWidget *owner,
                                                                            const LicenseFetcher &fetch) override;
    bool showDownload(QWidget *owner, const UpdateDownload &download) override;

private:
    void showFirewallNotice(QWidget *owner, frmFirewall::Occasion occasion, const QString &cause);
    // The sign-on window for the request, with the pauses set.
    std::unique_ptr<frmSignOn> signOnWindow(QWidget *owner, const SignOnRequest &request, frmSignOn::Seams seams);
    // The download window in either mode: true for Yes to its closing question.
    bool runDownload(QWidget *owner, const UpdateDownload &download);

    const Settings &m_settings;
    platform::Shell &m_shell;
    DialogHook m_hook;
    std::chrono::milliseconds m_signOnPause{1000};
};

} // namespace Stackwell
