#include "DesktopShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace platform {

DesktopShell::DesktopShell(QString programFolder, std::chrono::milliseconds openerWait)
    : m_programFolder(std::move(programFolder)), m_openerWait(openerWait)
{
}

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
    if (!file.isFile())
        return false;
    // The opener itself, not the desktop services, which start it and never hear how it ended:
    // its exit status tells whether an application took the file.
    auto *opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({file.absoluteFilePath()});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(-1)) {
        delete opener;
        return false;
    }
    // The windows stay usable meanwhile; the wait is short and bounded.
    QEventLoop loop;
    QObject::connect(opener, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(m_openerWait, &loop, &QEventLoop::quit);
    if (opener->state() != QProcess::NotRunning)
        loop.exec();
    if (opener->state() != QProcess::NotRunning) {
        // The application runs in the opener's place and has the file: left to end by itself.
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return true;
    }
    const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    delete opener;
    return opened;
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
