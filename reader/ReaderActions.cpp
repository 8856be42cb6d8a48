/*
 * Builds the form's action runner and form buttons for a reader window and hooks them to the
 * window's handlers. Both read field values and run scripts through the window at the moment of
 * use. The handlers are unhooked again when this object is destroyed.
 */
#include "ReaderActions.h"

#include "ControlSite.h"
#include "ControlSites.h"
#include "LoadedForm.h"
#include "ScriptRunner.h"
#include "frmReader.h"

namespace {

// The window's controls are looked up at each collection, so whatever the window holds then.
FieldData windowFields(frmReader &window, const LoadedForm &form)
{
    return FieldData(form.FormControls, [&window](const QString &name) { return window.formControls().find(name); });
}

RunScriptFunction windowScripts(frmReader &window)
{
    return
        [&window](const QString &script, const QString &folderName, const QString &eventName, const KTFields *fields) {
            // A window without a script runner skips the script without a message.
            if (ScriptRunner *runner = window.scriptRunner())
                runner->RunScript(script, folderName, eventName, fields);
        };
}

ActionRunner::Services runnerServices(frmReader &window, const ReaderActions::Services &services)
{
    ActionRunner::Services out;
    out.runScript = windowScripts(window);
    out.saveHistory = services.saveHistory;
    out.word = &services.word;
    out.database = &services.database;
    out.prompts = &services.prompts;
    out.owner = &window;
    return out;
}

} // namespace

ReaderActions::ReaderActions(frmReader &window, const LoadedForm &form, Services services)
    : m_window(&window), m_runner(form, windowFields(window, form), runnerServices(window, services)),
      m_buttons(form, windowFields(window, form), windowScripts(window), [&window](int index) {
          const platform::ControlSite *button = window.formButton(index);
          // A missing button gives an empty tag.
          return button ? button->tag() : QString();
      })
{
    // The handlers capture this and call both members, so they are set only after the initialiser
    // list has built them.
    window.setActionHandler([this](int nActionIndex) { m_runner.ProcessAction(nActionIndex); });
    window.setFormButtonHandler([this](int index) { m_buttons.cmdButton_Click(index); });
}

ReaderActions::~ReaderActions()
{
    // The window may already be gone, since QPointer clears itself; if it is still there, its
    // handlers must stop calling into this object.
    if (m_window) {
        m_window->setActionHandler({});
        m_window->setFormButtonHandler({});
    }
}
