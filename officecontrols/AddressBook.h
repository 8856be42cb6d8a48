#pragma once

#include "Recipient.h"

#include "ContactsSource.h"

#include <QList>
#include <QString>

#include <functional>

// The address book's tree without its window: one root for the contacts folder, under it one
// node per contact of every folder, whatever its depth, sorted by name. A contact's key is "ck",
// its folder's path and its full name, so that two contacts of one name in one folder give one
// node (the later one's details) and in two folders two nodes.
class AddressBook {
public:
    static constexpr auto RootKey = "kContacts";
    static constexpr auto RootText = "Contacts";
    static constexpr auto ReadingText = "Retrieving Contacts...";

    struct Node {
        QString key;
        Recipient contact; // Name is the node's text
    };

    // Progress of reading, 0 to 100.
    using Progress = std::function<void(double percent)>;

    // Reads every contact; an address book without a contacts folder holds only its root.
    // Progress is reported only when there is a contacts folder.
    static AddressBook read(const platform::ContactsSource &source, const Progress &progress);
    static AddressBook fromTree(const platform::ContactsTree &tree);

    // "Contacts", and once it holds a contact "Contacts (5 Contacts)".
    QString rootText() const;
    // The root is shown open when it holds a contact.
    bool rootExpanded() const { return !m_nodes.isEmpty(); }
    // What reading left out, for the dialog's status line; empty when nothing was.
    QString statusText() const;
    const QList<Node> &nodes() const { return m_nodes; }

    // A share of a long task as the progress bar shows it: 0 to 100, never more, never NaN.
    static double percent(qsizetype done, qsizetype total);

private:
    QList<Node> m_nodes;
    qsizetype m_skippedFolders = 0;
    qsizetype m_unreadable = 0;
};
