#pragma once

#include "ActionRunner.h"
#include "FormButtons.h"

#include <QPointer>

class frmReader;
class ReaderPrompts;
struct LoadedForm;

namespace platform {
class DatabaseService;
class WordApplication;
} // namespace platform

// Connects a reader window to the form's actions and buttons: the Process button (and whoever
// else is handed actionRunner(), such as the actions menu) runs ProcessAction, a form button's
// click runs its click script. Scripts go through the window's own script runner. Keep this
// object alive as long as the window: the window's handlers call into it.
class ReaderActions {
public:
    struct Services {
        platform::WordApplication &word;
        platform::DatabaseService &database;
        ReaderPrompts &prompts;
        SaveHistoryFunction saveHistory;
    };

    ReaderActions(frmReader &window, const LoadedForm &form, Services services);
    ~ReaderActions();
    ReaderActions(const ReaderActions &) = delete;
    ReaderActions &operator=(const ReaderActions &) = delete;

    ActionRunner &actionRunner() { return m_runner; }
    FormButtons &formButtons() { return m_buttons; }

private:
    QPointer<frmReader> m_window;
    ActionRunner m_runner;
    FormButtons m_buttons;
};
