#include "DialogLibraryPrompts.h"

#include "ServerAddress.h"
#include "Skin.h"
#include "frmFirewall.h"
#include "frmMsgbox.h"
#include "frmNetworking.h"

#include <QMessageBox>

namespace Stackwell {

DialogLibraryPrompts::DialogLibraryPrompts(const Settings &settings, platform::Shell &shell)
    : m_settings(settings), m_shell(shell)
{
}

bool DialogLibraryPrompts::ask(QWidget *owner, const QString &question)
{
    frmMsgbox box(owner);
    box.setMessage(question);
    Skin::centre(&box, nullptr);
    runModal(box, m_hook);
    return box.gbAnswerYes();
}

void DialogLibraryPrompts::showMessage(QWidget *owner, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    runModal(box, m_hook);
}

void DialogLibraryPrompts::showNetworking(QWidget *owner)
{
    frmNetworking notice(owner, m_shell, formsServer(m_settings));
    Skin::centre(&notice, owner);
    runModal(notice, m_hook);
}

void DialogLibraryPrompts::showFirewall(QWidget *owner)
{
    frmFirewall notice(owner, m_shell, formsServer(m_settings));
    Skin::centre(&notice, owner);
    runModal(notice, m_hook);
}

void DialogLibraryPrompts::showUpdateDownload(const UpdateDownload &)
{
    // The download window comes with its own work; until then an accepted offer downloads nothing.
}

} // namespace Stackwell
