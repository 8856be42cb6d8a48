#pragma once

#include "ServerAddress.h"
#include "SignOnAttempts.h"
#include "SkinnedDialog.h"
#include "WebRequests.h"

#include <QPixmap>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class EventLabel;
class QEventLoop;
class QLabel;
class QLineEdit;
namespace Glintel {
class GlintCtl;
}
namespace platform {
class Shell;
}

namespace Stackwell {

// The account sign-on dialog. Sign In (or Enter in either box) makes up to three attempts with
// one-second pauses that keep the window painted and show the status picture turning; Cancel
// (in Sign In's place meanwhile), the close picture or Escape ends the attempts at once, a call
// to the service under way included. A success closes the dialog with
// the user in signedOnUser(); a failure says so and leaves the typed values for another try.
// The password is passed to the sign-on call and nowhere else.
class frmSignOn : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSignOn)

public:
    struct Seams {
        // One sign-on call, with the window's requests, which Cancel cancels.
        std::function<SignOnResult(const QString &email, const QString &password, WebRequests &requests)> signOn;
        // The connection notice, shown when the client could not be set up.
        std::function<void(const QString &cause)> connectionNotice;
        // An information message titled "Library SignOn", owned by the window.
        std::function<void(QWidget *window, const QString &text)> message;
    };

    static constexpr auto DesignInfo
        = "Please sign in with your account to download the available forms.  If you don't have an account or have "
          "forgotten your password see links below.";
    static constexpr auto BlankText = "Please enter your email and password.";
    static constexpr auto InvalidText
        = "Invalid Login or password, or our services could be down try again in a moment.\n"
          "If you don't have an account you can create one from the link below.";
    static constexpr auto MessageTitle = "Library SignOn";

    frmSignOn(QWidget *owner, platform::Shell &shell, std::optional<ServerAddress> server, Seams seams);
    ~frmSignOn() override;

    // The info line; a collection's sign-on names the collection.
    void setSignOnInfo(const QString &text);
    // The two boxes, as the start-up fills them for a sign-on without the user.
    void fill(const QString &email, const QString &password);
    // How long each pause lasts (one second; tests shorten it).
    void setPause(std::chrono::milliseconds pause) { m_pause = pause; }

    // The sign-on: Sign In's click, also run by the start-up directly.
    void cmbValidate_Click();

    const std::optional<SignedOnUser> &signedOnUser() const { return m_user; }
    // The frame the status picture shows, 0 to 3.
    int shownFrame() const { return m_frame; }

    // A collection's info line.
    static QString collectionInfo(const QString &collectionName);
    // What a sign-on whose last attempt ended so is told, before its cause: a call that got no
    // answer, or could not be made, is told as the connection failure it is, not as a wrong
    // password.
    static QString failureText(SignOnOutcome last);

public slots:
    // Cancel, the close picture and Escape: during the attempts they end them, otherwise they close.
    void reject() override;

protected:
    void backgroundMoved() override;

private:
    bool pause(int frame);
    void showStatus(bool signingOn);
    void lightButton();

    platform::Shell &m_shell;
    std::optional<ServerAddress> m_server;
    Seams m_seams;
    std::chrono::milliseconds m_pause{1000};
    std::array<QPixmap, 4> m_imgRotating;
    std::optional<SignedOnUser> m_user;
    bool m_busy = false;
    bool m_cancelRequested = false;
    int m_frame = 0;
    QEventLoop *m_pauseLoop = nullptr;
    WebRequests m_requests;

    QLabel *m_lblSignOnInfo;
    QLabel *m_lblEmail;
    QLabel *m_lblPass;
    QLineEdit *m_txtEmail;
    QLineEdit *m_txtPassword;
    Glintel::GlintCtl *m_cmbValidate;
    Glintel::GlintCtl *m_cmdCancel;
    QWidget *m_picStatus;
    QLabel *m_imgRotate;
};

} // namespace Stackwell
