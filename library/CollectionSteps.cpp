/*
 * Carries out the collection-install steps by passing each one to the collection reader, the
 * library prompts or the installer. It holds references to the registry, settings and prompts, so
 * all three must outlive it. A successful sign-on is recorded on the library window that is passed
 * in. The install step shows its own progress window for as long as the install runs.
 */
#include "CollectionSteps.h"

#include "ControlLibraries.h"
#include "LibraryPrompts.h"
#include "ReaderSettings.h"
#include "frmCollection.h"
#include "frmLibrary.h"
#include "frmLicense.h"
#include "frmSignOn.h"

namespace Stackwell {

CollectionFileSteps::CollectionFileSteps(platform::Registry &registry, const Settings &settings,
                                         LibraryPrompts &prompts)
    : m_registry(registry), m_settings(settings), m_prompts(prompts)
{
}

CollectionRead CollectionFileSteps::ReadCollectionFile(const QString &path)
{
    return ::ReadCollectionFile(path, collectionFlagsKey(m_settings));
}

bool CollectionFileSteps::acceptLicense(const QString &license)
{
    return m_prompts.acceptLicense(nullptr, license, QString::fromLatin1(frmLicense::CollectionInfo));
}

platform::Result<> CollectionFileSteps::signOn(frmLibrary &window, const QString &collectionName, const QString &email,
                                               const QString &password)
{
    // Without both the e-mail and the password the user signs on in the window.
    const SignOnRequest request{frmSignOn::collectionInfo(collectionName), email, password};
    // With both given, the sign-on runs in a hidden window and its failure message is returned.
    // Otherwise the window is shown with empty fields, and closing it without signing on fails
    // with an empty message.
    if (!email.isEmpty() && !password.isEmpty()) {
        const auto signedOn = m_prompts.signOnWithoutUser(request);
        if (!signedOn)
            return platform::Result<>::failure(signedOn.message());
        window.recordSignOn(signedOn->email, signedOn->userId);
        return platform::Result<>::success();
    }
    const std::optional<SignedOnUser> user = m_prompts.signOn(nullptr, {request.info, QString(), QString()});
    if (!user)
        return platform::Result<>::failure(QString());
    window.recordSignOn(user->email, user->userId);
    return platform::Result<>::success();
}

CollectionInstallResult CollectionFileSteps::InstallCollection(const QString &Name, const QString &Publisher,
                                                               const QString &Version, const QString &Description,
                                                               const QString &Path)
{
    frmCollection window;
    window.setCollection(Name, Publisher);
    window.showForInstall();
    CollectionInstaller installer(
        m_settings, [this](const QString &path) { return platform::registerControlLibrary(m_registry, path); });
    installer.setProgress(&window);
    return installer.InstallCollection(Name, Publisher, Version, Description, Path);
}

} // namespace Stackwell
