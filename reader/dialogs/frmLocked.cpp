#include "frmLocked.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "ReaderPrompts.h"
#include "Skin.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace {

// Typed characters show as asterisks whatever the platform's password character is.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

frmLocked::frmLocked(const LoadedForm &form, ReaderPrompts &prompts, QWidget *owner, Host host)
    : SkinnedDialog(owner), m_form(form), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmLocked"));
    setWindowTitle(QStringLiteral("Form Locked - Corvane"));
    setFixedSize(400, 230);

    if (host == Host::Reader)
        addTitleLine(QStringLiteral("Form Locked - Corvane"));
    EventLabel *btnClose = addClosePicture();
    if (host == Host::Control) {
        connect(btnClose, &EventLabel::MouseDown, this, [btnClose](short button) {
            if (button == 1)
                btnClose->setPixmap(Skin::closePicture(true));
        });
    }
    connect(btnClose, &EventLabel::Click, this, [this] { m_cancelled = true; });

    auto *image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(Skin::lockPicture());
    image1->setGeometry(16, Skin::titleHeight + 14, 48, 48);

    auto *label1 = new QLabel(
        QStringLiteral("This form has been locked, please enter the password to continue to the form:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    label1->setGeometry(76, Skin::titleHeight + 10, width() - 92, 36);

    auto *lblFormName = new QLabel(QStringLiteral("No Form Loaded..."), this);
    lblFormName->setObjectName(QStringLiteral("lblFormName"));
    lblFormName->setTextFormat(Qt::PlainText);
    lblFormName->setFont(Skin::font(9, true));
    lblFormName->setGeometry(76, Skin::titleHeight + 52, width() - 92, 20);
    auto *lblPublisher = new QLabel(QStringLiteral("Publisher..."), this);
    lblPublisher->setObjectName(QStringLiteral("lblPublisher"));
    lblPublisher->setTextFormat(Qt::PlainText);
    lblPublisher->setGeometry(76, Skin::titleHeight + 74, width() - 92, 18);

    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    auto *asterisks = new AsteriskStyle;
    asterisks->setParent(m_txtPassword);
    m_txtPassword->setStyle(asterisks);
    m_txtPassword->setGeometry(76, Skin::titleHeight + 102, width() - 92, 22);
    m_txtPassword->installEventFilter(this);

    m_cmbUnlock = new Glintel::GlintCtl(this);
    m_cmbUnlock->setObjectName(QStringLiteral("cmbUnlock"));
    m_cmbUnlock->setGeometry(width() - 100 - 16, height() - 36, 100, 24);
    connect(m_cmbUnlock, &Glintel::GlintCtl::Click, this, &frmLocked::unlock);

    auto *lblUnlock = new EventLabel(QStringLiteral("&Unlock"), this);
    lblUnlock->setObjectName(QStringLiteral("lblUnlock"));
    layCaptionOnButton(lblUnlock, m_cmbUnlock);

    // Load: the unlock button lit as the default choice, the form's names.
    m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
    lblFormName->setText(form.Name);
    lblPublisher->setText(form.Publisher);
    m_txtPassword->setFocus();
}

void frmLocked::backgroundMoved()
{
    SkinnedDialog::backgroundMoved();
    m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
}

bool frmLocked::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtPassword) {
        if (event->type() == QEvent::FocusIn) {
            m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Repeats of a held Enter (the one that closed "Invalid Password." included) do
                // not try the same text again.
                if (!key->isAutoRepeat())
                    unlock();
                return true;
            }
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void frmLocked::unlock()
{
    if (m_txtPassword->text() == m_form.Locked) {
        m_unlocked = true;
        accept();
        return;
    }
    const QPointer<frmLocked> self(this);
    m_prompts.showMessage(this, QString::fromLatin1(InvalidPasswordText), MessageIcon::Critical);
    if (self)
        m_txtPassword->setFocus();
}
