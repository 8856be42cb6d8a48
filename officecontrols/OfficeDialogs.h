#pragma once

#include "Recipient.h"

#include <QString>

#include <optional>

class QWidget;

// How the controls' buttons open their dialogs, each modal and owned by the window that holds
// the control. The real ones are PenwickDialogs; tests answer in their place.
class OfficeDialogs {
public:
    virtual ~OfficeDialogs() = default;

    // The sender details dialog; what it saved is in the sender store afterwards.
    virtual void editSender(QWidget *owner) = 0;
    // The date picker: the chosen date as written, or nothing when it was closed without one.
    virtual std::optional<QString> pickDate(QWidget *owner) = 0;
    // The address book: the contact selected in this opening, or nothing.
    virtual std::optional<Recipient> pickRecipient(QWidget *owner) = 0;
};
