/*
 * Runs the form download window. The constructor lays out the design's texts, the hidden status
 * line and bar, and the Begin and Cancel buttons in twips, and the caller then passes in the
 * download with setDownload (plus the two texts in update mode). Begin hands the download to the
 * download seam, with the window itself as the progress sink and m_requests as the handle that
 * Cancel uses to stop it; each progress call paints the window, because the download holds the
 * thread. m_busy links Begin and reject: while it is set, a second Begin does nothing, reject only
 * cancels, and Begin itself closes the window once the seam returns.
 */
#include "frmDownload.h"

#include "BusyPointer.h"
#include "DialogButton.h"
#include "FormDownloader.h"
#include "Glintel.h"
#include "KTProgressBar.h"
#include "LibraryMsgbox.h"
#include "Skin.h"

#include <QCoreApplication>
#include <QLabel>

namespace Stackwell {

namespace {

// The window's design, in twips.
namespace Layout {
constexpr double Width = 5295;
constexpr double Height = 3285;
constexpr platform::TwipsRect lblMsgInfo{240, 480, 4815, 600};
constexpr platform::TwipsRect Label2{240, 1200, 900, 255};
constexpr platform::TwipsRect lblForms{1140, 1200, 3915, 255};
constexpr platform::TwipsRect lblDownloadCap{240, 1560, 4815, 255};
constexpr platform::TwipsRect lblProgress{240, 2010, 4815, 255};
constexpr platform::TwipsRect prbStatus{240, 2310, 4815, 255};
constexpr platform::TwipsRect cmbValidate{2250, 2790, 1290, 345};
constexpr platform::TwipsRect cmdCancel{3765, 2790, 1290, 345};
} // namespace Layout

// Every text is a plain, word-wrapped label anchored top left that lets mouse events through to
// the window beneath it.
QLabel *addText(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Names of forms and files come from the server.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

frmDownload::frmDownload(QWidget *owner, Seams seams)
    : SkinnedDialog(owner, Layout::Width, Layout::Height), m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(QStringLiteral("Form Download"));
    addTitleLine(QStringLiteral("Download Forms - Stackwell"));
    addClosePicture();
    // Normal mode until setDownload brings the caller's pnUpdates.
    m_download.pnUpdates = 0;

    m_lblMsgInfo = addText(this, QStringLiteral("lblMsgInfo"), QString::fromLatin1(DesignInfo));
    place(m_lblMsgInfo, Layout::lblMsgInfo);
    QLabel *label2 = addText(this, QStringLiteral("Label2"), QStringLiteral("Form(s):"));
    label2->setFont(Skin::font(8, true));
    place(label2, Layout::Label2);
    m_lblForms = addText(this, QStringLiteral("lblForms"), QStringLiteral("No Form Selected..."));
    place(m_lblForms, Layout::lblForms);
    m_lblDownloadCap = addText(this, QStringLiteral("lblDownloadCap"), QString());
    place(m_lblDownloadCap, Layout::lblDownloadCap);
    m_lblProgress = addText(this, QStringLiteral("lblProgress"), QStringLiteral("Initializing Download..."));
    place(m_lblProgress, Layout::lblProgress);
    // The status line and the bar stay hidden until Begin shows them.
    m_lblProgress->hide();
    m_prbStatus = new KTProgressBar(this);
    m_prbStatus->setObjectName(QStringLiteral("prbStatus"));
    place(m_prbStatus, Layout::prbStatus);
    m_prbStatus->hide();

    m_cmbValidate = addDialogButton(this, QStringLiteral("cmbValidate"), QStringLiteral("lblValidate"),
                                    QStringLiteral("Begin"), Layout::cmbValidate);
    connect(m_cmbValidate, &Glintel::GlintCtl::Click, this, &frmDownload::cmbValidate_Click);
    m_cmdCancel = addDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("lblCancel"),
                                  QStringLiteral("Cancel"), Layout::cmdCancel);
    // Cancel goes through reject, as the close picture and Escape do, so all three cancel a
    // running download the same way.
    connect(m_cmdCancel, &Glintel::GlintCtl::Click, this, &frmDownload::reject);

    // Load: both buttons lit.
    lightButtons();
}

void frmDownload::setDownload(const UpdateDownload &download)
{
    m_download = download;
    m_lblForms->setText(download.lblForms);
}

void frmDownload::setUpdateTexts(const QString &downloadCap, const QString &messageInfo)
{
    m_lblDownloadCap->setText(downloadCap);
    m_lblMsgInfo->setText(messageInfo);
}

void frmDownload::lightButtons()
{
    // A mouse move at 0,0 with no button held gives each button its lit look.
    m_cmbValidate->EventRaiseMouseMove(0, 0, 0, 0);
    m_cmdCancel->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmDownload::backgroundMoved()
{
    // The base's handling runs first; both buttons are then lit again, so a move over the
    // background leaves them lit.
    SkinnedDialog::backgroundMoved();
    lightButtons();
}

void frmDownload::reject()
{
    // A running download is not closed here: the cancelled requests make the seam return, and
    // cmbValidate_Click then closes the window.
    if (m_busy)
        m_requests.cancel();
    else
        SkinnedDialog::reject();
}

void frmDownload::installing(const QString &fileName)
{
    m_lblProgress->setText(QStringLiteral("Downloading ") + fileName);
    // repaint paints at once; a queued update would wait until the download lets go of the thread.
    repaint();
}

void frmDownload::progressed(double percent)
{
    // A known percentage ends the activity display that sizeUnknown started.
    m_prbStatus->setActivity(false);
    m_prbStatus->setValue(percent);
    m_prbStatus->repaint();
}

void frmDownload::sizeUnknown()
{
    m_prbStatus->setActivity(true);
}

void frmDownload::entering(qsizetype forms)
{
    m_lblProgress->setText(enteringFormsText(forms));
    repaint();
}

void frmDownload::waiting()
{
    // Lets Cancel, the close picture and Escape reach reject while the download holds the thread.
    QCoreApplication::processEvents();
}

void frmDownload::cmbValidate_Click()
{
    // Events pumped by waiting could deliver a second click on Begin.
    if (m_busy)
        return;
    m_busy = true;
    m_requests.reset();
    BusyPointer hourglass;
    m_lblProgress->show();
    // Begin and its caption hide and Cancel stays. They are found by the names that
    // addDialogButton gave them.
    for (const char *name : {"cmbValidate", "lblValidate"})
        findChild<QWidget *>(QString::fromLatin1(name))->hide();
    m_prbStatus->show();
    repaint();

    const CollectionInstallResult result = m_seams.download(m_download, *this, m_requests);
    m_prbStatus->setActivity(false);
    // Full, whichever way the download ended.
    m_prbStatus->setValue(100);
    hourglass.done();
    // A cancelled download closes without a message. Update mode still ends with pnUpdates 0.
    if (m_requests.isCancelled()) {
        if (m_download.pnUpdates == UpdateDownload::UpdateMode)
            m_download.pnUpdates = 0;
        m_busy = false;
        SkinnedDialog::reject();
        return;
    }

    m_seams.message(this, FormDownloader::report(result));
    // Update mode asks nothing. The normal mode asks only when at least one form was entered;
    // otherwise gbAnswerYes stays false.
    if (m_download.pnUpdates == UpdateDownload::UpdateMode)
        m_download.pnUpdates = 0;
    else if (result.formsInstalled() > 0)
        m_answerYes = m_seams.ask(this, QString::fromLatin1(frmMsgbox::DesignQuestion));
    m_busy = false;
    accept();
}

} // namespace Stackwell
