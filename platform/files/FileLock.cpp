#include "FileLock.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

FileLock::FileLock(QString lockPath) : m_path(std::move(lockPath)) { }

FileLock::~FileLock()
{
    unlock();
}

QString FileLock::lockPathFor(const QString &file)
{
    return file + QStringLiteral(".lock");
}

bool FileLock::tryLock(std::chrono::milliseconds timeout)
{
    if (m_fd >= 0)
        return true;
    m_error.clear();
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("Could not open the lock file %1: %2")
                      .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = QStringLiteral("Could not lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        pause = std::min(pause * 2, std::chrono::milliseconds{20});
    }
    ::close(fd);
    return false;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Closing the descriptor releases the lock.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
