#include "FinalPath.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace platform {

namespace {

// The most links the kernel follows in opening one path.
constexpr int kMaxLinks = 40;

} // namespace

QString FinalPath::text() const
{
    return error == 0 ? QFile::decodeName(path) : QString::fromLocal8Bit(std::strerror(error));
}

FinalPath finalPath(const QString &path)
{
    QByteArray current = QFile::encodeName(path);
    // The kernel's own count: a path it cannot open for too many links is not followed here
    // either, and one it can open takes no more than its limit below.
    struct stat status;
    if (::stat(current.constData(), &status) != 0 && errno == ELOOP)
        return {{}, ELOOP};
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        if (::lstat(current.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return {current, 0};
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (size <= 0 || size >= target.size())
            return {current, 0};
        target.truncate(size);
        // A relative target is relative to the link's folder, as the kernel reads it; ".." is
        // left to the kernel too, which takes it from the folder the link really lies in.
        if (!target.startsWith('/'))
            target.prepend(current.left(current.lastIndexOf('/') + 1));
        current = target;
    }
    return {{}, ELOOP};
}

} // namespace platform
