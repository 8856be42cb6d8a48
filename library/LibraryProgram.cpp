/*
 * Builds every service once and runs the library. The members are built in their declared order,
 * and each one's constructor arguments name only members declared before it: the registry before
 * the settings, the settings and shell before the prompts, and all of them before the
 * LibraryServices that refers to them. run then decides whether the install is silent, makes the
 * window, runs the start-up and, unless that ended the program, the event loop.
 */
#include "LibraryProgram.h"

#include "LibraryCommandLine.h"
#include "LibraryStartup.h"
#include "frmLibrary.h"

#include <QApplication>
#include <QByteArrayList>
#include <QMessageBox>

namespace Stackwell {

LibraryProgram::LibraryProgram()
    : m_settings(m_registry,
                 [this](const QString &message) {
                     // A silent install waits for nobody, so it shows no message box.
                     if (m_silent)
                         LibraryStartup::toStandardError(message);
                     else
                         QMessageBox::warning(nullptr, QString::fromLatin1(kLibraryTitle), message);
                 }),
      m_shell(QCoreApplication::applicationDirPath()), m_prompts(m_settings, m_shell),
      m_collections(m_registry, m_settings, m_prompts), m_services{.registry = m_registry,
                                                                   .settings = m_settings,
                                                                   .prompts = m_prompts,
                                                                   .exit = m_exit,
                                                                   .shell = m_shell,
                                                                   .folders = m_folders,
                                                                   .collections = m_collections}
{
}

bool LibraryProgram::isSilentInstall(const QString &commandLine)
{
    return parseLibraryCommandLine(commandLine).silent;
}

QByteArray LibraryProgram::silentInstallPlatforms(const QProcessEnvironment &environment)
{
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // Wayland first where Qt itself would take it: in a Wayland session, or with no X display.
    const bool waylandSession = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    QByteArrayList platforms;
    // For example, DISPLAY and WAYLAND_DISPLAY both set in an x11 session give "xcb;offscreen".
    // The same pair in a wayland session gives "wayland;xcb;offscreen", and neither one set gives
    // "offscreen".
    if (wayland && (waylandSession || !x11))
        platforms << "wayland";
    if (x11)
        platforms << "xcb";
    platforms << "offscreen";
    return platforms.join(';');
}

int LibraryProgram::run(const QString &commandLine)
{
    // The flag is set before the window and the start-up are made, so settings messages during the
    // start-up already go to standard error.
    m_silent = isSilentInstall(commandLine);
    frmLibrary window(m_services);
    if (LibraryStartup(m_services).run(commandLine, window) == LibraryStartup::Outcome::Ended)
        return 0;
    window.show();
    return QApplication::exec();
}

} // namespace Stackwell
