#include "ReaderStartup.h"

#include "ControlLibraries.h"
#include "FileNames.h"
#include "FormWriteOut.h"
#include "LoadFormFile.h"
#include "LoadedForm.h"
#include "ProgramExit.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "Text.h"
#include "TrustRecords.h"
#include "frmReader.h"

#include <QFileInfo>

ReaderStartup::Outcome ReaderStartup::end()
{
    m_services.exit.now(0);
    return Outcome::Ended;
}

ReaderStartup::Outcome ReaderStartup::run(const QString &commandLine, LoadedForm &form, frmReader &window)
{
    if (isBlank(commandLine))
        return end();

    // The path is used as it stands: quotes and surrounding blanks are part of it.
    if (!QFileInfo(commandLine).isFile())
        return Outcome::EmptyWindow;

    LoadFormFile(commandLine, formsFolder(m_services.settings), form, formFileKey(m_services.settings));

    // The name becomes the form's folder, so anything but one plain file name is as bad as none.
    if (!isPlainFileName(form.Name)) {
        m_services.prompts.showMessage(nullptr, QString::fromLatin1(CorruptedFormText), MessageIcon::Critical, true);
        return end();
    }

    if (!TrustRecords::isTrusted(m_services.settings, form) && !m_services.prompts.askTrust(form))
        return end();

    form.FormUnlocked = form.Locked.isEmpty() || m_services.prompts.askPassword(&window, form);
    if (!form.FormUnlocked)
        return end();

    makeDefaultFormsFolder(m_services.settings);
    writeFormContent(form,
                     [this](const QString &path) { platform::registerControlLibrary(m_services.registry, path); });

    window.setCommandLine(commandLine);
    window.showForm(form);
    return Outcome::FormShown;
}
