#pragma once

#include "CollectionSteps.h"
#include "DesktopShell.h"
#include "DialogLibraryPrompts.h"
#include "FileRegistry.h"
#include "FolderPicker.h"
#include "LibraryServices.h"
#include "ProgramExit.h"
#include "Settings.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace Stackwell {

// The library program's composition root: owns the one real implementation of every service,
// made once, in the order they depend on each other, and hands them out as LibraryServices.
// Nothing else in the program makes a service.
class LibraryProgram {
public:
    LibraryProgram();
    LibraryProgram(const LibraryProgram &) = delete;
    LibraryProgram &operator=(const LibraryProgram &) = delete;

    const LibraryServices &services() const { return m_services; }

    // Starts the library on the command line (the whole argument text) and runs it until its
    // window closes or the program ends itself; returns the exit code.
    int run(const QString &commandLine);

    // A silent install says everything on standard error and needs no display.
    static bool isSilentInstall(const QString &commandLine);
    // The window platforms a silent install tries in turn, for QT_QPA_PLATFORM when the user set
    // none: those of the displays the environment names, then offscreen, so that a display that
    // cannot be opened (no server, a socket that is gone) ends in offscreen drawing rather than an
    // abort.
    static QByteArray silentInstallPlatforms(const QProcessEnvironment &environment);

private:
    bool m_silent = false;
    platform::FileRegistry m_registry;
    Settings m_settings;
    platform::DesktopShell m_shell;
    platform::DialogFolderPicker m_folders;
    DialogLibraryPrompts m_prompts;
    ProgramExit m_exit;
    CollectionFileSteps m_collections;
    LibraryServices m_services;
};

} // namespace Stackwell
