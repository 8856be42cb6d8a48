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

namespace {

// Long enough to tell files apart; a file name from a collection may be of any length.
constexpr qsizetype kShownNameLength = 80;

// A file name as the collection gives it, made safe to show on one line: control characters
// (a name may hold a line break or a terminal's escape) become a replacement mark.
QString shownFileName(const QString &name)
{
    QString shown = name.left(kShownNameLength);
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar::ReplacementCharacter;
    }
    if (name.size() > kShownNameLength)
        shown += QChar(0x2026);
    return shown.isEmpty() ? QStringLiteral("(no name)") : shown;
}

} // namespace

QString LibraryStartup::installOutcome(const QString &collectionName, const CollectionInstallResult &result)
{
    QString text = collectionName + QStringLiteral(": ") + result.summary();
    for (const CollectionEntryReport &entry : result.entries) {
        if (entry.outcome == CollectionEntryOutcome::Skipped || entry.outcome == CollectionEntryOutcome::Failed)
            text += u'\n' + shownFileName(entry.fileName) + QStringLiteral(": ") + entry.reason;
    }
    return text;
}

LibraryStartup::Outcome LibraryStartup::run(const QString &commandLine, frmLibrary &window)
{
    const LibraryCommand command = parseLibraryCommandLine(commandLine);
    // Installs and downloads enter forms in the library file: a missing one comes back from its
    // backup, and a first start makes an empty one.
    restoreLibraryFile(LibraryFile::pathFor(m_services.settings));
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
        window.LoadLocal();
        window.offerUpdatesWhenShown();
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
    const CollectionInstallResult result
        = steps.InstallCollection(head.Name, flags.publisher(), flags.version(), head.Description, command.path);

    // What was installed and what was not: on standard error for a silent install, which ends
    // with a failure status unless everything is in place.
    const QString outcome = installOutcome(head.Name, result);
    if (command.silent)
        std::fprintf(stderr, "Stackwell: %s\n", outcome.toLocal8Bit().constData());
    else
        m_services.prompts.showMessage(&window, outcome, title);
    return result.complete();
}

} // namespace Stackwell
