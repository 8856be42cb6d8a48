#pragma once

#include "ContactsSource.h"

#include <QString>

class Settings;

// The user's contacts: the vCard folder the user hive names (ContactsFolder), else the default
// folder, looked up afresh at every reading so that a changed setting takes effect at the next
// opening of the address book.
class UserContactsSource : public platform::ContactsSource {
public:
    explicit UserContactsSource(const Settings &settings) : m_settings(settings) { }

    static QString folder(const Settings &settings);

    std::optional<platform::ContactsTree> read(const platform::ContactsProgress &progress) const override;

private:
    const Settings &m_settings;
};
