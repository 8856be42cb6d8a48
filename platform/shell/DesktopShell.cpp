#include "DesktopShell.h"

#include "ProcessWait.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

DesktopShell::DesktopShell(QString programFolder, std::chrono::milliseconds openerWait)
    : m_programFolder(std::move(programFolder)), m_openerWait(openerWait)
{
}

Result<> DesktopShell::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return Result<>::success();
    return Result<>::failure(QStringLiteral("\"%1\" could not be started: %2").arg(program, process.errorString()));
}

bool DesktopShell::openWebAddress(const QUrl &address)
{
    return isWebAddress(address) && QDesktopServices::openUrl(address);
}

bool DesktopShell::openFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    // The opener itself, not the desktop services, which start it and never hear how it ended:
    // its exit status tells whether an application took the file. One still running at the end
    // of the wait runs the application in its place, which then has the file: it is left to end
    // by itself.
    const ProcessOutcome outcome = startAndWait({.program = QStringLiteral("xdg-open"),
                                                 .arguments = {file.absoluteFilePath()},
                                                 .atTimeOut = ProcessCommand::AtTimeOut::LeaveRunning},
                                                m_openerWait);
    switch (outcome.status) {
    case ProcessOutcome::NotStarted:
        return false;
    case ProcessOutcome::TimedOut:
        return true;
    case ProcessOutcome::Finished:
        break;
    }
    return outcome.exitCode == 0;
}

HelpOutcome DesktopShell::openHelpPage(const QString &fileName)
{
    // Only a page of the help folder itself: a name with a folder in it is no page of ours.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName == u"." || fileName == u"..")
        return HelpOutcome::Missing;
    const QString page = QDir(m_programFolder).filePath(QStringLiteral("help/") + fileName);
    if (!QFileInfo(page).isFile())
        return HelpOutcome::Missing;
    return openFile(page) ? HelpOutcome::Opened : HelpOutcome::Failed;
}

} // namespace platform
