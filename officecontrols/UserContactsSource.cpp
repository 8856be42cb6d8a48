/*
 * Reads the user's contacts from the vCard folder named in the user hive, else from the default
 * folder.
 */
#include "UserContactsSource.h"

#include "ReaderSettings.h"
#include "VCardFolderSource.h"

QString UserContactsSource::folder(const Settings &settings)
{
    return settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::ContactsFolder,
                               platform::VCardFolderSource::defaultFolder());
}

std::optional<platform::ContactsTree> UserContactsSource::read(const platform::ContactsProgress &progress) const
{
    // The folder is looked up on every call rather than kept, so a changed setting applies to the
    // next reading.
    return platform::VCardFolderSource(folder(m_settings)).read(progress);
}
