#pragma once

#include "FieldData.h"

#include <QString>

#include <functional>

class QWidget;
class ReaderPrompts;
struct KTAction;
struct LoadedForm;

namespace platform {
class DatabaseService;
class WordApplication;
} // namespace platform

// RunScript(script, folder name, event name, fields) of the reader's script runner.
using RunScriptFunction = std::function<void(const QString &script, const QString &folderName, const QString &eventName,
                                             const KTFields *fields)>;
// Hands one field-data string to the history: an empty store name is the form's own history.
using SaveHistoryFunction = std::function<void(const QString &data, const QString &storeName)>;

// Carries out one of the loaded form's actions with what the user has entered: collects the
// field-data string, gives it to the history, and by the action's type fills a new Word
// document, adds a database row or runs the action's script, between its before- and
// after-scripts. An output that fails is reported to the user; the runner never pumps window
// events itself, so the window decides what may happen while it runs.
class ActionRunner {
public:
    struct Services {
        RunScriptFunction runScript;
        SaveHistoryFunction saveHistory;
        platform::WordApplication *word = nullptr;
        platform::DatabaseService *database = nullptr;
        ReaderPrompts *prompts = nullptr;
        QWidget *owner = nullptr; // of the messages
    };

    ActionRunner(const LoadedForm &form, FieldData fieldData, Services services);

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
    bool m_running = false;
};
