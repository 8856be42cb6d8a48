#pragma once

#include "FileLock.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Another writer that holds the lock of a file, on a thread of its own, until it lets go after a
// while or when release() is called (or it ends): the waits under test run on the application's
// thread meanwhile.
class LockHolder {
public:
    explicit LockHolder(const QString &file, std::chrono::milliseconds letGoAfter = std::chrono::hours(1))
        : m_thread([this, file, letGoAfter] {
              platform::FileLock lock(platform::FileLock::lockPathFor(file));
              std::unique_lock guard(m_mutex);
              m_held = lock.tryLock(std::chrono::seconds(5));
              m_ready = true;
              m_changed.notify_all();
              m_changed.wait_for(guard, letGoAfter, [this] { return m_released; });
          })
    {
        std::unique_lock guard(m_mutex);
        m_changed.wait(guard, [this] { return m_ready; });
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // Whether it took the lock.
    bool held() const { return m_held; }

    void release()
    {
        {
            const std::lock_guard guard(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_held = false;
    bool m_released = false;
    std::thread m_thread;
};
