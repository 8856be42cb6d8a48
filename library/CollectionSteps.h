#pragma once

#include "CollectionInstaller.h"
#include "ReadCollectionFile.h"

#include <QString>

class Settings;
namespace platform {
class Registry;
}

namespace Stackwell {

class LibraryPrompts;
class frmLibrary;

// The steps of a collection install that the start-up calls in turn: reading the file's head,
// the publisher's licence, the sign-on and the install itself.
class CollectionSteps {
public:
    virtual ~CollectionSteps() = default;

    // The head, or why the file cannot be read (the start-up shows the reason).
    virtual CollectionRead ReadCollectionFile(const QString &path) = 0;
    // The licence window frmLicense: true when the user accepted the licence.
    virtual bool acceptLicense(const QString &license) = 0;
    // The sign-on window for a collection that needs an account. With both the e-mail and the
    // password given, the attempt runs without the user, and its failure says why, which nothing
    // else shows (a user who closes the window is told nothing more). A success is recorded on
    // the window.
    virtual platform::Result<> signOn(frmLibrary &window, const QString &collectionName, const QString &email,
                                      const QString &password)
        = 0;
    // Installs the collection while its progress window shows how far it has got.
    virtual CollectionInstallResult InstallCollection(const QString &Name, const QString &Publisher,
                                                      const QString &Version, const QString &Description,
                                                      const QString &Path)
        = 0;
};

// The steps with the collection reader and installer: forms go into the forms folder and the
// library file, control libraries are registered in the user hive. The licence and the sign-on
// are the library's own windows, shown through its prompts without an owner.
class CollectionFileSteps final : public CollectionSteps {
public:
    CollectionFileSteps(platform::Registry &registry, const Settings &settings, LibraryPrompts &prompts);

    CollectionRead ReadCollectionFile(const QString &path) override;
    bool acceptLicense(const QString &license) override;
    platform::Result<> signOn(frmLibrary &window, const QString &collectionName, const QString &email,
                              const QString &password) override;
    CollectionInstallResult InstallCollection(const QString &Name, const QString &Publisher, const QString &Version,
                                              const QString &Description, const QString &Path) override;

private:
    platform::Registry &m_registry;
    const Settings &m_settings;
    LibraryPrompts &m_prompts;
};

} // namespace Stackwell
