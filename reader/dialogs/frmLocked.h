#pragma once

#include "SkinnedDialog.h"

class EventLabel;
class QLineEdit;
class ReaderPrompts;
struct LoadedForm;
namespace Glintel {
class GlintCtl;
}

// The password question of a locked form. The typed text must equal the form's Locked text
// exactly; a wrong one shows "Invalid Password." and leaves the text and the dialog as they are.
// The right one sets unlocked() and closes the dialog. The close picture, Escape or any other
// close leave unlocked() false. The password is never logged or shown.
class frmLocked : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLocked)

public:
    // The reader program shows a title line; the reader control shows none, and its close
    // picture also lights when pressed.
    enum class Host { Reader, Control };

    static constexpr auto InvalidPasswordText = "Invalid Password.";

    frmLocked(const LoadedForm &form, ReaderPrompts &prompts, QWidget *owner = nullptr, Host host = Host::Reader);

    bool unlocked() const { return m_unlocked; }
    // True when the close picture was clicked (the reader control's cancel).
    bool cancelled() const { return m_cancelled; }

protected:
    void backgroundMoved() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unlock();

    const LoadedForm &m_form;
    ReaderPrompts &m_prompts;
    bool m_unlocked = false;
    bool m_cancelled = false;

    QLineEdit *m_txtPassword;
    Glintel::GlintCtl *m_cmbUnlock;
};
