/*
 * Builds the address book's flat, name-sorted node list from a contacts tree. read takes the tree
 * from a source while reporting progress, and fromTree copies the skip counts and walks every
 * folder. addFolder recurses with one byKey map shared across all folders, so each key maps to
 * exactly one index in m_nodes.
 */
#include "AddressBook.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

void addFolder(const platform::ContactFolder &folder, const QString &path, QList<AddressBook::Node> &nodes,
               QHash<QString, qsizetype> &byKey)
{
    for (const platform::Contact &contact : folder.contacts) {
        // A card without a name is no contact the book can show.
        if (contact.FullName.isEmpty())
            continue;
        // The key joins the folder path and the name: contact "Ann Lee" in subfolder "Work" of a
        // root named "Contacts" gets "ckContacts/WorkAnn Lee".
        AddressBook::Node node{QStringLiteral("ck") + path + contact.FullName,
                               {contact.FullName, contact.JobTitle, contact.CompanyName, contact.MailingAddress,
                                contact.BusinessTelephoneNumber, contact.BusinessFaxNumber}};
        if (const auto found = byKey.constFind(node.key); found != byKey.constEnd()) {
            // A repeated key overwrites the details in place, keeping the first node's position.
            nodes[*found].contact = std::move(node.contact);
            continue;
        }
        byKey.insert(node.key, nodes.size());
        nodes.append(std::move(node));
    }
    for (const platform::ContactFolder &subfolder : folder.subfolders)
        addFolder(subfolder, path + u'/' + subfolder.name, nodes, byKey);
}

} // namespace

AddressBook AddressBook::read(const platform::ContactsSource &source, const Progress &progress)
{
    const auto tree = source.read([&](qsizetype done, qsizetype total) {
        if (progress)
            progress(percent(done, total));
    });
    // A failed read gives an empty book, and no final 100 is reported.
    if (!tree)
        return AddressBook();
    if (progress)
        progress(100);
    return fromTree(*tree);
}

AddressBook AddressBook::fromTree(const platform::ContactsTree &tree)
{
    AddressBook book;
    book.m_skippedFolders = tree.skippedFolders;
    book.m_unreadable = tree.unreadable;
    QHash<QString, qsizetype> byKey;
    addFolder(tree.root, tree.root.name, book.m_nodes, byKey);
    // The sort is stable, so names that are equal apart from case keep the order in which the
    // folders were walked.
    std::stable_sort(book.m_nodes.begin(), book.m_nodes.end(), [](const Node &a, const Node &b) {
        return QString::compare(a.contact.Name, b.contact.Name, Qt::CaseInsensitive) < 0;
    });
    return book;
}

QString AddressBook::rootText() const
{
    if (m_nodes.isEmpty())
        return QString::fromLatin1(RootText);
    return QStringLiteral("%1 (%2 Contacts)").arg(QLatin1StringView(RootText)).arg(m_nodes.size());
}

QString AddressBook::statusText() const
{
    QStringList skipped;
    if (m_skippedFolders == 1)
        skipped << QStringLiteral("1 folder outside the contacts folder or too deep");
    else if (m_skippedFolders > 1)
        skipped << QStringLiteral("%1 folders outside the contacts folder or too deep").arg(m_skippedFolders);
    if (m_unreadable == 1)
        skipped << QStringLiteral("1 card that could not be read");
    else if (m_unreadable > 1)
        skipped << QStringLiteral("%1 cards that could not be read").arg(m_unreadable);
    return skipped.isEmpty() ? QString() : QStringLiteral("Skipped: ") + skipped.join(QStringLiteral("; ")) + u'.';
}

double AddressBook::percent(qsizetype done, qsizetype total)
{
    // A non-positive total or count gives 0 and overshoot gives 100, so there is no division by
    // zero and the value never passes 100. For example, 3 of 4 gives 75.
    if (total <= 0 || done <= 0)
        return 0;
    if (done >= total)
        return 100;
    return 100.0 * double(done) / double(total);
}
