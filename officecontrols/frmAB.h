#pragma once

#include "AddressBook.h"
#include "OfficeDialog.h"
#include "Recipient.h"

#include <QString>

#include <optional>

class EventLabel;
namespace platform {
class Shell;
}
class QTreeWidget;
class QTreeWidgetItem;

// The address book: the contacts of the contacts folder and its subfolders as one list under a
// root, read while the dialog is made (a progress window shows how far). Select, or a double
// click on a contact, hands the contact over; Select with no contact chosen just closes.
class frmAB : public OfficeDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAB)

public:
    static constexpr auto InfoText
        = "Select a contact by double clicking a name or selecting a name and clicking select.  ";
    static constexpr auto MoreText = "Connect to more address books, learn how...";

    // moreAddress: the page lblMore opens in the browser (empty: no link is shown).
    frmAB(QWidget *owner, const platform::ContactsSource &contacts, QString moreAddress, platform::Shell &shell);
    ~frmAB() override;

    // The contact selected in this opening, or nothing.
    const std::optional<Recipient> &selected() const { return m_selected; }

    void cmdClose_Click();
    void lblMore_Click();

    QTreeWidget *trvContacts() const { return m_trvContacts; }

protected:
    void mainButtonClicked() override { cmdClose_Click(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load(const platform::ContactsSource &contacts);
    static bool isContact(const QTreeWidgetItem *item);

    QTreeWidget *m_trvContacts;
    EventLabel *m_lblMore;
    platform::Shell &m_shell;
    AddressBook m_book;
    std::optional<Recipient> m_selected;
};
