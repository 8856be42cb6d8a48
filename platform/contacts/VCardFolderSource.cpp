#include "VCardFolderSource.h"

#include "DataFolder.h"
#include "VCardReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>
#include <sys/stat.h>
#include <utility>

namespace platform {

namespace {

// Files this large are mapped rather than read into memory.
constexpr qint64 kMapFromBytes = 1024 * 1024;

// A folder found by the walk, with the vCard files it holds.
struct FolderPlan {
    QString name;
    QStringList files;
    std::vector<FolderPlan> subfolders;
};

class Walk {
public:
    // root: the contacts folder, whose tree the walk does not leave.
    Walk(const QString &root, int maxDepth) : m_root(QFileInfo(root).canonicalFilePath()), m_maxDepth(maxDepth)
    {
        if (!m_root.endsWith(u'/'))
            m_root += u'/';
    }

    // False when the folder was seen before (a link back up the tree, or a second link to it).
    bool visit(const QString &path)
    {
        struct stat info { };
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return false;
        return m_seen.insert({info.st_dev, info.st_ino}).second;
    }

    FolderPlan plan(const QString &path, int depth)
    {
        FolderPlan folder;
        folder.name = QDir(path).dirName();
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir()) {
                if (!inside(entry)) {
                    ++m_skippedFolders;
                } else if (visit(entry.filePath())) {
                    if (depth < m_maxDepth)
                        folder.subfolders.push_back(plan(entry.filePath(), depth + 1));
                    else
                        ++m_skippedFolders;
                }
            } else if (entry.isFile() || (entry.isSymLink() && !entry.exists())) { // a broken link is unreadable
                const QString suffix = entry.suffix();
                if (suffix.compare(QLatin1String("vcf"), Qt::CaseInsensitive) == 0
                    || suffix.compare(QLatin1String("vcard"), Qt::CaseInsensitive) == 0) {
                    folder.files.append(entry.filePath());
                    ++m_files;
                }
            }
        }
        return folder;
    }

    qsizetype files() const { return m_files; }
    qsizetype skippedFolders() const { return m_skippedFolders; }

private:
    // A link to a folder leads outside when its target is not within the contacts folder: a link
    // to "/" would otherwise walk the whole file system.
    bool inside(const QFileInfo &folder) const
    {
        if (!folder.isSymLink())
            return true;
        const QString target = folder.canonicalFilePath();
        return !target.isEmpty() && (target + u'/').startsWith(m_root);
    }

    QString m_root; // canonical, with "/" at its end
    int m_maxDepth;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    qsizetype m_files = 0;
    qsizetype m_skippedFolders = 0;
};

class Reading {
public:
    Reading(qint64 maxFileBytes, qsizetype files, const ContactsProgress &progress)
        : m_maxFileBytes(maxFileBytes), m_total(files + 1), m_progress(progress)
    {
        report();
    }

    ContactFolder read(const FolderPlan &plan)
    {
        ContactFolder folder;
        folder.name = plan.name;
        ++m_tree.folders;
        for (const QString &path : plan.files) {
            readFile(path, folder.contacts);
            report();
        }
        m_tree.contacts += folder.contacts.size();
        for (const FolderPlan &subfolder : plan.subfolders)
            folder.subfolders.append(read(subfolder));
        return folder;
    }

    ContactsTree takeTree() { return std::move(m_tree); }

private:
    void report()
    {
        ++m_done;
        if (m_progress)
            m_progress(m_done, m_total);
    }

    void readFile(const QString &path, QList<Contact> &contacts)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > m_maxFileBytes) {
            ++m_tree.unreadable;
            return;
        }
        VCardReadResult result;
        if (file.size() >= kMapFromBytes) {
            // Mapped, so a large photo is stepped over in place and never copied.
            const qint64 size = file.size();
            const uchar *bytes = file.map(0, size);
            if (!bytes) {
                ++m_tree.unreadable;
                return;
            }
            result = readVCards(QByteArrayView(bytes, size));
            file.unmap(const_cast<uchar *>(bytes));
        } else {
            // No more than the size checked, should the file have grown since.
            result = readVCards(file.read(file.size()));
        }
        contacts.append(result.contacts);
        m_tree.unreadable += result.unreadable;
        m_tree.distributionLists += result.distributionLists;
    }

    qint64 m_maxFileBytes;
    qsizetype m_done = 0;
    qsizetype m_total;
    const ContactsProgress &m_progress;
    ContactsTree m_tree;
};

} // namespace

VCardFolderSource::VCardFolderSource(QString folder, Limits limits) : m_folder(std::move(folder)), m_limits(limits) { }

QString VCardFolderSource::defaultFolder()
{
    return dataFolder() + QStringLiteral("Contacts/");
}

std::optional<ContactsTree> VCardFolderSource::read(const ContactsProgress &progress) const
{
    if (!QFileInfo(m_folder).isDir())
        return std::nullopt;
    Walk walk(m_folder, m_limits.maxDepth);
    walk.visit(m_folder);
    const FolderPlan plan = walk.plan(m_folder, 0);
    Reading reading(m_limits.maxFileBytes, walk.files(), progress);
    ContactFolder root = reading.read(plan);
    ContactsTree tree = reading.takeTree();
    tree.root = std::move(root);
    tree.skippedFolders = walk.skippedFolders();
    return tree;
}

} // namespace platform
