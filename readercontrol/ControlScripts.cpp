/*
 * Takes the directive words out of a form's load script and adds a CRLF ending. It then hands the
 * script to runScriptFile, together with the host, folder, time-out and tell callback that
 * ControlScripts stores when it is constructed.
 */
#include "ControlScripts.h"

#include "ScriptRunner.h"
#include "Text.h"

namespace readercontrol {

QString PrepareScript(const QString &sScript)
{
    // nullptr passes no field values, and the directive flags that are found are thrown away.
    DirectiveFlags ignored;
    return ScriptRunner::PrepareScript(sScript, nullptr, ignored);
}

ControlScripts::ControlScripts(platform::ScriptHost &host, QString folder, std::chrono::milliseconds timeout,
                               std::function<void(const QString &)> tell)
    : m_host(host), m_folder(std::move(folder)), m_timeout(timeout), m_tell(std::move(tell))
{
}

void ControlScripts::RunScript(const QString &sScript, const QString &sFolder, const QString &sName) const
{
    if (isBlank(sScript))
        return;
    runScriptFile(m_host, m_folder, sFolder, sName, PrepareScript(sScript) + QStringLiteral("\r\n"), m_timeout, m_tell);
}

} // namespace readercontrol
