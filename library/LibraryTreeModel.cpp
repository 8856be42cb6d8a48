/*
 * Holds the library as a tree of LibraryNode, where each node owns its children by unique_ptr and
 * finds them by name in one hash for forms and one for categories. addEntries builds the tree from
 * entries whose library is a "||"-separated category path, then sorts it; removeNode and clear
 * change it inside Qt's begin and end calls. Each node's m_row stays equal to its position among
 * its parent's children, because indexes are made from that row together with the node pointer.
 * Picture numbers count from 1 into the list given to setImageList.
 */
#include "LibraryTreeModel.h"

#include <algorithm>

namespace Stackwell {

int categoryPicture(const QString &name)
{
    // Names are matched by prefix, so any category starting with a publisher's name gets that
    // publisher's folder. Only the exact name "Favorites" gets the Favorites picture, and
    // everything else gets the closed folder.
    if (name.startsWith(QLatin1String("Tamberlane")))
        return TreePicture::Tamberlane;
    if (name.startsWith(QLatin1String("Dovecrag")))
        return TreePicture::Dovecrag;
    if (name == QLatin1String("Favorites"))
        return TreePicture::Favorites;
    return TreePicture::Closed;
}

QString LibraryNode::text() const
{
    if (!isForm())
        return m_name;
    // For example, a form named "A && B" shows as "A & B"; category names are shown unchanged.
    QString shown = m_name;
    return shown.replace(QLatin1String("&&"), QLatin1String("&"));
}

LibraryNode *LibraryNode::addChild(Kind kind, const QString &name, const QString &library, int picture)
{
    auto child = std::make_unique<LibraryNode>();
    child->m_kind = kind;
    child->m_name = name;
    child->m_library = library;
    child->m_picture = picture;
    child->m_parent = this;
    // The new row is the child count before the push, so rows stay equal to positions. The name
    // goes into the hash for its kind, where a second child of the same kind and name would
    // replace the first; addEntry looks the name up before adding.
    child->m_row = int(m_children.size());
    LibraryNode *added = child.get();
    m_children.push_back(std::move(child));
    (kind == Kind::Form ? m_forms : m_categories).insert(name, added);
    return added;
}

LibraryTreeModel::LibraryTreeModel(QObject *parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<LibraryNode>())
{
}

LibraryTreeModel::~LibraryTreeModel() = default;

void LibraryTreeModel::clear()
{
    beginResetModel();
    m_root = std::make_unique<LibraryNode>();
    m_nodeCount = 0;
    endResetModel();
}

void LibraryTreeModel::removeNode(const LibraryNode *node)
{
    if (!node || !node->m_parent)
        return;
    LibraryNode &owner = *node->m_parent;
    const int row = node->m_row;
    // beginRemoveRows must run before the node leaves its parent. The erase frees the node, so the
    // caller's pointer must not be used afterwards. For example, removing row 1 of four renumbers
    // the later rows 2 and 3 to 1 and 2.
    beginRemoveRows(indexOf(node->parent()), row, row);
    // The count drops by the node plus all of its descendants, which subtreeCount counts.
    m_nodeCount -= subtreeCount(*node);
    QHash<QString, LibraryNode *> &named = node->isForm() ? owner.m_forms : owner.m_categories;
    named.remove(node->m_name);
    owner.m_children.erase(owner.m_children.begin() + row);
    for (size_t later = size_t(row); later < owner.m_children.size(); ++later)
        owner.m_children[later]->m_row = int(later);
    endRemoveRows();
}

int LibraryTreeModel::subtreeCount(const LibraryNode &node)
{
    int count = 1;
    for (const auto &child : node.m_children)
        count += subtreeCount(*child);
    return count;
}

void LibraryTreeModel::addEntries(const QList<LibraryEntry> &entries)
{
    beginResetModel();
    for (const LibraryEntry &entry : entries)
        addEntry(entry);
    sortChildren(*m_root);
    endResetModel();
}

void LibraryTreeModel::addEntry(const LibraryEntry &entry)
{
    // An empty library gives no names, so the form goes straight under the root. An entry with
    // more than MaxDepth names is skipped whole.
    const QStringList names = entry.library.isEmpty() ? QStringList() : entry.library.split(QLatin1String("||"));
    if (names.size() > MaxDepth)
        return;
    const bool opens = entry.expanded == QLatin1String("True");
    LibraryNode *category = m_root.get();
    QString path;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // path grows as "A", then "A||B", and each new category keeps its own path as its library.
        path = i == 0 ? name : path + QLatin1String("||") + name;
        LibraryNode *next = category->m_categories.value(name);
        if (!next) {
            next = category->addChild(LibraryNode::Kind::Category, name, path, categoryPicture(name));
            ++m_nodeCount;
        }
        // Every category on the path takes this entry's localLibName, so the last entry through a
        // category sets it. m_opensOnLoad only ever turns on, so one "True" entry opens every
        // category on its path.
        next->m_localLibName = entry.localLibName;
        next->m_opensOnLoad = next->m_opensOnLoad || opens;
        category = next;
    }

    LibraryNode *form = category->m_forms.value(entry.name);
    if (!form) {
        // A form that is already there keeps its node and picture but takes the newer entry's
        // data.
        const int picture = entry.cost == QLatin1String("Coming Soon") ? TreePicture::ComingSoon : TreePicture::Form;
        form = category->addChild(LibraryNode::Kind::Form, entry.name, entry.library, picture);
        ++m_nodeCount;
    }
    form->m_entry = entry;
    // A category that holds forms lists its children alphabetically; the top level keeps its order.
    if (category != m_root.get())
        category->m_sorted = true;
}

void LibraryTreeModel::sortChildren(LibraryNode &node)
{
    if (node.m_sorted) {
        // Children are compared by shown text, ignoring case, and stable_sort keeps equal names in
        // their insertion order. Rows are then renumbered for every node, sorted or not, before
        // the recursion.
        std::stable_sort(node.m_children.begin(), node.m_children.end(), [](const auto &a, const auto &b) {
            return QString::compare(a->text(), b->text(), Qt::CaseInsensitive) < 0;
        });
    }
    for (size_t row = 0; row < node.m_children.size(); ++row) {
        node.m_children[row]->m_row = int(row);
        sortChildren(*node.m_children[row]);
    }
}

void LibraryTreeModel::setImageList(const QList<QPixmap> &pictures)
{
    m_pictures.clear();
    for (const QPixmap &picture : pictures)
        m_pictures.append(QIcon(picture));
}

void LibraryTreeModel::setOpen(const QModelIndex &index, bool open)
{
    LibraryNode *node = nodeAt(index);
    if (!node || node->m_open == open)
        return;
    node->m_open = open;
    // Opening or closing changes only the icon, so only DecorationRole is signalled. A call that
    // leaves the state as it was signals nothing.
    emit dataChanged(index, index, {Qt::DecorationRole});
}

LibraryNode *LibraryTreeModel::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<LibraryNode *>(index.internalPointer()) : nullptr;
}

const LibraryNode *LibraryTreeModel::node(const QModelIndex &index) const
{
    return nodeAt(index);
}

QModelIndex LibraryTreeModel::indexOf(const LibraryNode *node) const
{
    return node ? createIndex(node->m_row, 0, const_cast<LibraryNode *>(node)) : QModelIndex();
}

const LibraryNode *LibraryTreeModel::findCategory(const QStringList &path) const
{
    const LibraryNode *category = m_root.get();
    for (const QString &name : path) {
        category = category->m_categories.value(name);
        if (!category)
            return nullptr;
    }
    // An empty path ends at the root, which is not a category, so it gives nullptr.
    return category == m_root.get() ? nullptr : category;
}

const LibraryNode *LibraryTreeModel::findForm(const QString &name, const QString &library) const
{
    // An empty library searches the root's own forms. A library whose category path is not in the
    // tree gives nullptr.
    const LibraryNode *category = library.isEmpty() ? m_root.get() : findCategory(library.split(QLatin1String("||")));
    return category ? category->m_forms.value(name) : nullptr;
}

QList<const LibraryNode *> LibraryTreeModel::nodesToOpen() const
{
    QList<const LibraryNode *> open;
    // The loop pops the last pushed node and pushes its flagged children in reverse, so every
    // listed node comes after its parent. Descent stops at an unflagged node, but addEntry flags
    // each category on an opening entry's path, so no flagged category is missed.
    std::vector<const LibraryNode *> pending{m_root.get()};
    while (!pending.empty()) {
        const LibraryNode *node = pending.back();
        pending.pop_back();
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it) {
            if ((*it)->m_opensOnLoad) {
                open.append(it->get());
                pending.push_back(it->get());
            }
        }
    }
    return open;
}

QModelIndex LibraryTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const LibraryNode *owner = parent.isValid() ? nodeAt(parent) : m_root.get();
    // Only column 0 exists, and a row outside the parent's children gives an invalid index.
    if (column != 0 || row < 0 || row >= owner->childCount())
        return {};
    return createIndex(row, 0, owner->m_children[size_t(row)].get());
}

QModelIndex LibraryTreeModel::parent(const QModelIndex &child) const
{
    const LibraryNode *node = nodeAt(child);
    return node ? indexOf(node->parent()) : QModelIndex();
}

int LibraryTreeModel::rowCount(const QModelIndex &parent) const
{
    // Items in columns past 0 have no children.
    if (parent.column() > 0)
        return 0;
    const LibraryNode *owner = parent.isValid() ? nodeAt(parent) : m_root.get();
    return owner->childCount();
}

int LibraryTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant LibraryTreeModel::data(const QModelIndex &index, int role) const
{
    const LibraryNode *node = nodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->text();
    case Qt::DecorationRole: {
        // Picture n is m_pictures[n - 1]. A number of 0, a negative one, or one past the end of
        // the list gives no icon, as does any number before setImageList fills the list.
        const int picture = node->m_open ? node->openPicture() : node->picture();
        if (picture < 1 || picture > m_pictures.size())
            return {};
        return m_pictures.at(picture - 1);
    }
    default:
        return {};
    }
}

} // namespace Stackwell
