#include "PendingFile.h"

#include "FileIdentity.h"
#include "FinalPath.h"
#include "HeldFile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kMarker = ".tessaly-save-";
constexpr std::string_view kRandom = "XXXXXX";
constexpr qsizetype kMaxFileNameBytes = NAME_MAX;

QString systemError(const QString &what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    if (permissions & QFileDevice::ReadOwner)
        mode |= S_IRUSR;
    if (permissions & QFileDevice::WriteOwner)
        mode |= S_IWUSR;
    if (permissions & QFileDevice::ExeOwner)
        mode |= S_IXUSR;
    if (permissions & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (permissions & QFileDevice::ExeGroup)
        mode |= S_IXGRP;
    if (permissions & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    if (permissions & QFileDevice::ExeOther)
        mode |= S_IXOTH;
    return mode;
}

// The end of a pending file's name: the target's name, cut at the front to whole UTF-8
// characters so that the pending name stays a valid file name.
std::string_view nameTail(std::string_view name)
{
    const size_t room = size_t(kMaxFileNameBytes) - kMarker.size() - kRandom.size() - 1;
    if (name.size() <= room)
        return name;
    name.remove_prefix(name.size() - room);
    while (!name.empty() && (uchar(name.front()) & 0xC0) == 0x80)
        name.remove_prefix(1);
    return name;
}

bool isAsciiAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `name` is a pending file's name: for the target name `tail` (already cut by nameTail),
// or for any target when `tail` is empty.
bool isPendingName(std::string_view name, std::string_view tail)
{
    if (!name.starts_with(kMarker))
        return false;
    name.remove_prefix(kMarker.size());
    if (name.size() < kRandom.size() + 2)
        return false;
    for (size_t i = 0; i < kRandom.size(); ++i) {
        if (!isAsciiAlphanumeric(name[i]))
            return false;
    }
    name.remove_prefix(kRandom.size());
    if (name.front() != '.')
        return false;
    name.remove_prefix(1);
    return tail.empty() || name == tail;
}

// Removes the pending files in `folder` (of the target name `tail`, or of any) whose writers no
// longer hold them; a writer that meets its file gone before it could lock it makes another.
void removeAbandoned(const QByteArray &folder, std::string_view tail)
{
    removeUnheldFilesIn(folder, [tail](std::string_view name) { return isPendingName(name, tail); });
}

// What a save of `target` renames its file over, and so where its pending files lie.
FinalPath destinationOf(const QString &target, AtLink atLink)
{
    if (atLink == AtLink::Follow)
        return finalPath(target);
    return {QFile::encodeName(target), 0};
}

} // namespace

PendingFile::PendingFile(const QString &target, AtLink atLink) : m_target(target), m_atLink(atLink) { }

PendingFile::~PendingFile()
{
    discard();
}

bool PendingFile::fail(const QString &what, int error)
{
    m_error = systemError(what.arg(m_target), error);
    discard();
    return false;
}

void PendingFile::discard()
{
    if (m_fd < 0)
        return;
    ::unlink(m_name.constData());
    ::close(m_fd);
    m_fd = -1;
}

bool PendingFile::open(QFileDevice::Permissions permissions)
{
    return create(nullptr, modeOf(permissions));
}

bool PendingFile::open(const FileIdentity &like)
{
    return create(&like, like.mode);
}

bool PendingFile::create(const FileIdentity *like, unsigned mode)
{
    discard();
    m_error.clear();
    m_ownerNotKept = false;
    const FinalPath destination = destinationOf(m_target, m_atLink);
    if (!destination)
        return fail(QStringLiteral("Could not create a file beside %1"), destination.error);
    m_destination = destination.path;
    const qsizetype slash = m_destination.lastIndexOf('/');
    const std::string_view tail
        = nameTail(std::string_view(m_destination.constData() + slash + 1, size_t(m_destination.size() - slash - 1)));
    const QByteArray pattern = m_destination.left(slash + 1) + QByteArray(kMarker.data(), kMarker.size())
        + QByteArray(kRandom.data(), kRandom.size()) + '.' + QByteArray(tail.data(), qsizetype(tail.size()));

    // A clean-up may take the new file in the moment before it is locked; then it is made anew.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_name = pattern;
        const int fd = ::mkostemps(m_name.data(), int(tail.size()) + 1, O_CLOEXEC);
        if (fd < 0)
            return fail(QStringLiteral("Could not create a file beside %1"), errno);
        struct stat status;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) { }
        if (::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            m_fd = fd;
            m_flushed = false;
            return takeIdentity(like, mode);
        }
        ::close(fd);
    }
    return fail(QStringLiteral("Could not create a file beside %1"), EEXIST);
}

bool PendingFile::takeIdentity(const FileIdentity *like, unsigned mode)
{
    if (m_atLink == AtLink::Follow) {
        if (const std::optional<FileIdentity> replaced = FileIdentity::of(m_destination)) {
            if (replaced->giveTo(m_fd))
                return true;
            m_ownerNotKept = errno == EPERM;
            return fail(QStringLiteral("Could not keep the owner, group and mode of %1"), errno);
        }
    }
    if (like) {
        like->giveWhatCanBeGivenTo(m_fd);
        return true;
    }
    if (::fchmod(m_fd, mode_t(mode)) != 0)
        return fail(QStringLiteral("Could not set the permissions of %1"), errno);
    return true;
}

bool PendingFile::write(const char *data, qsizetype size)
{
    if (m_fd < 0)
        return false;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(QStringLiteral("Could not write %1"), written == 0 ? ENOSPC : errno);
        m_flushed = false;
        data += written;
        size -= written;
    }
    return true;
}

bool PendingFile::flush()
{
    if (m_fd < 0)
        return false;
    if (!m_flushed && ::fsync(m_fd) != 0)
        return fail(QStringLiteral("Could not write %1"), errno);
    m_flushed = true;
    return true;
}

bool PendingFile::commit()
{
    // On disk before the rename, so a power cut cannot leave the new name on an empty file.
    if (!flush())
        return false;
    if (::rename(m_name.constData(), m_destination.constData()) != 0)
        return fail(QStringLiteral("Could not replace %1"), errno);
    // The lock goes with the descriptor, after the rename: until then the file is in use.
    ::close(m_fd);
    m_fd = -1;
    return true;
}

QString PendingFile::fileName() const
{
    return QFile::decodeName(m_name);
}

qsizetype allowOpenPendingFiles(qsizetype files)
{
    // What the process may open besides: its libraries, the files an edit opens, connections.
    constexpr rlim_t kRoom = 256;
    rlimit limit{};
    if (files <= 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::max<qsizetype>(files, 1);
    // A descriptor of a pipe or a socket leads nowhere, as a dangling link does.
    const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd"), QString(), QDir::NoSort,
                                    QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                   .count());
    if (limit.rlim_cur != RLIM_INFINITY) {
        // Never lowered, so runs one after another do not raise it further.
        rlim_t wanted = std::max(limit.rlim_cur, open + kRoom + rlim_t(files));
        if (limit.rlim_max != RLIM_INFINITY)
            wanted = std::min(wanted, limit.rlim_max);
        limit.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= open + kRoom + rlim_t(files))
        return files;
    return std::max<qsizetype>(qsizetype(limit.rlim_cur) - qsizetype(open + kRoom), 1);
}

void removeUnfinishedSaves(const QString &path, AtLink atLink)
{
    const FinalPath final = destinationOf(path, atLink);
    if (!final)
        return;
    const QByteArray &destination = final.path;
    const qsizetype slash = destination.lastIndexOf('/');
    const std::string_view name(destination.constData() + slash + 1, size_t(destination.size() - slash - 1));
    if (!name.empty())
        removeAbandoned(destination.left(slash + 1), nameTail(name));
}

void removeUnfinishedSavesIn(const QString &folder)
{
    removeAbandoned(QFile::encodeName(folder), {});
}

} // namespace platform
