#pragma once

#include "LibraryPrompts.h"
#include "ModalDialog.h"

class Settings;
namespace platform {
class Shell;
}

namespace Stackwell {

// The library's prompts with the real windows: its question box frmMsgbox, message boxes and the
// notices frmNetworking and frmFirewall, each shown modally and placed as the library places it.
class DialogLibraryPrompts : public LibraryPrompts {
public:
    DialogLibraryPrompts(const Settings &settings, platform::Shell &shell);

    // Tests answer the real dialogs through the hook instead of a user.
    void setDialogHook(DialogHook hook) { m_hook = std::move(hook); }

    bool ask(QWidget *owner, const QString &question) override;
    void showMessage(QWidget *owner, const QString &text, const QString &title) override;
    void showNetworking(QWidget *owner) override;
    void showFirewall(QWidget *owner) override;
    void showUpdateDownload(const UpdateDownload &download) override;

private:
    const Settings &m_settings;
    platform::Shell &m_shell;
    DialogHook m_hook;
};

} // namespace Stackwell
