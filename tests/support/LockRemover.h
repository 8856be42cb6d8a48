#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

// Another program that takes a lock file away again and again, on a thread of its own, while it
// lives: it removes the file, or puts a new empty file in its place, every `every`.
class LockRemover {
public:
    enum class Way { Remove, Replace };

    LockRemover(const QString &lockFile, Way way, std::chrono::milliseconds every = std::chrono::milliseconds(5))
        : m_thread([this, path = QFile::encodeName(lockFile), way, every] {
              const QByteArray aside = path + ".other";
              while (m_running) {
                  if (way == Way::Replace) {
                      const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                      if (fd >= 0)
                          ::close(fd);
                      m_taken += ::rename(aside.constData(), path.constData()) == 0;
                  } else {
                      m_taken += ::unlink(path.constData()) == 0;
                  }
                  std::this_thread::sleep_for(every);
              }
          })
    {
    }
    ~LockRemover() { stop(); }
    LockRemover(const LockRemover &) = delete;
    LockRemover &operator=(const LockRemover &) = delete;

    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    // How often it took the lock file away.
    int taken() const { return m_taken; }

private:
    std::atomic<bool> m_running = true;
    std::atomic<int> m_taken = 0;
    std::thread m_thread;
};
