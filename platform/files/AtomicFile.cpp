#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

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

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

AtomicWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                      QFileDevice::Permissions permissions)
{
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {false, systemError(QStringLiteral("Could not create a file beside %1").arg(path), errno)};

    auto fail = [&](const QString &what) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.constData());
        return AtomicWriteResult{false, systemError(what.arg(path), error)};
    };
    if (::fchmod(fd, modeOf(permissions)) != 0)
        return fail(QStringLiteral("Could not set the permissions of %1"));
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return fail(QStringLiteral("Could not write %1"));
    // On disk before the rename, so a power cut cannot leave the new name on an empty file.
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("Could not write %1"));
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        return {false, systemError(QStringLiteral("Could not write %1").arg(path), error)};
    }
    if (::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        return {false, systemError(QStringLiteral("Could not replace %1").arg(path), error)};
    }
    return {true, QString()};
}

FileRead readWholeFile(const QString &path, QByteArray &bytes, QString &message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return file.exists() ? FileRead::Unreadable : FileRead::Missing;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        message = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return FileRead::Unreadable;
    }
    return FileRead::Ok;
}

void removeUnfinishedSaves(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    // mkstemp's suffix: six letters or digits.
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString base = info.fileName();
    const QStringList entries = folder.entryList({base + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (suffix.match(QStringView(entry).mid(base.size())).hasMatch())
            QFile::remove(folder.filePath(entry));
    }
}

} // namespace platform
