#pragma once

#include "Shell.h"

namespace platform {

// The shell of the running desktop: QProcess for programs, QDesktopServices for addresses,
// files and help pages.
class DesktopShell final : public Shell {
public:
    explicit DesktopShell(QString programFolder);

    QString programFolder() const override { return m_programFolder; }
    bool startDetached(const QString &program, const QStringList &arguments, QString *error = nullptr) override;
    bool openWebAddress(const QUrl &address) override;
    bool openFile(const QString &path) override;
    HelpOutcome openHelpPage(const QString &fileName) override;

private:
    QString m_programFolder;
};

} // namespace platform
