/*
 * Keeps one ModuleData for each thread, made and initialised on the thread's first lookup and
 * erased when that thread object is destroyed.
 */
#include "ThreadModules.h"

#include <QMutexLocker>
#include <QThread>

void ThreadModules::Main(ModuleData &module)
{
    module.safety.safeForScripting = true;
    module.safety.safeForInitialising = true;
}

ModuleData &ThreadModules::current()
{
    QThread *thread = QThread::currentThread();
    QMutexLocker lock(&m_mutex);
    if (auto found = m_modules.find(thread); found != m_modules.end())
        return *found->second;
    // Held by pointer, so the returned reference stays valid when the table rehashes.
    auto module = std::make_unique<ModuleData>();
    Main(*module);
    ModuleData &data = *module;
    m_modules.emplace(thread, std::move(module));
    // Runs at once in whichever thread destroys the thread object, hence the lock. Having
    // m_context as the receiver drops the connection when this object goes.
    QObject::connect(
        thread, &QObject::destroyed, &m_context,
        [this, thread] {
            QMutexLocker unlock(&m_mutex);
            m_modules.erase(thread);
        },
        Qt::DirectConnection);
    return data;
}
