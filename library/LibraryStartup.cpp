#include "LibraryStartup.h"

#include "CollectionSteps.h"
#include "Glintel.h"
#include "LibraryCommandLine.h"
#include "LibraryFile.h"
#include "LibraryPrompts.h"
#include "LibraryRestore.h"
#include "ProgramExit.h"
#include "Text.h"
#include "frmLibrary.h"

#include <cstdio>

namespace Stackwell {

QString LibraryStartup::installOutcome(const QString &collectionName, const CollectionInstallResult &result)
{
    QStringList lines{shownText(collectionName) + QStringLiteral(": ") + result.summary()};
    lines << result.problems();
    return lines.join(u'\n');
}

LibraryStartup::Outcome LibraryStartup::run(const QString &commandLine, frmLibrary &window)
{
    const LibraryCommand command = parseLibraryCommandLine(commandLine);
    if (command.kind == LibraryCommand::Kind::Online) {
        window.LoadOnline();
    } else {
        bool installed = true;
        if (command.kind == LibraryCommand::Kind::Install)
            installed = installCollection(command, window);
        if (command.silent) {
            m_services.exit.now(installed ? 0 : 1);
            return Outcome::Ended;
        }
        window.loadLocalWithOffers(true, UpdateLookupWait::StartUp);
    }
    window.cmbAction()->EventRaiseMouseMove(0, 0, 0, 0);
    window.ClearFormDetails();
    return Outcome::WindowReady;
}

bool LibraryStartup::installCollection(const LibraryCommand &command, frmLibrary &window)
{
    const QString title = QString::fromLatin1(kLibraryTitle);
    if (command.incompleteSwitch) {
        // The switch's text may hold a password, so it is not shown as a path.
        m_services.prompts.showMessage(&window, QString::fromLatin1(IncompleteSwitchText), title);
        return false;
    }

    CollectionSteps &steps = m_services.collections;
    const CollectionRead read = steps.ReadCollectionFile(command.path);
    if (!read.ok()) {
        m_services.prompts.showMessage(&window, read.message, title);
        return false;
    }
    const CollectionHead &head = read.head;
    if (isBlank(head.Flags) || isBlank(head.Name))
        return false;

    if (!command.silent
        && !m_services.prompts.ask(
            &window, QStringLiteral("Do you want to install %1 forms to your local library?").arg(head.Name)))
        return false;

    const CollectionFlags flags = CollectionFlags::parse(head.Flags);
    if (!isBlank(head.License) && command.acceptField != QLatin1String("1") && !steps.acceptLicense(head.License))
        return false;

    if (flags.accountRequired()) {
        steps.signOn(window, head.Name, trimSpaces(command.email), trimSpaces(command.password));
        if (!window.bSignedOn())
            return false;
    }
    // Forms are entered in the library file: a missing one comes back from its backup first.
    restoreLibraryFile(LibraryFile::pathFor(m_services.settings));
    const CollectionInstallResult result
        = steps.InstallCollection(head.Name, flags.publisher(), flags.version(), head.Description, command.path);

    // What was installed and what was not: on standard error for a silent install, which ends
    // with a failure status unless everything is in place.
    QString outcome = installOutcome(head.Name, result);
    if (!read.notice.isEmpty())
        outcome += u'\n' + read.notice;
    if (command.silent)
        std::fprintf(stderr, "Stackwell: %s\n", outcome.toLocal8Bit().constData());
    else
        m_services.prompts.showMessage(&window, outcome, title);
    return result.complete();
}

} // namespace Stackwell
