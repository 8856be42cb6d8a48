#pragma once

#include <QList>
#include <QString>

namespace platform {

// What the address book reads of one contact. Multi-line texts (the mailing address) break their
// lines with CR LF, as the text boxes that receive them do.
struct Contact {
    QString FullName; // empty for a card without a name: such an item is listed but not shown
    QString JobTitle;
    QString CompanyName;
    QString MailingAddress; // the work address, else the first, one component a line
    QString BusinessTelephoneNumber;
    QString BusinessFaxNumber;

    friend bool operator==(const Contact &, const Contact &) = default;
};

// One contacts folder: its contacts in reading order (files by name, cards in file order) and its
// subfolders by name.
struct ContactFolder {
    QString name;
    QList<Contact> contacts;
    QList<ContactFolder> subfolders;
};

// A whole contacts tree and what reading it left out.
struct ContactsTree {
    ContactFolder root;
    qsizetype contacts = 0; // in every folder
    qsizetype folders = 0; // the root included
    qsizetype unreadable = 0; // cards, and whole files, that could not be read
    // Folders not read: reached by a link that leads out of the contacts folder, or too deep.
    qsizetype skippedFolders = 0;
    qsizetype distributionLists = 0; // groups of contacts, which are not contacts themselves
};

} // namespace platform
