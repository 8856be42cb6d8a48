#pragma once

#include "LibraryFile.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Stackwell {

// The pictures of the tree's image list imlForms, by their numbers there (counted from 1).
namespace TreePicture {
constexpr int Closed = 1;
constexpr int Open = 2;
constexpr int Form = 3;
constexpr int Tamberlane = 4;
constexpr int Dovecrag = 5;
constexpr int ComingSoon = 6;
constexpr int Favorites = 8;
constexpr int Count = 8;
} // namespace TreePicture

// The picture of a category by its name: a publisher's own for "Tamberlane…" and "Dovecrag…",
// the favourites' for exactly "Favorites", else the closed folder (case-sensitive).
int categoryPicture(const QString &name);

// One node of the library tree: a category or a form. Each node keeps its fields apart (the
// name, the category path, the entry), so two entries are the same node only when their fields
// are equal, never because their texts run together alike.
class LibraryNode {
public:
    enum class Kind { Category, Form };

    Kind kind() const { return m_kind; }
    bool isForm() const { return m_kind == Kind::Form; }
    // A category's name, or a form's Name as the document has it.
    const QString &name() const { return m_name; }
    // What the tree shows: the name, a form's with each "&&" as "&".
    QString text() const;
    // The category path: a category's own names joined by "||", a form's Library text.
    const QString &library() const { return m_library; }
    int picture() const { return m_picture; }
    // The picture while the node is open: the open folder for a plain folder, else its own.
    int openPicture() const { return m_picture == TreePicture::Closed ? TreePicture::Open : m_picture; }
    // An entry that passes through this category asked for it to be opened when the tree loads.
    bool opensOnLoad() const { return m_opensOnLoad; }
    // A category: the LocalLibName of the last entry read that passes through it.
    const QString &localLibName() const { return m_localLibName; }
    // A form: the fields of the last entry read with its name and category path.
    const LibraryEntry &entry() const { return m_entry; }
    // Nothing for a top-level node.
    const LibraryNode *parent() const { return m_parent && m_parent->m_parent ? m_parent : nullptr; }
    int childCount() const { return int(m_children.size()); }
    const LibraryNode *child(int row) const { return m_children[size_t(row)].get(); }

private:
    friend class LibraryTreeModel;

    LibraryNode *addChild(Kind kind, const QString &name, const QString &library, int picture);

    Kind m_kind = Kind::Category;
    QString m_name;
    QString m_library;
    int m_picture = TreePicture::Closed;
    bool m_opensOnLoad = false;
    bool m_open = false; // shown open in the view
    bool m_sorted = false;
    QString m_localLibName;
    LibraryEntry m_entry;
    LibraryNode *m_parent = nullptr;
    int m_row = 0;
    std::vector<std::unique_ptr<LibraryNode>> m_children;
    QHash<QString, LibraryNode *> m_categories; // child categories by name
    QHash<QString, LibraryNode *> m_forms; // child forms by name
};

// The library tree trvLibrary shows: every entry of a library document becomes a chain of
// category nodes (its Library split on "||"), shared with the entries before it, ending in one
// form node. A category that holds a form keeps its children in alphabetical order of their
// texts; the top level keeps the order the categories came in. An entry with an empty Library
// lies at the top level itself; one whose path is deeper than MaxDepth categories is left out.
class LibraryTreeModel : public QAbstractItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryTreeModel)

public:
    // Far more than a catalogue needs, and little enough that walking a path never runs deep.
    static constexpr int MaxDepth = 64;

    explicit LibraryTreeModel(QObject *parent = nullptr);
    ~LibraryTreeModel() override;

    // Removes every node.
    void clear();
    // Removes one node with everything below it. Its category stays, even when it is left empty.
    void removeNode(const LibraryNode *node);
    // Adds the entries' nodes to those there are. A second entry with the name and category
    // path of an earlier one adds no node: the node takes the later entry's fields.
    void addEntries(const QList<LibraryEntry> &entries);
    // How many nodes the tree holds, categories and forms.
    int nodeCount() const { return m_nodeCount; }

    // The pictures shown, by the numbers above (the first is picture 1).
    void setImageList(const QList<QPixmap> &pictures);
    // The view tells which nodes it shows open, so that a plain folder shows the open folder.
    void setOpen(const QModelIndex &index, bool open);

    const LibraryNode *node(const QModelIndex &index) const;
    QModelIndex indexOf(const LibraryNode *node) const;
    // The category at a path of names, outermost first; the form of that name in that category.
    const LibraryNode *findCategory(const QStringList &path) const;
    const LibraryNode *findForm(const QString &name, const QString &library) const;
    // Every node an entry asked to be opened on load, parents before children.
    QList<const LibraryNode *> nodesToOpen() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    LibraryNode *nodeAt(const QModelIndex &index) const;
    static int subtreeCount(const LibraryNode &node);
    void addEntry(const LibraryEntry &entry);
    static void sortChildren(LibraryNode &node);

    std::unique_ptr<LibraryNode> m_root;
    int m_nodeCount = 0;
    QList<QIcon> m_pictures;
};

} // namespace Stackwell
