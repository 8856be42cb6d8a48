/*
 * Shows each prompt as a modal dialog on the stack, centres it with the skin, and reads the answer
 * from the dialog once its loop ends. Every dialog goes through runModal, so a hook set for tests
 * sees each one.
 */
#include "DialogPrompts.h"

#include "LoadedForm.h"
#include "ModalDialog.h"
#include "Skin.h"
#include "frmDigital.h"
#include "frmLocked.h"
#include "frmMsgbox.h"

DialogPrompts::DialogPrompts(Settings &settings, ProgramVersion version) : m_settings(settings), m_version(version) { }

int DialogPrompts::runModal(QDialog &dialog)
{
    return ::runModal(dialog, m_hook);
}

void DialogPrompts::showMessage(QWidget *owner, const QString &text, MessageIcon icon, bool centreOnScreen)
{
    frmMsgbox box(owner);
    if (icon == MessageIcon::Critical)
        box.showCriticalIcon();
    box.setMessage(text);
    // A null owner centres the box on the screen.
    Skin::centre(&box, centreOnScreen ? nullptr : owner);
    runModal(box);
}

bool DialogPrompts::askTrust(const LoadedForm &form)
{
    frmDigital dialog(form, m_settings);
    if (form.FormSigned)
        dialog.applySignedLook();
    Skin::centre(&dialog, nullptr);
    runModal(dialog);
    // Shown only after the trust dialog has closed; the answer still comes from runChosen, so a
    // trust that was not saved does not change it.
    if (!dialog.trustNotSaved().isEmpty())
        showMessage(nullptr, QString::fromLatin1(frmDigital::TrustNotSavedText) + u'\n' + dialog.trustNotSaved(),
                    MessageIcon::Critical, true);
    return dialog.runChosen();
}

bool DialogPrompts::askPassword(QWidget *owner, const LoadedForm &form)
{
    frmLocked dialog(form, *this, owner);
    Skin::centre(&dialog, owner);
    runModal(dialog);
    return dialog.unlocked();
}

PasswordAnswer DialogPrompts::askControlPassword(QWidget *owner, const LoadedForm &form)
{
    frmLocked dialog(form, *this, owner, frmLocked::Host::Control);
    Skin::centre(&dialog, owner);
    runModal(dialog);
    // An unlock comes first; otherwise the dialog's cancelled flag tells the close picture apart
    // from other ways of closing.
    if (dialog.unlocked())
        return PasswordAnswer::Unlocked;
    return dialog.cancelled() ? PasswordAnswer::Cancelled : PasswordAnswer::Closed;
}

void DialogPrompts::showAbout(QWidget *owner)
{
    frmAbout about(owner, m_version);
    Skin::centre(&about, owner);
    runModal(about);
}
