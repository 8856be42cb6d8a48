#include "PenwickLibrary.h"

#include "DesktopShell.h"
#include "FileRegistry.h"
#include "OfficeControl.h"
#include "PenwickControls.h"
#include "PenwickDialogs.h"
#include "PenwickModule.h"
#include "PenwickServices.h"
#include "Settings.h"
#include "UserContactsSource.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QMessageBox>

// The library's composition root: the user hive, the contacts, the shell (for the browser) and
// the clock, made once and handed to every control by reference.
class PenwickLibrary::Root {
public:
    Root()
        : m_settings(m_registry), m_contacts(m_settings), m_shell(QCoreApplication::applicationDirPath()),
          m_dialogs({m_settings, m_contacts, m_module, m_shell, &showMessage, [] { return QDate::currentDate(); },
                     QLocale()}),
          m_services{m_settings, m_module, m_dialogs}
    {
    }

    const PenwickServices &services() const { return m_services; }

private:
    static void showMessage(QWidget *owner, const QString &text)
    {
        QMessageBox::warning(owner, QStringLiteral("Penwick"), text);
    }

    platform::FileRegistry m_registry;
    Settings m_settings;
    UserContactsSource m_contacts;
    platform::DesktopShell m_shell;
    PenwickModule m_module;
    PenwickDialogs m_dialogs;
    PenwickServices m_services;
};

PenwickLibrary::PenwickLibrary() = default;

PenwickLibrary::~PenwickLibrary() = default;

QWidget *PenwickLibrary::createControl(const QString &progId, QWidget *parent)
{
    if (!m_root)
        m_root = std::make_unique<Root>();
    return createOfficeControl(progId, m_root->services(), parent);
}
