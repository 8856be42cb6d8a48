#pragma once

#include "FieldData.h"

#include <QString>

class FormHistory;
class FormScripts;
class QWidget;
class ReaderPrompts;
struct KTAction;
struct LoadedForm;

namespace platform {
class DatabaseService;
class WordApplication;
} // namespace platform

// Carries out one of the loaded form's actions with what the user has entered: collects the
// field-data string, gives it to the history, and by the action's type fills a new Word
// document, adds a database row or runs the action's script, between its before- and
// after-scripts. An output that fails is reported to the user; the runner never pumps window
// events itself, so the window decides what may happen while it runs.
class ActionRunner {
public:
    struct Services {
        FormScripts &scripts;
        FormHistory &history;
        platform::WordApplication &word;
        platform::DatabaseService &database;
        ReaderPrompts &prompts;
    };

    // owner: the window the messages belong to (none for a runner without a window).
    ActionRunner(const LoadedForm &form, FieldData fieldData, Services services, QWidget *owner = nullptr);

    // nActionIndex counts from 1 over all of the form's actions, hidden ones too. An index that
    // names no action still saves the history, and does nothing else.
    void ProcessAction(int nActionIndex);

    // Adds one row to the table, columns mapped to fields by "column||field}{" records. A row
    // is stored only when every mapped field is on the form; every failure is shown.
    void DatabaseOutput(const QString &connection, const QString &table, const QString &columnMap,
                        const KTFields &fields);

    bool isRunning() const { return m_running; }

private:
    void wordOutput(const KTAction &action, const KTFields &fields);
    void databaseAction(const KTAction &action, const KTFields &fields);
    void runScript(const QString &script, const QString &eventName, const KTFields &fields);
    void report(const QString &message);

    const LoadedForm &m_form;
    FieldData m_fieldData;
    Services m_services;
    QWidget *m_owner;
    bool m_running = false;
};
