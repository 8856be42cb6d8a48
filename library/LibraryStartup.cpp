#include "LibraryStartup.h"

#include "CollectionSteps.h"
#include "Glintel.h"
#include "LibraryCommandLine.h"
#include "LibraryPrompts.h"
#include "ProgramExit.h"
#include "Text.h"
#include "frmLibrary.h"

#include <QStringList>

namespace Stackwell {

LibraryStartup::Outcome LibraryStartup::run(const QString &commandLine, frmLibrary &window)
{
    const LibraryCommand command = parseLibraryCommandLine(commandLine);
    if (command.kind == LibraryCommand::Kind::Online) {
        window.LoadOnline();
    } else {
        if (command.kind == LibraryCommand::Kind::Install)
            installCollection(command, window);
        if (command.silent) {
            m_services.exit.now(0);
            return Outcome::Ended;
        }
        window.loadLocalWithOffers(true, UpdateLookupWait::StartUp);
    }
    window.cmbAction()->EventRaiseMouseMove(0, 0, 0, 0);
    window.ClearFormDetails();
    return Outcome::WindowReady;
}

void LibraryStartup::installCollection(const LibraryCommand &command, frmLibrary &window)
{
    if (command.incompleteSwitch) {
        // The switch's text may hold a password, so it is not shown as a path.
        m_services.prompts.showMessage(&window, QString::fromLatin1(IncompleteSwitchText),
                                       QString::fromLatin1(kLibraryTitle));
        return;
    }

    CollectionSteps &steps = m_services.collections;
    const std::optional<CollectionHead> head = steps.ReadCollectionFile(command.path);
    if (!head || isBlank(head->flags) || isBlank(head->Name))
        return;

    if (!command.silent
        && !m_services.prompts.ask(
            &window, QStringLiteral("Do you want to install %1 forms to your local library?").arg(head->Name)))
        return;

    const QStringList flags = head->flags.split(u'|');
    if (!isBlank(head->License) && command.acceptField != QLatin1String("1") && !steps.acceptLicense(head->License))
        return;

    if (flags.value(4) == QLatin1String("True")) {
        steps.signOn(window, head->Name, trimSpaces(command.email), trimSpaces(command.password));
        if (!window.bSignedOn())
            return;
    }
    steps.InstallCollection(head->Name, flags.value(0), flags.value(2), head->Description, command.path);
}

} // namespace Stackwell
