#pragma once

#include "Recipient.h"

#include <QString>

// The texts the controls and dialogs of one Penwick library share on its thread: the tag
// builder's working texts, and where the date picker and the address book leave what was chosen
// in them. A control takes a dialog's result only from the opening it made itself (see
// OfficeDialogs), so a second control never picks up a contact chosen for the first.
struct PenwickModule {
    QString TagText;
    QString SenderBlock;
    QString ChosenDate;
    Recipient Recip; // RecipName, RecipTitle, RecipCompany, RecipAddress, RecipPhone, RecipFax
};
