/*
 * Parses the program's single argument string into a LibraryCommand. The kind is settled first,
 * and only a ".kpx" argument that begins with "/S{" is read as a silent switch.
 */
#include "LibraryCommandLine.h"

#include "Text.h"

#include <QStringList>

namespace Stackwell {

LibraryCommand parseLibraryCommandLine(const QString &text)
{
    LibraryCommand command;
    if (text == QLatin1String("Online")) {
        command.kind = LibraryCommand::Kind::Online;
        return command;
    }
    if (!text.endsWith(QLatin1String(".kpx"), Qt::CaseInsensitive))
        return command;

    command.kind = LibraryCommand::Kind::Install;
    if (!text.startsWith(QLatin1String("/S{"), Qt::CaseInsensitive)) {
        command.path = text;
        return command;
    }

    command.silent = true;
    const QLatin1String closing("} ");
    const qsizetype close = text.indexOf(closing);
    if (close < 0) {
        command.incompleteSwitch = true;
        return command;
    }
    // The search restarts just past the first "} ", so any second one marks the switch as
    // ambiguous.
    if (text.indexOf(closing, close + 2) >= 0) {
        command.ambiguousSwitch = true;
        return command;
    }
    // The switch with its braces, then the fields between them, read by position.
    const QString switchText = trimSpaces(text.left(close + 1));
    // Example: "/S{1;e;pw} f.kpx" has "} " at 9; left(10) is "/S{1;e;pw}", and mid(3, 6) is
    // "1;e;pw". Missing fields come back empty from value(), and the path is "f.kpx".
    const QStringList fields = switchText.mid(3, switchText.size() - 4).split(u';');
    command.acceptField = fields.value(0);
    command.email = fields.value(1);
    command.password = fields.value(2);
    command.path = trimSpaces(text.mid(close + 2));
    return command;
}

} // namespace Stackwell
