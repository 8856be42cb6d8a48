/*
 * Turns a form's library, cost and sign-on state into the action button's choice and its caption.
 */
#include "FormAction.h"

namespace Stackwell {

QString formActionCaption(FormAction action)
{
    switch (action) {
    case FormAction::RunForm:
        return QStringLiteral("Run Form");
    case FormAction::Download:
        return QStringLiteral("Download");
    case FormAction::SignIn:
        return QStringLiteral("Sign In");
    case FormAction::None:
        break;
    }
    return {};
}

FormActionChoice chooseFormAction(bool onlineLibrary, const QString &cost, bool signedOn)
{
    // Forms of the local library never show a cost.
    if (!onlineLibrary)
        return {FormAction::RunForm, false};
    // Costs are matched exactly, so "free" or "FREE " falls to the priced case and needs a
    // sign-on.
    if (cost == QLatin1String("FREE"))
        return {FormAction::Download, true};
    if (cost == QLatin1String("Coming Soon"))
        return {FormAction::None, true};
    return {signedOn ? FormAction::Download : FormAction::SignIn, true};
}

} // namespace Stackwell
