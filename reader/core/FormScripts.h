#pragma once

#include "KTField.h"

#include <QString>

// Runs a form's scripts for the reader's runners: RunScript(script, folder name, event name,
// fields). The real one is ScriptRunner; tests of the runners hand in their own.
class FormScripts {
public:
    virtual ~FormScripts() = default;

    // A blank script does nothing. fields is null where the caller has no field values.
    virtual void RunScript(const QString &script, const QString &folderName, const QString &eventName,
                           const KTFields *fields)
        = 0;
};
