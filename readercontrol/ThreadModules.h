#pragma once

#include "LoadedForm.h"
#include "ObjectSafety.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

class QThread;

// The answers to the trust question given on one thread, by form: signed, publisher and name.
using TrustAnswers = std::map<std::tuple<bool, QString, QString>, bool>;

// The control library's module data on one user-interface thread of its host: the object-safety
// flags, the loaded form and the trust question's answers, shared by every reader control on that
// thread. One open at a time uses the form, so an open marks it as taken. A page that shows one
// untrusted form in many controls asks once: the later opens of that form take the first answer.
struct ModuleData {
    ObjectSafety::Flags safety;
    LoadedForm form;
    TrustAnswers trustAnswers;
    bool opening = false;
};

// The module data of each thread, owned by one instance of the control library. The first use on
// a thread runs the library's start-up for it (Main), which declares the controls safe for
// scripting and for initialising; every open still needs the form trusted, on record or by the
// thread's answer, before it writes, registers or runs anything of it. A thread's data goes when
// the thread ends.
class ThreadModules {
public:
    ThreadModules() = default;
    ThreadModules(const ThreadModules &) = delete;
    ThreadModules &operator=(const ThreadModules &) = delete;

    // The calling thread's data.
    ModuleData &current();

private:
    static void Main(ModuleData &module);

    QMutex m_mutex; // guards the table only: each thread's data is used on its own thread
    std::unordered_map<const QThread *, std::unique_ptr<ModuleData>> m_modules;
    QObject m_context; // ends the watch on the threads with this object
};
