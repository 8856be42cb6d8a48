#pragma once

#include "PublisherLicense.h"
#include "SignOnAttempts.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class WebRequests;
struct UpdateDownload;

namespace Stackwell {

// What the sign-on window is opened with.
struct SignOnRequest {
    QString info; // the info line; empty for the design text
    // For the sign-on without the user, both given and trimmed by the caller.
    QString email;
    QString password;
};

// What the user answered in the licence window.
enum class LicenseAnswer {
    Agreed,
    Declined, // also when the user cancelled while the licence came
};
// Fetches the licence with the licence window's requests, which its Cancel cancels.
using LicenseFetcher = std::function<LicenseFetch(WebRequests &requests)>;

// The library's modal windows and messages. The library window and its start-up call these
// instead of showing dialogs themselves, so tests answer in place of a user.
class LibraryPrompts {
public:
    virtual ~LibraryPrompts() = default;

    // The question box frmMsgbox, centred on the screen: true when the user answered Yes.
    virtual bool ask(QWidget *owner, const QString &question) = 0;
    // A message box with the information icon, an OK button and that title.
    virtual void showMessage(QWidget *owner, const QString &text, const QString &title) = 0;
    // The network library notice frmNetworking, owned by owner.
    virtual void showNetworking(QWidget *owner) = 0;
    // The connection notice frmFirewall with its design texts, owned by owner, and below them
    // the cause: which server could not be reached and why.
    virtual void showFirewall(QWidget *owner, const QString &cause) = 0;
    // The download window in update mode, shown modally; returns once it has closed.
    virtual void showUpdateDownload(const UpdateDownload &download) = 0;
    // The sign-on window frmSignOn, owned by owner: who signed on, or nothing when the user
    // closed it without signing on.
    virtual std::optional<SignedOnUser> signOn(QWidget *owner, const SignOnRequest &request) = 0;
    // The sign-on of a silent install, with the request's e-mail and password: the window is
    // shown while it works but waits for nobody, so it shows no connection notice and no message
    // box. Who signed on, or a failure that says why in one line.
    virtual platform::Result<platform::Outcome, SignedOnUser> signOnWithoutUser(const SignOnRequest &request) = 0;
    // The licence window frmLicense with the licence as plain text and its info line (empty for
    // the design text): true when the user agreed.
    virtual bool acceptLicense(QWidget *owner, const QString &license, const QString &info) = 0;
    // The licence window frmLicense, owned by owner, opened at once while fetch brings the
    // licence: it says that the licence is coming, shows activity and lets the user cancel, then
    // shows the licence. A failure: the licence could not be fetched, and the message says why.
    virtual platform::Result<platform::Outcome, LicenseAnswer> acceptFetchedLicense(QWidget *owner,
                                                                                    const LicenseFetcher &fetch)
        = 0;
    // The download window in its normal mode (download.pnUpdates 0), owned by owner: true when
    // the user answered Yes to going to the local library afterwards.
    virtual bool showDownload(QWidget *owner, const UpdateDownload &download) = 0;
};

// The title of the library's own messages.
inline constexpr char kLibraryTitle[] = "Tessaly Stackwell";

} // namespace Stackwell
