#pragma once

#include "Shell.h"

#include <chrono>

namespace platform {

// The shell of the running desktop: QProcess for programs, QDesktopServices for addresses, and
// the desktop's opener (xdg-open) for files and help pages.
class DesktopShell final : public Shell {
public:
    // How long opening a file waits for the opener's answer. It answers at once when an
    // application takes the file; one still running past this runs the application in its place,
    // which then has the file.
    static constexpr std::chrono::milliseconds DefaultOpenerWait{10000};

    explicit DesktopShell(QString programFolder, std::chrono::milliseconds openerWait = DefaultOpenerWait);

    QString programFolder() const override { return m_programFolder; }
    Result<> startDetached(const QString &program, const QStringList &arguments) override;
    bool openWebAddress(const QUrl &address) override;
    bool openFile(const QString &path) override;
    HelpOutcome openHelpPage(const QString &fileName) override;

private:
    QString m_programFolder;
    std::chrono::milliseconds m_openerWait;
};

} // namespace platform
