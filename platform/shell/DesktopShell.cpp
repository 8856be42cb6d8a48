#include "DesktopShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

DesktopShell::DesktopShell(QString programFolder) : m_programFolder(std::move(programFolder)) { }

bool DesktopShell::startDetached(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    if (error)
        *error = QStringLiteral("\"%1\" could not be started: %2").arg(program, process.errorString());
    return false;
}

bool DesktopShell::openWebAddress(const QUrl &address)
{
    return isWebAddress(address) && QDesktopServices::openUrl(address);
}

bool DesktopShell::openFile(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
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
