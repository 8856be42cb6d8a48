#pragma once

#include "CollectionInstaller.h"
#include "SkinnedDialog.h"
#include "UpdateOffers.h"
#include "WebRequests.h"

#include <functional>

class KTProgressBar;
class QLabel;
namespace Glintel {
class GlintCtl;
}

namespace Stackwell {

// The form download window: what is to be downloaded, Begin and Cancel. Begin runs the download
// with the status line and the progress bar shown (activity while a file of unknown size comes),
// then says how many files came and which did not; in its normal mode it then asks whether to go
// to the local library, when at least one form was entered. The update mode (pnUpdates 256) asks
// nothing and ends with pnUpdates 0. Cancel stays offered while the download runs: it, the close
// picture or Escape cancels the file that comes, leaving its older copy whole, and closes the
// window at once without a word.
class frmDownload : public SkinnedDialog, private CollectionProgress {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDownload)

public:
    struct Seams {
        // The download itself, reporting to progress; Cancel cancels the requests.
        std::function<CollectionInstallResult(const UpdateDownload &download, CollectionProgress &progress,
                                              WebRequests &requests)>
            download;
        // The question box, owned by the window: true for Yes.
        std::function<bool(QWidget *window, const QString &question)> ask;
        // An information message, owned by the window.
        std::function<void(QWidget *window, const QString &text)> message;
    };

    static constexpr auto DesignInfo = "Your form(s) are ready for download.  Click \"Begin\" to start the download.";

    frmDownload(QWidget *owner, Seams seams);

    // The caller's fields and captions: pnUpdates, psUpdates, psLibPath, psDesc, psPub,
    // psVersion and lblForms; update mode also sets the two texts below.
    void setDownload(const UpdateDownload &download);
    void setUpdateTexts(const QString &downloadCap, const QString &messageInfo);
    const UpdateDownload &download() const { return m_download; }

    void cmbValidate_Click();
    bool gbAnswerYes() const { return m_answerYes; }

public slots:
    // While the download runs: cancels it, and the window closes once it has stopped.
    void reject() override;

protected:
    void backgroundMoved() override;

private:
    void installing(const QString &fileName) override;
    void progressed(double percent) override;
    void sizeUnknown() override;
    void entering(qsizetype forms) override;
    void waiting() override;
    void lightButtons();

    Seams m_seams;
    UpdateDownload m_download;
    WebRequests m_requests;
    bool m_busy = false;
    bool m_answerYes = false;

    QLabel *m_lblMsgInfo;
    QLabel *m_lblForms;
    QLabel *m_lblDownloadCap;
    QLabel *m_lblProgress;
    KTProgressBar *m_prbStatus;
    Glintel::GlintCtl *m_cmbValidate;
    Glintel::GlintCtl *m_cmdCancel;
};

} // namespace Stackwell
