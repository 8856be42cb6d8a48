#pragma once

#include <QString>

namespace Stackwell {

// What the library program's command line asks for. The whole argument text is one string:
// empty, the word "Online", the path of a collection file (".kpx" in any case), or that path
// after the silent-install switch "/S{accept;e-mail;password} ".
struct LibraryCommand {
    enum class Kind {
        Local, // show the local library
        Online, // show the online catalogue
        Install, // install the collection file at path, then show the local library
    };
    Kind kind = Kind::Local;
    bool silent = false; // the program ends after the install attempt
    // A silent switch without its closing "} ": nothing can be read from it, so nothing is
    // installed. Its text may hold a password, so it is never shown as a path.
    bool incompleteSwitch = false;
    // A silent switch with "} " more than once: the first ends the fields, so a field that holds
    // one (a password) would be cut and its tail taken for the path. Nothing is read from it.
    bool ambiguousSwitch = false;
    QString path; // the collection file
    QString acceptField; // "1" skips the publisher's licence
    QString email;
    // Never logged, shown or stored: it goes only to the sign-on.
    QString password;
};

// Reads the command line. Only "/S{" (the S in any case) starts the silent switch, so a Linux
// path that begins with "/s" is an ordinary collection path.
LibraryCommand parseLibraryCommandLine(const QString &text);

} // namespace Stackwell
