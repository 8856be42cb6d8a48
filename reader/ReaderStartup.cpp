#include "ReaderStartup.h"

#include "FileNames.h"
#include "LoadFormFile.h"
#include "LoadedForm.h"
#include "ProgramExit.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "Text.h"
#include "TrustRecords.h"
#include "frmReader.h"

#include <QFileInfo>

ReaderStartup::ReaderStartup(Services services) : m_services(std::move(services)) { }

ReaderStartup::Outcome ReaderStartup::end()
{
    m_services.exit.now(0);
    return Outcome::Ended;
}

ReaderStartup::Outcome ReaderStartup::run(const QString &commandLine, LoadedForm &form, frmReader &window)
{
    window.resetForStartup();

    if (isBlank(commandLine))
        return end();

    // The path is used as it stands: quotes and surrounding blanks are part of it.
    if (!QFileInfo(commandLine).isFile())
        return Outcome::EmptyWindow;

    LoadFormFile(commandLine, formsFolder(m_services.settings), form, formFileKey(m_services.settings));
    window.attachForm(form);

    // The name becomes the form's folder, so anything but one plain file name is as bad as none.
    if (!isPlainFileName(form.Name)) {
        m_services.prompts.showMessage(nullptr, QString::fromLatin1(CorruptedFormText), MessageIcon::Critical, true);
        return end();
    }

    if (!TrustRecords::isTrusted(m_services.settings, form) && !m_services.prompts.askTrust(form))
        return end();

    window.showFormName(form.Name);

    form.FormUnlocked = form.Locked.isEmpty() || m_services.prompts.askPassword(&window, form);
    if (!form.FormUnlocked)
        return end();

    if (m_services.writeOut)
        m_services.writeOut(form);

    // A logo that is not a picture is left out; the form still opens.
    if (!isBlank(form.LogoPath) && QFileInfo(form.LogoPath).isFile())
        window.showFormLogo(form.LogoPath);

    window.buildFormControls(form);

    if (!isBlank(form.DisplayText))
        window.showDisplayLink(form.DisplayText, form.DisplayLink);

    window.layoutTabStrip();
    window.showFirstPage();
    window.applyFormCaptions(form.Name);
    return Outcome::FormShown;
}
