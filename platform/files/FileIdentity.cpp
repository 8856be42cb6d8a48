#include "FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kPermissionBits = 07777;

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_uid, status.st_gid, status.st_mode & kPermissionBits};
}

bool FileIdentity::giveTo(int fd) const
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return false;
    if ((status.st_uid != owner || status.st_gid != group) && ::fchown(fd, owner, group) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, mode) == 0;
}

void FileIdentity::giveWhatCanBeGivenTo(int fd) const
{
    if (giveTo(fd))
        return;
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return;
    // Another user's: the group where the caller is one of it, and the mode in any case.
    if (!FileIdentity{status.st_uid, group, mode}.giveTo(fd))
        FileIdentity{status.st_uid, status.st_gid, mode}.giveTo(fd);
}

} // namespace platform
