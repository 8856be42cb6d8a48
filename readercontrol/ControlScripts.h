#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace platform {
class ScriptHost;
}

namespace readercontrol {

// A form control's load script as the reader control runs it: no field values go in, and the six
// directive words ("Form.EndForm" and the others) are taken out, since nothing in a page acts on
// them. The empty text for a blank script.
QString PrepareScript(const QString &sScript);

// Runs the load scripts of forms opened in a page: each prepared script goes to a new file that
// only its owner may read, under the form's folder in the control's folder, runs through the
// script host and is deleted again, whatever happened. Line ends stay as the form gives them. The
// wait keeps the page painted and ends a script that runs past the time-out; a script that
// cannot be written or run leaves the open going on, and one that stopped on an error is told
// through tell.
class ControlScripts {
public:
    ControlScripts(platform::ScriptHost &host, QString folder, std::chrono::milliseconds timeout,
                   std::function<void(const QString &message)> tell);

    // sFolder: the form's name; sName: the event ("ControlLoad"), which names the file.
    void RunScript(const QString &sScript, const QString &sFolder, const QString &sName) const;

private:
    platform::ScriptHost &m_host;
    QString m_folder;
    std::chrono::milliseconds m_timeout;
    std::function<void(const QString &)> m_tell;
};

} // namespace readercontrol
