/*
 * Builds the library's services in the members' declaration order. The initialiser list relies on
 * that order: settings over the registry, contacts over settings, the dialogs over those, and last
 * the PenwickServices bundle over settings, module and dialogs.
 */
#include "PenwickRoot.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

// The sender dialog's messages appear as a warning box titled Penwick over the given owner.
void showMessage(QWidget *owner, const QString &text)
{
    QMessageBox::warning(owner, QStringLiteral("Penwick"), text);
}

} // namespace

PenwickRoot::PenwickRoot()
    : m_settings(m_registry), m_contacts(m_settings), m_shell(QCoreApplication::applicationDirPath()),
      m_dialogs({.settings = m_settings,
                 .contacts = m_contacts,
                 .module = m_module,
                 .shell = m_shell,
                 .showMessage = &showMessage,
                 .calendar = m_calendar}),
      m_services{.settings = m_settings, .module = m_module, .dialogs = m_dialogs}
{
}
