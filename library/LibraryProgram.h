#pragma once

#include "CollectionSteps.h"
#include "DesktopShell.h"
#include "DialogLibraryPrompts.h"
#include "FileRegistry.h"
#include "LibraryServices.h"
#include "ProgramExit.h"
#include "Settings.h"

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

private:
    // Collection files come with the collection reader and installer; until then none is read.
    class NoCollections final : public CollectionSteps {
    public:
        explicit NoCollections(LibraryPrompts &prompts) : m_prompts(prompts) { }
        std::optional<CollectionHead> ReadCollectionFile(const QString &path) override;
        bool acceptLicense(const QString &) override { return false; }
        void signOn(frmLibrary &, const QString &, const QString &, const QString &) override { }
        void InstallCollection(const QString &, const QString &, const QString &, const QString &,
                               const QString &) override
        {
        }

    private:
        LibraryPrompts &m_prompts;
    };

    platform::FileRegistry m_registry;
    Settings m_settings;
    platform::DesktopShell m_shell;
    DialogLibraryPrompts m_prompts;
    ProgramExit m_exit;
    NoCollections m_collections;
    LibraryServices m_services;
};

} // namespace Stackwell
