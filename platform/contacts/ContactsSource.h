#pragma once

#include "Contact.h"

#include <functional>
#include <optional>

namespace platform {

// Progress of a long read: `done` of `total` steps, with 0 <= done <= total and total >= 1.
using ContactsProgress = std::function<void(qsizetype done, qsizetype total)>;

// Where the address book's contacts come from. Tests of the address book hand in a fake.
class ContactsSource {
public:
    virtual ~ContactsSource() = default;

    // Every contact, folder by folder; nothing when there is no contacts folder at all.
    virtual std::optional<ContactsTree> read(const ContactsProgress &progress) const = 0;
};

} // namespace platform
