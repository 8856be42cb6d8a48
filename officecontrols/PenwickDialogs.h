#pragma once

#include "OfficeDialogs.h"
#include "frmAB.h"
#include "frmSender.h"

class Calendar;
class Settings;
struct PenwickModule;
namespace platform {
class ContactsSource;
class Shell;
} // namespace platform

// The real dialogs of the controls' buttons, shown modally over the window that holds the
// control. A dialog's result also goes into the library's shared texts (ChosenDate, Recip...),
// but only when the dialog gave one.
class PenwickDialogs : public OfficeDialogs {
public:
    struct Services {
        Settings &settings;
        const platform::ContactsSource &contacts;
        PenwickModule &module;
        platform::Shell &shell;
        frmSender::MessageSink showMessage;
        // The day the date picker opens on, and the locale it writes dates in.
        const Calendar &calendar;
    };

    explicit PenwickDialogs(Services services) : m_services(std::move(services)) { }

    void editSender(QWidget *owner) override;
    std::optional<QString> pickDate(QWidget *owner) override;
    std::optional<Recipient> pickRecipient(QWidget *owner) override;

    // The page of the address book's link on the forms server, or empty without a server.
    QString moreAddressBooksPage() const;

private:
    Services m_services;
};
