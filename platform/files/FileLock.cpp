#include "FileLock.h"

#include "FinalPath.h"
#include "HeldFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The signal that ends a blocked wait for a lock. Its handler does nothing; it only makes the
// waiting call return.
int wakeSignal()
{
    return SIGRTMIN + 4;
}

void ignoreWake(int) { }

void installWakeHandler()
{
    static std::once_flag handlerInstalled;
    std::call_once(handlerInstalled, [] {
        struct sigaction action { };
        action.sa_handler = ignoreWake;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // not SA_RESTART: the wait must return
        ::sigaction(wakeSignal(), &action, nullptr);
    });
}

// Sends the calling thread the wake signal at a deadline and every few milliseconds after it
// (one signal could come in the instant before the wait begins), while it lives.
class DeadlineSignal {
public:
    explicit DeadlineSignal(std::chrono::milliseconds after)
    {
        installWakeHandler();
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

// Whether a wait for the lock ends without it: cancelled (errno ECANCELED), or at its deadline
// (EWOULDBLOCK).
bool waitEnds(std::chrono::steady_clock::time_point deadline, const std::atomic<bool> &cancelled)
{
    if (cancelled) {
        errno = ECANCELED;
        return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
        errno = EWOULDBLOCK;
        return true;
    }
    return false;
}

// Tries again and again until the deadline; only for when no timer can be had.
bool pollLock(int fd, std::chrono::steady_clock::time_point deadline, const std::atomic<bool> &cancelled)
{
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (waitEnds(deadline, cancelled))
            return false;
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        pause = std::min(pause * 2, std::chrono::milliseconds{20});
    }
}

// Blocks on the lock for up to `timeout`. False with errno EWOULDBLOCK when a holder kept it,
// ECANCELED when `cancelled` was set (and the thread woken by the wake signal).
bool waitForLock(int fd, std::chrono::milliseconds timeout, const std::atomic<bool> &cancelled)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const DeadlineSignal wake(timeout);
    if (!wake.armed())
        return pollLock(fd, deadline, cancelled);
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0)
            return true;
        if (errno != EINTR || waitEnds(deadline, cancelled))
            return false;
    }
}

// Never through a link: a link at the lock's name, dangling or not, could make or lock a file
// anywhere, such as in another user's home, and is refused instead.
constexpr int kLockFileFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The owner, group and mode of a new lock file for a file that others may change: the same
// others may take the lock, and no one else.
FileIdentity lockFileIdentity(const FileIdentity &lockedFile)
{
    mode_t mode = S_IRUSR | S_IWUSR;
    if (lockedFile.mode & S_IWGRP)
        mode |= S_IRGRP | S_IWGRP;
    if (lockedFile.mode & S_IWOTH)
        mode |= S_IROTH | S_IWOTH;
    return {lockedFile.owner, lockedFile.group, mode};
}

// Makes the lock file under a name of its own, gives it its owner and mode and only then links
// it into place, so that none of those others meets it while it would still turn them away.
// errno EEXIST: someone else made it first.
int linkNewLockFile(const QByteArray &path, const FileIdentity &identity)
{
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray aside = path.left(slash + 1) + ".tessaly-lock-XXXXXX";
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    identity.giveWhatCanBeGivenTo(fd);
    const int linked = ::link(aside.constData(), path.constData());
    const int error = errno;
    ::unlink(aside.constData());
    if (linked == 0)
        return fd;
    ::close(fd);
    errno = error;
    return -1;
}

// The lock file, made when missing. Made for a file that others may change, it lets the same
// others take the lock, and no one else: a holder keeps every writer out.
int openLockFile(const QByteArray &path, const std::optional<FileIdentity> &lockedFile)
{
    if (!lockedFile)
        return ::open(path.constData(), kLockFileFlags, 0600);
    // Another program may make or remove it meanwhile.
    const FileIdentity identity = lockFileIdentity(*lockedFile);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int existing = ::open(path.constData(), kLockFileFlags & ~O_CREAT);
        if (existing >= 0 || errno != ENOENT)
            return existing;
        const int linked = linkNewLockFile(path, identity);
        if (linked >= 0)
            return linked;
        if (errno != EEXIST)
            break; // a file system without links, say: made in place, as before
    }
    const int made = ::open(path.constData(), kLockFileFlags | O_EXCL, 0600);
    if (made < 0)
        return errno == EEXIST ? ::open(path.constData(), kLockFileFlags, 0600) : -1;
    identity.giveWhatCanBeGivenTo(made);
    return made;
}

bool onApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

// The same wait on the application's thread: the kernel wait runs on a thread of its own while
// the event loop runs here, so windows keep painting and taking input. The loop also ends when
// the application is told to quit; the wait is then cut short, with errno ECANCELED.
bool waitWhileEventsRun(int fd, std::chrono::milliseconds timeout)
{
    // Before the first wake signal can be sent: its default action would end the process.
    installWakeHandler();
    std::atomic<bool> cancelled = false;
    std::atomic<bool> done = false;
    bool taken = false;
    int error = 0;
    QEventLoop loop;
    std::thread waiter([&] {
        taken = waitForLock(fd, timeout, cancelled);
        error = errno;
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    if (!done) {
        cancelled = true;
        // Again and again: one signal could come in the instant before the wait begins.
        while (!done) {
            ::pthread_kill(waiter.native_handle(), wakeSignal());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    waiter.join();
    errno = error;
    return taken;
}

// A lock file as the kernel knows it, whatever path reached it. The change time tells a file
// made anew apart from a removed one whose number it was given.
struct LockFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    time_t changedSeconds = 0;
    long changedNanoseconds = 0;

    explicit LockFileIdentity(const struct stat &status)
        : device(status.st_dev), inode(status.st_ino), changedSeconds(status.st_ctim.tv_sec),
          changedNanoseconds(status.st_ctim.tv_nsec)
    {
    }
    bool operator==(const LockFileIdentity &) const = default;
};

// The lock files whose holder outlasted a whole wait of this process. It belongs to the process,
// as the kernel's own locks do: every writer of the process learns from the first one's wait,
// however and wherever it was made, so a stuck holder costs the program one time-out rather than
// one for each of its writes.
class StuckLocks {
public:
    static StuckLocks &ofProcess()
    {
        static StuckLocks locks;
        return locks;
    }

    bool contains(const LockFileIdentity &lock) const
    {
        const std::lock_guard guard(m_mutex);
        return std::find(m_locks.cbegin(), m_locks.cend(), lock) != m_locks.cend();
    }
    void add(const LockFileIdentity &lock)
    {
        const std::lock_guard guard(m_mutex);
        if (std::find(m_locks.cbegin(), m_locks.cend(), lock) == m_locks.cend())
            m_locks.push_back(lock);
    }
    void remove(const LockFileIdentity &lock)
    {
        const std::lock_guard guard(m_mutex);
        m_locks.erase(std::remove(m_locks.begin(), m_locks.end(), lock), m_locks.end());
    }

private:
    mutable std::mutex m_mutex;
    std::vector<LockFileIdentity> m_locks;
};

// The locks that the application's thread awaits in its event loop, outermost first. A writer
// that an event starts meanwhile does not wait for one of them: the outer wait cannot return, nor
// let go of the lock it may have taken by then, before the inner one has, which would only run
// out its time.
std::vector<LockFileIdentity> &awaitedByEvents()
{
    static std::vector<LockFileIdentity> awaited;
    return awaited;
}

// Takes the lock on fd within `timeout`; false with errno EWOULDBLOCK when a holder kept it. A
// lock whose holder outlasted an earlier wait is only tried, until that holder lets go.
bool takeLock(int fd, const LockFileIdentity &lock, std::chrono::milliseconds timeout)
{
    StuckLocks &stuck = StuckLocks::ofProcess();
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        stuck.remove(lock);
        return true;
    }
    if (errno != EWOULDBLOCK || timeout <= std::chrono::milliseconds::zero())
        return false;
    const bool eventLoop = onApplicationThread();
    std::vector<LockFileIdentity> &awaited = awaitedByEvents();
    if (stuck.contains(lock) || (eventLoop && std::find(awaited.cbegin(), awaited.cend(), lock) != awaited.cend())) {
        errno = EWOULDBLOCK;
        return false;
    }
    bool taken = false;
    if (eventLoop) {
        awaited.push_back(lock);
        taken = waitWhileEventsRun(fd, timeout);
        const int error = errno;
        awaited.pop_back();
        errno = error;
    } else {
        const std::atomic<bool> notCancelled = false;
        taken = waitForLock(fd, timeout, notCancelled);
    }
    if (taken)
        return true;
    if (errno == EWOULDBLOCK) {
        stuck.add(lock);
        return false;
    }
    // Cut short by the application's quitting: the holder was not waited out, only given up on.
    if (errno == ECANCELED)
        errno = EWOULDBLOCK;
    return false;
}

// How often a lock file that is removed or replaced each time it is taken is taken again before
// the lock is given up as unusable.
constexpr int kLockAttempts = 100;

// Why the lock file at `path` could not be opened (errno `error`).
QString unusableLockFile(const QByteArray &path, int error)
{
    const QString name = QFile::decodeName(path);
    if (struct stat status{}; error == ELOOP && ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return QStringLiteral("Could not use the lock file %1: it is a symbolic link, which a lock file may not be. "
                              "Remove the link, and try again.")
            .arg(name);
    return QStringLiteral("Could not open the lock file %1: %2")
        .arg(name, QString::fromLocal8Bit(std::strerror(error)));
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
    const QByteArray path = QFile::encodeName(m_path);
    const auto notLocked = [&](int fd, int error) {
        if (error != EWOULDBLOCK)
            m_error = QStringLiteral("Could not lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
        ::close(fd);
        return false;
    };
    // Another program may remove or replace the lock file while this one waits for it, or in the
    // instant it takes it: the lock it then holds is on a file that the next writer, making the
    // file anew, never locks. It is taken again, on what the name holds now, as a turn of its own
    // (a wait cut short could take a live holder for a stuck one).
    for (int attempt = 1;; ++attempt) {
        const int fd = openLockFile(path, m_lockedFile);
        if (fd < 0) {
            m_error = unusableLockFile(path, errno);
            return false;
        }
        struct stat status { };
        if (::fstat(fd, &status) != 0)
            return notLocked(fd, errno);
        if (!takeLock(fd, LockFileIdentity(status), timeout))
            return notLocked(fd, errno);
        if (stillNamed(AT_FDCWD, path.constData(), fd)) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
        if (attempt == kLockAttempts) {
            m_error
                = QStringLiteral("Could not lock %1: it was removed or replaced each time it was taken").arg(m_path);
            return false;
        }
    }
}

bool FileLock::stillHeld() const
{
    return m_fd >= 0 && stillNamed(AT_FDCWD, QFile::encodeName(m_path).constData(), m_fd);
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
