#pragma once

#include "OfficeDesign.h"

#include <QString>

// What the address book hands over of the chosen contact.
struct Recipient {
    QString Name;
    QString Title;
    QString Company;
    QString Address; // lines broken with CR LF
    QString Phone; // business phone
    QString Fax; // business fax

    const QString &part(OfficeDesign::RecipientPart part) const
    {
        switch (part) {
        case OfficeDesign::RecipientPart::Name:
            return Name;
        case OfficeDesign::RecipientPart::Title:
            return Title;
        case OfficeDesign::RecipientPart::Company:
            return Company;
        case OfficeDesign::RecipientPart::Address:
            return Address;
        case OfficeDesign::RecipientPart::Phone:
            return Phone;
        case OfficeDesign::RecipientPart::Fax:
            break;
        }
        return Fax;
    }

    friend bool operator==(const Recipient &, const Recipient &) = default;
};
