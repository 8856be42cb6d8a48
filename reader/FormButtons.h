#pragma once

#include "FieldData.h"

#include <QString>

#include <functional>

class FormScripts;
struct LoadedForm;

// The form's own buttons: a click runs the click script of the control the button was made
// from, with the window's fields (names not cut at "~"). A click saves no history and runs no
// action.
class FormButtons {
public:
    // The Tag of the form button with that index: the output mark of its control.
    using ButtonTag = std::function<QString(int index)>;

    FormButtons(const LoadedForm &form, FieldData fieldData, FormScripts &scripts, ButtonTag buttonTag);

    void cmdButton_Click(int Index);

private:
    const LoadedForm &m_form;
    FieldData m_fieldData;
    FormScripts &m_scripts;
    ButtonTag m_buttonTag;
};
