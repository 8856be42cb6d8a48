#pragma once

#include "Contact.h"

#include <ostream>

namespace platform {

// Shows a contact field by field when a comparison fails.
inline void PrintTo(const Contact &contact, std::ostream *out)
{
    *out << "{FullName \"" << contact.FullName.toStdString() << "\", JobTitle \"" << contact.JobTitle.toStdString()
         << "\", CompanyName \"" << contact.CompanyName.toStdString() << "\", MailingAddress \""
         << contact.MailingAddress.toStdString() << "\", BusinessTelephoneNumber \""
         << contact.BusinessTelephoneNumber.toStdString() << "\", BusinessFaxNumber \""
         << contact.BusinessFaxNumber.toStdString() << "\"}";
}

} // namespace platform
