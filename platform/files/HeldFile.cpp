/*
 * Keeps a program's own files alive while a process uses them, and clears away the ones no living
 * process uses. A holder keeps a shared flock on the open file and removes the file when it lets
 * go; a clean-up takes an exclusive lock without waiting, so any file still held is skipped. Both
 * sides call stillNamed once they have the lock, so neither acts on a file that was removed or
 * replaced meanwhile.
 */
#include "HeldFile.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool stillNamed(int dirFd, const char *name, int fd)
{
    struct stat opened;
    struct stat named;
    // A removed file has no links left, so its number could be given to a new file. The name is
    // checked without following links, so a link at the name never matches.
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(opened, named);
}

HeldFile::~HeldFile()
{
    release();
}

HeldFile::HeldFile(HeldFile &&other) noexcept
    : m_path(std::exchange(other.m_path, QString())), m_fd(std::exchange(other.m_fd, -1))
{
}

HeldFile &HeldFile::operator=(HeldFile &&other) noexcept
{
    // Moving onto itself must not release, or the file would be removed.
    if (this != &other) {
        release();
        m_path = std::exchange(other.m_path, QString());
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool HeldFile::hold(const QString &path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    // A clean-up that locked the file first may be removing it: the lock waits for it to finish.
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) { }
    // Checked after the lock: a clean-up that held it may have removed the file meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !stillNamed(AT_FDCWD, name.constData(), fd)) {
        ::close(fd);
        return false;
    }
    m_path = path;
    m_fd = fd;
    return true;
}

void HeldFile::release()
{
    if (m_fd < 0)
        return;
    const QByteArray name = QFile::encodeName(m_path);
    // Only a name still naming this file is unlinked; closing then drops the lock.
    if (stillNamed(AT_FDCWD, name.constData(), m_fd))
        ::unlink(name.constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

void removeUnheldFilesIn(const QString &folder, const std::function<bool(std::string_view name)> &isOurs)
{
    removeUnheldFilesIn(QFile::encodeName(folder), isOurs);
}

void removeUnheldFilesIn(const QByteArray &folder, const std::function<bool(std::string_view name)> &isOurs)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isOurs(entry->d_name))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat locked;
        // A held file fails the non-blocking lock and is skipped.
        if (::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && stillNamed(dirFd, entry->d_name, fd))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace platform
