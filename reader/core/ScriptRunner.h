#pragma once

#include "FormScripts.h"
#include "KTField.h"
#include "ProgramExit.h"
#include "ScriptHost.h"

#include <QString>

#include <chrono>
#include <functional>

// The six directive words a form script may hold ("Form." followed by the name). Only EndForm
// and NextTab have an effect; the others are taken out of the script and cleared.
struct DirectiveFlags {
    bool EndForm = false;
    bool NextTab = false;
    bool PreviousTab = false;
    bool ClearFields = false;
    bool LoadState = false;
    bool SaveState = false;
};

// Writes fileText as a new script file "<eventName>-XXXXXX.vbs" that only its owner may read, in
// the form's folder (formsFolder/folderName, made when missing), runs it through the host and
// deletes it again; a script that stopped on an error is told through tell. A folder or event
// name that is not one plain file name writes nothing, since the name comes from the form's file;
// nothing runs either when no file could be written.
void runScriptFile(platform::ScriptHost &host, const QString &formsFolder, const QString &folderName,
                   const QString &eventName, const QString &fileText, std::chrono::milliseconds timeout,
                   const std::function<void(const QString &message)> &tell);

// Runs a form's scripts: puts field values into the script text, takes out the directive words,
// writes the text to a private file in the form's folder, runs it through the script host and
// carries out the directives afterwards. A script that stopped on an error is told through tell.
class ScriptRunner final : public FormScripts {
public:
    ScriptRunner(platform::ScriptHost &host, ProgramExit programExit, QString formsFolder, std::chrono::seconds timeout,
                 std::function<void()> nextTab, std::function<void(const QString &message)> tell);

    // The script with each "Form.<field name>" replaced by the value as a VBScript expression (the
    // longest matching name wins) and each directive word removed and flagged. One pass over the
    // script: inserted values are never scanned again. Without fields only directives are handled.
    // A value's characters that the script file's code page lacks come from a function that the
    // text then defines at its end.
    static QString PrepareScript(const QString &script, const KTFields *fields, DirectiveFlags &flags);

    // Runs one script; a blank script does nothing. folderName is the form's Name, eventName
    // names the script file. Ends the program when the script holds "Form.EndForm".
    void RunScript(const QString &script, const QString &folderName, const QString &eventName,
                   const KTFields *fields) override;

    const DirectiveFlags &flags() const { return m_flags; }

private:
    platform::ScriptHost &m_host;
    ProgramExit m_programExit;
    QString m_formsFolder;
    std::chrono::seconds m_timeout;
    std::function<void()> m_nextTab;
    std::function<void(const QString &)> m_tell;
    DirectiveFlags m_flags;
};
