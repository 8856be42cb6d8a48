#include "ReaderStartup.h"

#include "FormContent.h"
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

    FormLoadResult loaded
        = LoadFormFile(commandLine, formsFolder(m_services.settings), formFileKey(m_services.settings));
    // The text is fixed: it names neither the file nor what was wrong with it.
    if (!loaded) {
        m_services.prompts.showMessage(nullptr, QString::fromLatin1(CorruptedFormText), MessageIcon::Critical, true);
        return end();
    }
    form = std::move(loaded).value();

    if (!TrustRecords::isTrusted(m_services.settings, form) && !m_services.prompts.askTrust(form))
        return end();

    form.FormUnlocked = form.Locked.isEmpty() || m_services.prompts.askPassword(&window, form);
    if (!form.FormUnlocked)
        return end();

    makeDefaultFormsFolder(m_services.settings);
    // The form opens all the same; the user learns why some of its controls may be missing.
    if (const platform::Result<> written = writeAndRegisterFormContent(form, m_services.registry); !written)
        m_services.prompts.showMessage(nullptr, written.message(), MessageIcon::Critical, true);

    window.setCommandLine(commandLine);
    window.showForm(form);
    return Outcome::FormShown;
}
