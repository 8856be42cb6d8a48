/*
 * Writes a file whole through a PendingFile and reads a regular file whole into memory under a
 * size cap. The path reader opens the file without blocking and hands its descriptor to the
 * descriptor reader, which does the checks and the reading.
 */
#include "AtomicFile.h"

#include "Descriptor.h"

#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

Result<FileRead, QByteArray> notRead(FileRead outcome, const QString &path, const QString &why)
{
    // Every read failure names the file the same way: "Could not read PATH: WHY".
    return Result<FileRead, QByteArray>::failure(outcome, QStringLiteral("Could not read %1: %2").arg(path, why));
}

} // namespace

Result<> writeFileAtomically(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                             AtLink atLink)
{
    PendingFile file(path, atLink);
    // Each step runs only when the one before it succeeded, so file.error() gives the message of
    // the first step that failed.
    if (!file.open(permissions) || !file.write(bytes) || !file.commit())
        return Result<>::failure(file.error());
    return Result<>::success();
}

Result<FileRead, QByteArray> readWholeFile(const QString &path, qint64 maxBytes)
{
    // Without blocking: opening a pipe that nobody writes would wait for ever.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        const int error = errno;
        // Only a missing entry counts as Missing; a denied permission or any other error is
        // Unreadable.
        return notRead(error == ENOENT ? FileRead::Missing : FileRead::Unreadable, path,
                       QString::fromLocal8Bit(std::strerror(error)));
    }
    return readWholeFile(file.fd, path, maxBytes);
}

Result<FileRead, QByteArray> readWholeFile(int fd, const QString &path, qint64 maxBytes)
{
    const auto failed = [&](const QString &why) { return notRead(FileRead::Unreadable, path, why); };
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return failed(QStringLiteral("it is not a regular file"));
    // Built once, since both the size check and the read loop may refuse the file for its size.
    const QString tooLarge = QStringLiteral("it is larger than the %1 such a file may have")
                                 .arg(QLocale::c().formattedDataSize(maxBytes, 0));
    if (status.st_size > maxBytes)
        return failed(tooLarge);

    // One byte past the cap tells a file that grew since it was measured.
    QByteArray buffer(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        // For a 10-byte file, the 11-byte buffer is never filled: read returns 0 and the loop ends
        // at size 10. Only a file that grew fills the buffer, and it is then enlarged unless it is
        // already past the cap.
        if (size == buffer.size()) {
            if (size > maxBytes)
                return failed(tooLarge);
            // Never beyond maxBytes + 1, so a file over the cap fills the buffer and is refused
            // rather than read on.
            buffer.resize(std::min<qint64>(maxBytes + 1, std::max<qint64>(size * 2, 4096)));
        }
        const ssize_t got = ::read(fd, buffer.data() + size, size_t(buffer.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(QString::fromLocal8Bit(std::strerror(errno)));
        // Zero bytes read means the end of the file.
        if (got == 0)
            break;
        size += got;
    }
    if (size > maxBytes)
        return failed(tooLarge);
    buffer.truncate(size);
    return Result<FileRead, QByteArray>::success(std::move(buffer));
}

} // namespace platform
