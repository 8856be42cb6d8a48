#pragma once

#include "LibraryPrompts.h"
#include "SkinnedDialog.h"
#include "WebRequests.h"

class KTProgressBar;
class QLabel;
class QPlainTextEdit;
namespace Glintel {
class GlintCtl;
}

namespace Stackwell {

// The publisher's licence agreement: the licence as plain text, Agree and Cancel. Only Agree
// accepts (gbLicenseAccepted); Cancel and Escape leave it declined. It has no close picture.
// A licence still on the server is fetched once the window is shown: meanwhile the text box says
// so, a bar shows activity and only Cancel is offered, which cancels the fetch at once.
class frmLicense : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLicense)

public:
    static constexpr auto DesignInfo
        = "You must read and agree to the following publisher's license to begin downloading the forms.";
    static constexpr auto CollectionInfo
        = "You must read and agree to the following publisher's license to begin installing the forms.";

    explicit frmLicense(QWidget *owner);

    static constexpr auto FetchingText = "Downloading the publisher's license...";

    void setMessageInfo(const QString &text);
    void setLicense(const QString &text);
    // The licence comes from fetch, run once the window is shown.
    void setFetch(LicenseFetcher fetch);
    bool gbLicenseAccepted() const { return m_accepted; }
    // Why the fetched licence did not come; empty when it did or the user cancelled.
    const QString &fetchError() const { return m_fetchError; }

public slots:
    void reject() override;

protected:
    void backgroundMoved() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void lightButtons();
    void runFetch();
    void showAgree(bool shown);

    QLabel *m_lblMsgInfo;
    QPlainTextEdit *m_txtLicense;
    Glintel::GlintCtl *m_cmbValidate;
    Glintel::GlintCtl *m_cmdCancel;
    KTProgressBar *m_prbActivity;
    bool m_accepted = false;
    LicenseFetcher m_fetch;
    WebRequests m_requests;
    QString m_fetchError;
};

} // namespace Stackwell
