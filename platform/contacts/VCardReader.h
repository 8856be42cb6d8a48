#pragma once

#include "Contact.h"

#include <QByteArrayView>

namespace platform {

// What one file of vCards gave.
struct VCardReadResult {
    QList<Contact> contacts; // in file order
    qsizetype unreadable = 0; // cards without an end; 1 for input that holds no card at all
    qsizetype distributionLists = 0;
};

// Reads every vCard (2.1, 3.0, 4.0) in the bytes for what the address book shows. Properties
// it does not show (a photo of many megabytes, notes) are stepped over without being copied, and
// a property it shows is ignored past 256 KiB. Distribution lists ("KIND:group", and 3.0's
// "X-ADDRESSBOOKSERVER-KIND:group") are counted, not listed.
VCardReadResult readVCards(QByteArrayView bytes);

} // namespace platform
