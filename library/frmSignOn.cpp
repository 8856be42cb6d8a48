/*
 * Asks for an e-mail and password and signs on through the injected seams while the window stays
 * responsive. cmbValidate_Click rejects blanks, swaps the inputs for a turning status picture and
 * a Cancel button, and hands the attempt, the connection notice and pause to SignOnAttempts::run.
 * pause shows the next picture frame and waits in a local event loop. Cancel or Escape during the
 * run only sets a flag, cancels m_requests and ends the wait, and the window closes once the run
 * returns. A success stores the user and accepts; a failure restores the inputs and says why.
 */
#include "frmSignOn.h"

#include "BusyPointer.h"
#include "DialogButton.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "SignOnAttempts.h"
#include "Skin.h"
#include "Text.h"
#include "frmFirewall.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace Stackwell {

namespace {

// The dialog's design, in twips.
namespace Layout {
constexpr double Width = 5295;
constexpr double Height = 3285;
constexpr platform::TwipsRect lblSignOnInfo{240, 480, 4815, 780};
constexpr platform::TwipsRect lblEmail{240, 1380, 1020, 255};
constexpr platform::TwipsRect txtEmail{1320, 1335, 3735, 315};
constexpr platform::TwipsRect lblPass{240, 1800, 1020, 255};
constexpr platform::TwipsRect txtPassword{1320, 1755, 3735, 315};
constexpr platform::TwipsRect picStatus{240, 1320, 4815, 780};
constexpr platform::TwipsRect imgRotate{120, 150, 480, 480};
constexpr platform::TwipsRect lblInfo{780, 270, 3900, 255};
constexpr platform::TwipsRect lblBuyKey{240, 2400, 3360, 240};
constexpr platform::TwipsRect lblForgotPass{240, 2760, 3360, 240};
constexpr platform::TwipsRect cmbValidate{3765, 2550, 1290, 345};
} // namespace Layout

// The status picture's four frames: a ring with a bright quarter that turns a quarter a frame.
std::array<QPixmap, 4> rotatingFrames()
{
    // The frames are drawn once, in the constructor's initialiser list, and pause picks one by
    // index 0 to 3.
    std::array<QPixmap, 4> frames;
    for (int i = 0; i < 4; ++i) {
        QPixmap frame(32, 32);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Skin::bodyColour().darker(130), 4));
        painter.drawEllipse(QRectF(4, 4, 24, 24));
        painter.setPen(QPen(Skin::bandColour(), 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
        // negative span draws clockwise: frame 0 lights twelve to three, frame 1 three to six,
        // frame 2 six to nine, and frame 3 nine to twelve.
        painter.drawArc(QRectF(4, 4, 24, 24), (90 - 90 * i) * 16, -90 * 16);
        frames[size_t(i)] = frame;
    }
    return frames;
}

} // namespace

frmSignOn::frmSignOn(QWidget *owner, platform::Shell &shell, std::optional<ServerAddress> server, Seams seams)
    : SkinnedDialog(owner, Layout::Width, Layout::Height), m_shell(shell), m_server(std::move(server)),
      m_seams(std::move(seams)), m_imgRotating(rotatingFrames())
{
    setObjectName(QStringLiteral("frmSignOn"));
    setWindowTitle(QStringLiteral("Sign On"));
    addTitleLine(QStringLiteral("Account Sign In - Stackwell"));
    addClosePicture();

    m_lblSignOnInfo = new QLabel(QString::fromLatin1(DesignInfo), this);
    m_lblSignOnInfo->setObjectName(QStringLiteral("lblSignOnInfo"));
    m_lblSignOnInfo->setTextFormat(Qt::PlainText);
    m_lblSignOnInfo->setWordWrap(true);
    m_lblSignOnInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The pointer over the text counts as over the background.
    m_lblSignOnInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(m_lblSignOnInfo, Layout::lblSignOnInfo);

    m_lblEmail = new QLabel(QStringLiteral("E-Mail:"), this);
    m_lblEmail->setObjectName(QStringLiteral("lblEmail"));
    place(m_lblEmail, Layout::lblEmail);
    m_txtEmail = new QLineEdit(this);
    m_txtEmail->setObjectName(QStringLiteral("txtEmail"));
    place(m_txtEmail, Layout::txtEmail);

    m_lblPass = new QLabel(QStringLiteral("Password:"), this);
    m_lblPass->setObjectName(QStringLiteral("lblPass"));
    place(m_lblPass, Layout::lblPass);
    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    place(m_txtPassword, Layout::txtPassword);

    m_picStatus = new QWidget(this);
    m_picStatus->setObjectName(QStringLiteral("picStatus"));
    place(m_picStatus, Layout::picStatus);
    m_imgRotate = new QLabel(m_picStatus);
    m_imgRotate->setObjectName(QStringLiteral("imgRotate"));
    m_imgRotate->setScaledContents(true);
    // The picture and its text are placed relative to picStatus, whose rect covers the input
    // fields it replaces while signing on.
    m_imgRotate->setGeometry(platform::twipsToPixels(Layout::imgRotate, this));
    m_imgRotate->setPixmap(m_imgRotating[0]);
    auto *lblInfo = new QLabel(QStringLiteral("Logging in.. Please wait..."), m_picStatus);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(platform::twipsToPixels(Layout::lblInfo, this));
    m_picStatus->hide();

    EventLabel *buyKey
        = addLinkLabel(this, QStringLiteral("lblBuyKey"), QStringLiteral("Click here to create a new user..."));
    place(buyKey, Layout::lblBuyKey);
    EventLabel *forgot = addLinkLabel(this, QStringLiteral("lblForgotPass"), QStringLiteral("Forget your password?"));
    place(forgot, Layout::lblForgotPass);
    // Without a forms server there is no page to open.
    buyKey->setVisible(m_server.has_value());
    forgot->setVisible(m_server.has_value());
    // m_server is dereferenced only on a click, and both links are hidden when it is empty.
    connect(buyKey, &EventLabel::Click, this, [this] { openServerPage(m_shell, m_server->createAccountPage()); });
    connect(forgot, &EventLabel::Click, this, [this] { openServerPage(m_shell, m_server->forgotPasswordPage()); });

    m_cmbValidate = addDialogButton(this, QStringLiteral("cmbValidate"), QStringLiteral("lblValidate"),
                                    QStringLiteral("Sign In"), Layout::cmbValidate);
    connect(m_cmbValidate, &Glintel::GlintCtl::Click, this, &frmSignOn::cmbValidate_Click);
    connect(m_txtEmail, &QLineEdit::returnPressed, this, &frmSignOn::cmbValidate_Click);
    connect(m_txtPassword, &QLineEdit::returnPressed, this, &frmSignOn::cmbValidate_Click);
    // In Sign In's place while signing on.
    m_cmdCancel = addDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("lblCancel"),
                                  QStringLiteral("Cancel"), Layout::cmbValidate);
    connect(m_cmdCancel, &Glintel::GlintCtl::Click, this, &frmSignOn::reject);
    m_cmdCancel->hide();
    findChild<QWidget *>(QStringLiteral("lblCancel"))->hide();

    // Load: the button lit.
    lightButton();
}

frmSignOn::~frmSignOn() = default;

// The collection name is inserted as given, with no check for blank.
QString frmSignOn::collectionInfo(const QString &collectionName)
{
    return QStringLiteral("Please sign in with your account to install the %1 collection.  If you don't have an "
                          "account or have forgotten your password see links below.")
        .arg(collectionName);
}

QString frmSignOn::failureText(SignOnOutcome last)
{
    // Both outcomes in which the server gave no answer get the firewall notice's text; every other
    // outcome gets InvalidText.
    const bool unanswered = last == SignOnOutcome::ConnectFailed || last == SignOnOutcome::NotAnswered;
    return QString::fromLatin1(unanswered ? frmFirewall::SignOnInfo : InvalidText);
}

void frmSignOn::setSignOnInfo(const QString &text)
{
    m_lblSignOnInfo->setText(text);
}

void frmSignOn::fill(const QString &email, const QString &password)
{
    m_txtEmail->setText(email);
    m_txtPassword->setText(password);
}

void frmSignOn::lightButton()
{
    m_cmbValidate->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmSignOn::backgroundMoved()
{
    SkinnedDialog::backgroundMoved();
    lightButton();
}

// Sign In is hidden here but never shown again here; cmbValidate_Click brings it back only after a
// failure, since success and cancel close the window.
void frmSignOn::showStatus(bool signingOn)
{
    m_picStatus->setVisible(signingOn);
    for (QWidget *widget : {static_cast<QWidget *>(m_txtEmail), static_cast<QWidget *>(m_txtPassword),
                            static_cast<QWidget *>(m_lblEmail), static_cast<QWidget *>(m_lblPass)})
        widget->setVisible(!signingOn);
    if (signingOn) {
        m_cmbValidate->hide();
        findChild<QWidget *>(QStringLiteral("lblValidate"))->hide();
    }
    m_cmdCancel->setVisible(signingOn);
    findChild<QWidget *>(QStringLiteral("lblCancel"))->setVisible(signingOn);
}

bool frmSignOn::pause(int frame)
{
    m_frame = frame;
    // frame must be 0 to 3, the size of the frame array; repaint paints the new frame at once,
    // before the wait begins.
    m_imgRotate->setPixmap(m_imgRotating[size_t(frame)]);
    repaint();
    if (m_cancelRequested)
        return false;
    // A local loop rather than a sleep: the window stays painted and the close picture works.
    QEventLoop loop;
    m_pauseLoop = &loop;
    // m_pauseLoop lets reject end the wait early; the timer's context is the loop, so the timer is
    // dropped if the loop goes first.
    QTimer::singleShot(m_pause, &loop, &QEventLoop::quit);
    loop.exec();
    m_pauseLoop = nullptr;
    return !m_cancelRequested;
}

void frmSignOn::reject()
{
    // While a sign-on runs, closing only records the request, cancels the web requests and ends
    // any pause; the window stays open until the run returns and cmbValidate_Click closes it.
    if (m_busy) {
        m_cancelRequested = true;
        m_requests.cancel();
        if (m_pauseLoop)
            m_pauseLoop->quit();
        return;
    }
    SkinnedDialog::reject();
}

void frmSignOn::cmbValidate_Click()
{
    // pause runs a nested event loop, so Enter or a click can arrive again in the middle of a
    // sign-on; this guard drops them.
    if (m_busy)
        return;
    // The texts go to the service as typed; only the test for blank ignores surrounding blanks.
    const QString email = m_txtEmail->text();
    const QString password = m_txtPassword->text();
    if (isBlank(email) || isBlank(password)) {
        m_seams.message(this, QString::fromLatin1(BlankText));
        return;
    }

    m_busy = true;
    // A cancel flag left from an earlier run is cleared, so it cannot stop this run at its first
    // pause.
    m_cancelRequested = false;
    m_requests.reset();
    BusyPointer hourglass;
    showStatus(true);
    repaint();

    // email and password are captured by reference and stay alive for the whole call; each attempt
    // uses the same m_requests that reject cancels.
    const SignOnAttempts::Outcome outcome
        = SignOnAttempts::run({.attempt = [&] { return m_seams.signOn(email, password, m_requests); },
                               .connectionNotice = m_seams.connectionNotice,
                               .pause = [this](int frame) { return pause(frame); }});

    // The window returns to its input state before any close, so it is never closed while still
    // showing the status picture.
    showStatus(false);
    m_busy = false;
    hourglass.done();

    if (outcome.cancelled) {
        // The base reject is called directly, since the override's cancelling has already been
        // done.
        SkinnedDialog::reject();
        return;
    }
    if (outcome.result) {
        // The stored e-mail is the text as typed, paired with the value the successful result
        // carries.
        m_user = SignedOnUser{email, outcome.result.value()};
        accept();
        return;
    }
    m_cmbValidate->show();
    findChild<QWidget *>(QStringLiteral("lblValidate"))->show();
    // A call that got no whole answer says which server and why below the window's own text.
    const QString &cause = outcome.result.message();
    // Example: an attempt that got no answer and has a cause shows the firewall notice, a line
    // break and the cause; with an empty cause, only the notice is shown.
    m_seams.message(this, failureText(outcome.result.status()) + (cause.isEmpty() ? QString() : u'\n' + cause));
}

} // namespace Stackwell
