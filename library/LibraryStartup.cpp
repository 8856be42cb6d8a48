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
    // Installs and downloads enter forms in the library file: a missing one comes back from its
    // backup, and a first start makes an empty one.
    restoreLibraryFile(LibraryFile::pathFor(m_services.settings));
    if (command.kind == LibraryCommand::Kind::Online) {
        window.loadOnlineWhenShown();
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

void LibraryStartup::toStandardError(const QString &text)
{
    // The text may carry what came from outside: a file name within a reason, a server's words
    // after a failed sign-on. Every line is shown as one safe line, whole.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = shownText(line, line.size());
    std::fprintf(stderr, "Stackwell: %s\n", lines.join(u'\n').toLocal8Bit().constData());
}

void LibraryStartup::tell(const LibraryCommand &command, frmLibrary &window, const QString &text)
{
    if (command.silent)
        m_report(text);
    else
        m_services.prompts.showMessage(&window, text, QString::fromLatin1(kLibraryTitle));
}

bool LibraryStartup::installCollection(const LibraryCommand &command, frmLibrary &window)
{
    // The switch's text may hold a password, so it is not shown as a path.
    if (command.incompleteSwitch || command.ambiguousSwitch) {
        tell(command, window,
             QString::fromLatin1(command.incompleteSwitch ? IncompleteSwitchText : AmbiguousSwitchText));
        return false;
    }

    CollectionSteps &steps = m_services.collections;
    const CollectionRead read = steps.ReadCollectionFile(command.path);
    if (!read) {
        tell(command, window, read.message());
        return false;
    }
    const CollectionHead &head = read.value();
    if (isBlank(head.Flags) || isBlank(head.Name)) {
        // Asked in a window, the user sees that nothing happened; a silent install says why.
        if (command.silent)
            m_report(QString::fromLatin1(BlankHeadText));
        return false;
    }

    if (!command.silent
        && !m_services.prompts.ask(
            &window, QStringLiteral("Do you want to install %1 forms to your local library?").arg(head.Name)))
        return false;

    // A silent install shows no window that waits for the user: what it would have to ask ends it.
    const CollectionFlags flags = CollectionFlags::parse(head.Flags);
    if (!isBlank(head.License) && command.acceptField != QLatin1String("1")) {
        if (command.silent) {
            m_report(QString::fromLatin1(SilentLicenseText));
            return false;
        }
        if (!steps.acceptLicense(head.License))
            return false;
    }

    if (flags.accountRequired()) {
        const QString email = trimSpaces(command.email);
        const QString password = trimSpaces(command.password);
        if (command.silent && (email.isEmpty() || password.isEmpty())) {
            m_report(QString::fromLatin1(SilentAccountText));
            return false;
        }
        const platform::Result<> signedOn = steps.signOn(window, head.Name, email, password);
        if (!signedOn) {
            if (command.silent)
                m_report(signedOn.message());
            return false;
        }
    }
    const CollectionInstallResult result
        = steps.InstallCollection(head.Name, flags.publisher(), flags.version(), head.Description, command.path);

    // What was installed and what was not: on standard error for a silent install, which ends
    // with a failure status unless everything is in place.
    QString outcome = installOutcome(head.Name, result);
    if (!head.notice.isEmpty())
        outcome += u'\n' + head.notice;
    tell(command, window, outcome);
    return result.complete();
}

} // namespace Stackwell
