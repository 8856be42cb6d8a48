#include "CollectionSteps.h"

#include "ControlLibraries.h"
#include "LibraryPrompts.h"
#include "ReaderSettings.h"
#include "frmCollection.h"
#include "frmLibrary.h"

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

bool CollectionFileSteps::acceptLicense(const QString &)
{
    m_prompts.showMessage(nullptr, QString::fromLatin1(LicenseNotShownText), QString::fromLatin1(kLibraryTitle));
    return false;
}

void CollectionFileSteps::signOn(frmLibrary &window, const QString &, const QString &, const QString &)
{
    m_prompts.showMessage(&window, QString::fromLatin1(SignOnNotAvailableText), QString::fromLatin1(kLibraryTitle));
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
