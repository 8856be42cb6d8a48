#pragma once

#include <QString>

namespace Stackwell {

// What the action button under the details panel offers for the selected form.
enum class FormAction {
    RunForm, // a form of the local library
    Download, // a free form of the online catalogue, or a priced one once signed on
    SignIn, // a priced form of the online catalogue before signing on
    None, // "Coming Soon": the button is hidden
};

struct FormActionChoice {
    FormAction action = FormAction::RunForm;
    bool showsCost = false; // the price labels show the form's cost
};

// The button's caption lblSignIn: "Run Form", "Download" or "Sign In"; empty for None, which
// leaves the caption as it was.
QString formActionCaption(FormAction action);

// The choice for a form by the library shown, its cost (compared exactly) and the sign-on.
FormActionChoice chooseFormAction(bool onlineLibrary, const QString &cost, bool signedOn);

} // namespace Stackwell
