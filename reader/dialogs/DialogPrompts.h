#pragma once

#include "ReaderPrompts.h"
#include "frmAbout.h"

#include <functional>

class QDialog;
class Settings;

// The reader's prompts with the real dialogs: frmMsgbox, frmDigital, frmLocked and frmAbout,
// each shown modally and placed as the reader places it.
class DialogPrompts : public ReaderPrompts {
public:
    explicit DialogPrompts(Settings &settings, ProgramVersion version = ProgramVersion::fromApplication());

    // Runs once each dialog is up in its modal loop, with the dialog; tests answer the real
    // dialogs through it instead of a user.
    using DialogHook = std::function<void(QDialog &dialog)>;
    void setDialogHook(DialogHook hook) { m_hook = std::move(hook); }

    void showMessage(QWidget *owner, const QString &text, MessageIcon icon = MessageIcon::Information,
                     bool centreOnScreen = false) override;
    // Centred on the screen; the signed look for a signed form. A trust the user ticked that could
    // not be recorded is told in a message after it.
    bool askTrust(const LoadedForm &form) override;
    // Owned by the owner and centred on it (on the screen while the owner is not shown yet).
    bool askPassword(QWidget *owner, const LoadedForm &form) override;
    // The control's look of the same dialog, owned and placed the same way.
    PasswordAnswer askControlPassword(QWidget *owner, const LoadedForm &form) override;
    void showAbout(QWidget *owner) override;

private:
    int runModal(QDialog &dialog);

    Settings &m_settings;
    ProgramVersion m_version;
    DialogHook m_hook;
};
