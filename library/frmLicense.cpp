/*
 * Shows a publisher's licence as read-only plain text with Agree and Cancel, and records whether
 * Agree was clicked. Before showing it, a caller gives either the text through setLicense or a
 * fetcher through setFetch. setFetch hides Agree and starts the activity bar. showEvent then
 * queues runFetch, which runs the fetcher once with the dialog's own request set and afterwards
 * shows the text and Agree, or stores the error and rejects. Every reject cancels those requests
 * first, and pointer moves over the background or the text box call lightButtons.
 */
#include "frmLicense.h"

#include "DialogButton.h"
#include "Glintel.h"
#include "KTProgressBar.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <utility>

namespace Stackwell {

namespace {

// The dialog's design, in twips.
namespace Layout {
constexpr double Width = 5340;
constexpr double Height = 5970;
constexpr platform::TwipsRect lblMsgInfo{240, 480, 4860, 600};
constexpr platform::TwipsRect txtLicense{240, 1140, 4860, 4080};
constexpr platform::TwipsRect prbActivity{480, 4860, 4380, 180};
constexpr platform::TwipsRect cmbValidate{2250, 5430, 1290, 345};
constexpr platform::TwipsRect cmdCancel{3810, 5430, 1290, 345};
} // namespace Layout

} // namespace

frmLicense::frmLicense(QWidget *owner) : SkinnedDialog(owner, Layout::Width, Layout::Height)
{
    setObjectName(QStringLiteral("frmLicense"));
    setWindowTitle(QStringLiteral("License Agreement"));

    m_lblMsgInfo = new QLabel(QString::fromLatin1(DesignInfo), this);
    m_lblMsgInfo->setObjectName(QStringLiteral("lblMsgInfo"));
    m_lblMsgInfo->setTextFormat(Qt::PlainText);
    m_lblMsgInfo->setWordWrap(true);
    m_lblMsgInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(m_lblMsgInfo, Layout::lblMsgInfo);

    // A plain-text box: a licence from the server is shown as text, never as markup.
    m_txtLicense = new QPlainTextEdit(this);
    m_txtLicense->setObjectName(QStringLiteral("txtLicense"));
    m_txtLicense->setReadOnly(true);
    m_txtLicense->viewport()->setMouseTracking(true);
    m_txtLicense->viewport()->installEventFilter(this);
    place(m_txtLicense, Layout::txtLicense);

    m_cmbValidate = addDialogButton(this, QStringLiteral("cmbValidate"), QStringLiteral("lblValidate"),
                                    QStringLiteral("Agree"), Layout::cmbValidate);
    // Agree is the only path that sets m_accepted; every other way of closing leaves it false.
    connect(m_cmbValidate, &Glintel::GlintCtl::Click, this, [this] {
        m_accepted = true;
        accept();
    });
    m_cmdCancel = addDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("lblCancel"),
                                  QStringLiteral("Cancel"), Layout::cmdCancel);
    connect(m_cmdCancel, &Glintel::GlintCtl::Click, this, &frmLicense::reject);

    // Over the text box, while a licence is fetched.
    m_prbActivity = new KTProgressBar(this);
    m_prbActivity->setObjectName(QStringLiteral("prbActivity"));
    place(m_prbActivity, Layout::prbActivity);
    m_prbActivity->hide();

    // Load: both buttons lit.
    lightButtons();
}

void frmLicense::setMessageInfo(const QString &text)
{
    m_lblMsgInfo->setText(text);
}

void frmLicense::setLicense(const QString &text)
{
    m_txtLicense->setPlainText(text);
}

// Call this before the dialog is shown, because the fetch starts from showEvent; until it returns,
// only Cancel is offered.
void frmLicense::setFetch(LicenseFetcher fetch)
{
    m_fetch = std::move(fetch);
    m_txtLicense->setPlainText(QString::fromLatin1(FetchingText));
    showAgree(false);
    m_prbActivity->show();
    m_prbActivity->raise();
    m_prbActivity->setActivity(true);
}

void frmLicense::showAgree(bool shown)
{
    m_cmbValidate->setVisible(shown);
    findChild<QWidget *>(QStringLiteral("lblValidate"))->setVisible(shown);
}

void frmLicense::showEvent(QShowEvent *event)
{
    SkinnedDialog::showEvent(event);
    // From the window's own loop, so that it is on screen and Cancel works while the licence comes.
    if (m_fetch)
        QTimer::singleShot(0, this, &frmLicense::runFetch);
}

void frmLicense::runFetch()
{
    if (!m_fetch)
        return; // fetched at an earlier showing
    // m_fetch is cleared before the call, so a later showing finds it empty and does not fetch
    // again.
    const LicenseFetcher fetch = std::exchange(m_fetch, nullptr);
    const LicenseFetch fetched = fetch(m_requests);
    m_prbActivity->setActivity(false);
    m_prbActivity->hide();
    // Tested before the failure branch, so a cancelled fetch neither records fetchError nor calls
    // reject a second time.
    if (fetched.status() == LicenseFetchStatus::Cancelled)
        return; // the window is closing
    if (!fetched) {
        m_fetchError = fetched.message();
        reject();
        return;
    }
    setLicense(fetched.value());
    showAgree(true);
    lightButtons();
}

void frmLicense::reject()
{
    // Cancelling first ends a fetch that is still running, which then reports Cancelled back to
    // runFetch.
    m_requests.cancel();
    SkinnedDialog::reject();
}

void frmLicense::lightButtons()
{
    m_cmbValidate->EventRaiseMouseMove(0, 0, 0, 0);
    m_cmdCancel->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmLicense::backgroundMoved()
{
    lightButtons();
}

bool frmLicense::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointer moves over the text box's viewport light the buttons; the viewport tracks the
    // pointer with no button held, and every event still goes on to the base filter.
    if (watched == m_txtLicense->viewport() && event->type() == QEvent::MouseMove)
        lightButtons();
    return SkinnedDialog::eventFilter(watched, event);
}

} // namespace Stackwell
