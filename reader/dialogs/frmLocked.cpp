/*
 * Asks for a locked form's password and reports whether it matched. The typed text sits in a
 * QLineEdit that shows asterisks through AsteriskStyle. Both Enter in that field (caught by
 * eventFilter) and a click on the unlock button call unlock(), which compares the text with the
 * form's Locked value. A match sets m_unlocked and accepts. A mismatch shows a message through
 * ReaderPrompts and puts focus back in the field. Host decides whether a title line is shown and
 * whether the close picture changes its picture when pressed; the caller reads unlocked() and
 * cancelled() after the dialog closes.
 */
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

// The dialog's design, in twips.
namespace Layout {
constexpr double Width = 6000;
constexpr double Height = 3450;
constexpr platform::TwipsRect Image1{240, 570, 720, 720};
constexpr platform::TwipsRect Label1{1140, 510, 4620, 540};
constexpr double formNamesTop = 1140;
constexpr platform::TwipsRect txtPassword{1140, 1890, 4620, 330};
constexpr platform::TwipsRect cmbUnlock{4260, 2910, 1500, 360};
} // namespace Layout

// Typed characters show as asterisks whatever the platform's password character is.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // The hint's value is the character code, so returning u'*' makes every typed character
        // draw as an asterisk.
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

frmLocked::frmLocked(const LoadedForm &form, ReaderPrompts &prompts, QWidget *owner, Host host)
    : SkinnedDialog(owner, Layout::Width, Layout::Height), m_form(form), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmLocked"));
    setWindowTitle(QStringLiteral("Form Locked - Corvane"));

    // Only the reader program gets a title line.
    if (host == Host::Reader)
        addTitleLine(QStringLiteral("Form Locked - Corvane"));
    EventLabel *btnClose = addClosePicture();
    if (host == Host::Control) {
        // Only for button value 1 does the close picture switch to its pressed picture
        // Skin::closePicture(true); other buttons leave it unchanged.
        connect(btnClose, &EventLabel::MouseDown, this, [btnClose](short button) {
            if (button == 1)
                btnClose->setPixmap(Skin::closePicture(true));
        });
    }
    // Only this click sets m_cancelled; Escape or any other close leaves it false.
    connect(btnClose, &EventLabel::Click, this, [this] { m_cancelled = true; });

    addPicture(QStringLiteral("Image1"), Skin::lockPicture(), Layout::Image1);

    auto *label1 = new QLabel(
        QStringLiteral("This form has been locked, please enter the password to continue to the form:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    place(label1, Layout::Label1);

    // Load: the form's names.
    addFormNames(form, QStringLiteral("lblFormName"), Layout::formNamesTop);

    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    // QWidget::setStyle does not take ownership of the style, so parenting it to the field deletes
    // it along with the field.
    auto *asterisks = new AsteriskStyle;
    asterisks->setParent(m_txtPassword);
    m_txtPassword->setStyle(asterisks);
    place(m_txtPassword, Layout::txtPassword);
    // The filter lets Enter in the field run unlock() and lets focus re-light the unlock button.
    m_txtPassword->installEventFilter(this);

    m_cmbUnlock = new Glintel::GlintCtl(this);
    m_cmbUnlock->setObjectName(QStringLiteral("cmbUnlock"));
    place(m_cmbUnlock, Layout::cmbUnlock);
    connect(m_cmbUnlock, &Glintel::GlintCtl::Click, this, &frmLocked::unlock);

    auto *lblUnlock = new EventLabel(QStringLiteral("&Unlock"), this);
    lblUnlock->setObjectName(QStringLiteral("lblUnlock"));
    layCaptionOnButton(lblUnlock, m_cmbUnlock);

    // Load: the unlock button lit as the default choice.
    m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
    // Typing can start at once without clicking into the field.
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
            // Each time the field gains focus, the same zero mouse move as at load is raised on
            // the unlock button.
            m_cmbUnlock->EventRaiseMouseMove(0, 0, 0, 0);
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Repeats of a held Enter (the one that closed "Invalid Password." included) do
                // not try the same text again.
                if (!key->isAutoRepeat())
                    unlock();
                // Enter is consumed whether or not it auto-repeated, so it never reaches the
                // dialog's own key handling.
                return true;
            }
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void frmLocked::unlock()
{
    // Plain QString equality, so case and spacing must match exactly.
    if (m_txtPassword->text() == m_form.Locked) {
        m_unlocked = true;
        accept();
        return;
    }
    // The message runs its own event loop, during which this dialog could be destroyed; the
    // QPointer is null then, and the focus call is skipped.
    const QPointer<frmLocked> self(this);
    m_prompts.showMessage(this, QString::fromLatin1(InvalidPasswordText), MessageIcon::Critical);
    if (self)
        m_txtPassword->setFocus();
}
