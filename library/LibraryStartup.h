#pragma once

#include "LibraryServices.h"

#include <QString>

#include <functional>

class CollectionInstallResult;

namespace Stackwell {

class frmLibrary;
struct LibraryCommand;

// The library's start-up from its command line: the online catalogue, a collection install
// (asked, licensed and signed on as the collection needs; a silent one ends the program
// afterwards), or the local library with the update offers. The catalogue and the offers come
// once the window is on screen.
class LibraryStartup {
public:
    enum class Outcome {
        Ended, // a silent install ended the program: with status 0 when everything was installed
        WindowReady, // the window shows a library and is ready to be shown
    };

    static constexpr auto IncompleteSwitchText
        = "The silent install switch is not complete. Write it as /S{accept;e-mail;password} followed by a blank "
          "and the collection file.";
    static constexpr auto AmbiguousSwitchText
        = "The silent install switch cannot be read: \"} \" ends its fields, and it comes more than once. Neither a "
          "field nor the collection file's path may hold it.";
    static constexpr auto BlankHeadText = "The collection's Name or Flags is blank, so there is nothing to install.";
    static constexpr auto SilentLicenseText
        = "The collection has a publisher's license. A silent install accepts it only with 1 in the switch's first "
          "field: /S{1;e-mail;password}.";
    static constexpr auto SilentAccountText
        = "The collection installs only for a signed-on account. Give its e-mail and password in the switch: "
          "/S{accept;e-mail;password}.";

    // Where a silent install says what it has to say, since it shows nothing that waits for the
    // user: standard error, each text after "Stackwell: ", its lines with every character that
    // would not show as itself escaped (see shownText).
    using SilentReport = std::function<void(const QString &text)>;
    static void toStandardError(const QString &text);

    explicit LibraryStartup(const LibraryServices &services, SilentReport report = toStandardError)
        : m_services(services), m_report(std::move(report))
    {
    }

    // What an install tells the user at its end: the collection's name and the counts, then one
    // line for each file that was skipped or failed, with the reason.
    static QString installOutcome(const QString &collectionName, const CollectionInstallResult &result);

    Outcome run(const QString &commandLine, frmLibrary &window);

private:
    // True when the collection was installed whole.
    bool installCollection(const LibraryCommand &command, frmLibrary &window);
    // A message: on standard error for a silent install, in a message box otherwise.
    void tell(const LibraryCommand &command, frmLibrary &window, const QString &text);

    LibraryServices m_services;
    SilentReport m_report;
};

} // namespace Stackwell
