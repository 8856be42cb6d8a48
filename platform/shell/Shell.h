#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

class QUrl;

namespace platform {

// How opening a help page ended.
enum class HelpOutcome {
    Opened,
    Missing, // no such page beside the program
    Failed, // the desktop could not open it
};

// What the programs ask of the desktop: start another program, open a web address or a file,
// open their help. The one real implementation is DesktopShell; tests hand in a fake.
class Shell {
public:
    virtual ~Shell() = default;

    // The folder the program lies in, with the programs and help pages shipped beside it.
    virtual QString programFolder() const = 0;

    // Starts the program with the arguments as a process of its own that outlives ours. Never
    // through a shell: each argument arrives as it is. Fails, saying why, when it did not start.
    virtual Result<> startDetached(const QString &program, const QStringList &arguments) = 0;

    // Opens a web address in the user's browser. Only http and https addresses with a host are
    // opened; false for any other, and when the desktop could not open it.
    virtual bool openWebAddress(const QUrl &address) = 0;

    // Opens a local file with the desktop's application for its type; false when there is no
    // such file or the desktop could not open it.
    virtual bool openFile(const QString &path) = 0;

    // Opens a help page from the "help" folder beside the program.
    virtual HelpOutcome openHelpPage(const QString &fileName) = 0;
};

// Whether an address is one the browser may be handed: http or https, with a host.
bool isWebAddress(const QUrl &address);

// Hands an address to the desktop's browser, "http://" put in front unless it begins with "http"
// in any letter case. Only http and https addresses are opened: false for any other, and when the
// desktop could not open it.
bool OpenURL(Shell &shell, const QString &address);

} // namespace platform
