#pragma once

#include "LibraryServices.h"

#include <QString>

struct CollectionInstallResult;

namespace Stackwell {

class frmLibrary;
struct LibraryCommand;

// The library's start-up from its command line: the online catalogue, a collection install
// (asked, licensed and signed on as the collection needs; a silent one ends the program
// afterwards), or the local library, with the update offers once the window is on screen.
class LibraryStartup {
public:
    enum class Outcome {
        Ended, // a silent install ended the program: with status 0 when everything was installed
        WindowReady, // the window shows a library and is ready to be shown
    };

    static constexpr auto IncompleteSwitchText
        = "The silent install switch is not complete. Write it as /S{accept;e-mail;password} followed by a blank "
          "and the collection file.";

    explicit LibraryStartup(const LibraryServices &services) : m_services(services) { }

    // What an install tells the user at its end: the collection's name and the counts, then one
    // line for each file that was skipped or failed, with the reason.
    static QString installOutcome(const QString &collectionName, const CollectionInstallResult &result);

    Outcome run(const QString &commandLine, frmLibrary &window);

private:
    // True when the collection was installed whole.
    bool installCollection(const LibraryCommand &command, frmLibrary &window);

    LibraryServices m_services;
};

} // namespace Stackwell
