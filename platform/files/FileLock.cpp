#include "FileLock.h"

#include "FinalPath.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

// The signal that ends a blocked wait for a lock. Its handler does nothing; it only makes the
// waiting call return.
int wakeSignal()
{
    return SIGRTMIN + 4;
}

void ignoreWake(int) { }

// Sends the calling thread the wake signal at a deadline and every few milliseconds after it
// (one signal could come in the instant before the wait begins), while it lives.
class DeadlineSignal {
public:
    explicit DeadlineSignal(std::chrono::milliseconds after)
    {
        static std::once_flag handlerInstalled;
        std::call_once(handlerInstalled, [] {
            struct sigaction action { };
            action.sa_handler = ignoreWake;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0; // not SA_RESTART: the wait must return
            ::sigaction(wakeSignal(), &action, nullptr);
        });
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, wakeSignal());
        ::pthread_sigmask(SIG_UNBLOCK, &wake, &m_oldMask);

        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = wakeSignal();
        event._sigev_un._tid = ::gettid();
        if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
            return;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(after);
        itimerspec times{};
        times.it_value.tv_sec = seconds.count();
        times.it_value.tv_nsec = long(std::chrono::nanoseconds(after - seconds).count());
        if (times.it_value.tv_sec == 0 && times.it_value.tv_nsec == 0)
            times.it_value.tv_nsec = 1;
        times.it_interval.tv_nsec = 5'000'000;
        if (::timer_settime(m_timer, 0, &times, nullptr) != 0) {
            ::timer_delete(m_timer);
            return;
        }
        m_armed = true;
    }
    ~DeadlineSignal()
    {
        if (m_armed)
            ::timer_delete(m_timer);
        ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
    }
    DeadlineSignal(const DeadlineSignal &) = delete;
    DeadlineSignal &operator=(const DeadlineSignal &) = delete;

    bool armed() const { return m_armed; }

private:
    timer_t m_timer{};
    bool m_armed = false;
    sigset_t m_oldMask{};
};

// Tries again and again until the deadline; only for when no timer can be had.
bool pollLock(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        pause = std::min(pause * 2, std::chrono::milliseconds{20});
    }
}

// Takes the lock on fd within `timeout`; false with errno EWOULDBLOCK when a holder kept it.
bool takeLock(int fd, std::chrono::milliseconds timeout)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK || timeout <= std::chrono::milliseconds::zero())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const DeadlineSignal wake(timeout);
    if (!wake.armed())
        return pollLock(fd, deadline);
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0)
            return true;
        if (errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
    }
}

// The lock file, made when missing. Made for a file that others may change, it lets the same
// others take the lock, and no one else: a holder keeps every writer out.
int openLockFile(const QByteArray &path, const std::optional<FileIdentity> &lockedFile)
{
    constexpr int kFlags = O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    if (!lockedFile)
        return ::open(path.constData(), kFlags, 0600);
    const int made = ::open(path.constData(), kFlags | O_EXCL, 0600);
    if (made < 0)
        return errno == EEXIST ? ::open(path.constData(), kFlags, 0600) : -1;
    mode_t mode = S_IRUSR | S_IWUSR;
    if (lockedFile->mode & S_IWGRP)
        mode |= S_IRGRP | S_IWGRP;
    if (lockedFile->mode & S_IWOTH)
        mode |= S_IROTH | S_IWOTH;
    FileIdentity{lockedFile->owner, lockedFile->group, mode}.giveWhatCanBeGivenTo(made);
    return made;
}

} // namespace

FileLock::FileLock(QString lockPath, std::optional<FileIdentity> lockedFile)
    : m_path(std::move(lockPath)), m_lockedFile(lockedFile)
{
}

FileLock::~FileLock()
{
    unlock();
}

QString FileLock::lockPathFor(const QString &file)
{
    // A loop of links has no final file; its writers find that out before they lock.
    const FinalPath final = finalPath(file);
    return (final ? final.text() : file) + QStringLiteral(".lock");
}

bool FileLock::tryLock(std::chrono::milliseconds timeout)
{
    if (m_fd >= 0)
        return true;
    m_error.clear();
    const int fd = openLockFile(QFile::encodeName(m_path), m_lockedFile);
    if (fd < 0) {
        m_error = QStringLiteral("Could not open the lock file %1: %2")
                      .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (takeLock(fd, timeout)) {
        m_fd = fd;
        return true;
    }
    if (errno != EWOULDBLOCK)
        m_error = QStringLiteral("Could not lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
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
