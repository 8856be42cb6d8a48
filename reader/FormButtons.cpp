#include "FormButtons.h"

#include "LoadedForm.h"

#include <utility>

FormButtons::FormButtons(const LoadedForm &form, FieldData fieldData, RunScriptFunction runScript, ButtonTag buttonTag)
    : m_form(form), m_fieldData(std::move(fieldData)), m_runScript(std::move(runScript)),
      m_buttonTag(std::move(buttonTag))
{
}

void FormButtons::cmdButton_Click(int Index)
{
    const KTFields fields = FieldData::fieldsOf(m_fieldData.collect(), NameSplit::Plain);
    if (!m_buttonTag || !m_runScript)
        return;
    const auto control = m_form.FormControls.Item(m_buttonTag(Index));
    if (!control)
        return;
    m_runScript(control->KT_ClickScript, m_form.Name, QStringLiteral("ControlClick"), &fields);
}
