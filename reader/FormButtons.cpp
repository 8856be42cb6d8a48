/*
 * Handles a form button click by looking up, through the button's Tag, the control it was made
 * from and running that control's click script with the window's fields, names not cut at "~".
 */
#include "FormButtons.h"

#include "FormScripts.h"
#include "LoadedForm.h"

#include <utility>

FormButtons::FormButtons(const LoadedForm &form, FieldData fieldData, FormScripts &scripts, ButtonTag buttonTag)
    : m_form(form), m_fieldData(std::move(fieldData)), m_scripts(scripts), m_buttonTag(std::move(buttonTag))
{
}

void FormButtons::cmdButton_Click(int Index)
{
    const KTFields fields = FieldData::fieldsOf(m_fieldData.collect(), NameSplit::Plain);
    if (!m_buttonTag)
        return;
    // The button's Tag names the control; a name the form has no control for ends the click with
    // no script run.
    const auto control = m_form.FormControls.Item(m_buttonTag(Index));
    if (!control)
        return;
    m_scripts.RunScript(control->KT_ClickScript, m_form.Name, QStringLiteral("ControlClick"), &fields);
}
