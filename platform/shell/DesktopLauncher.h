#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// A desktop launcher (the freedesktop stand-in for a shell shortcut): a program with its
// arguments, shown under a name.
struct DesktopLauncher {
    QString name; // what the desktop shows; the file is named after it too
    QString program; // a path, or a name found on PATH
    QStringList arguments;
    QString workingFolder; // empty: the desktop's choice
    QString icon; // a picture's path or an icon theme name; empty: none
};

// The Desktop Entry text of the launcher (Type=Application), or the reason there is none: a value
// holds a control character that no entry can carry, or the name or the program is missing. Every
// value is escaped as its key's type asks; Exec quotes each argument that needs it, so the desktop
// hands the program exactly these arguments and never reads a field code out of them.
Result<Outcome, QByteArray> desktopEntryText(const DesktopLauncher &launcher);

// The launcher's file name: the name with what a file name cannot hold, or would hide it,
// replaced by "_", cut to fit, and ".desktop" added. Empty for a name with nothing left in it.
QString desktopFileName(const QString &name);

// Writes the launcher into the folder, or replaces the one there of the same name, in one step:
// whoever reads the file sees the old launcher or the new one, never a mixture. The folder must
// exist. The value is the path of the file written, or, when the write itself failed, of the one
// that could not be.
Result<Outcome, QString> writeDesktopLauncher(const QString &folder, const DesktopLauncher &launcher);

} // namespace platform
