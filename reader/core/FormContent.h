#pragma once

#include "Result.h"

struct LoadedForm;

namespace platform {
class Registry;
}

// Writes the form's carried files into its folder (writeFormContent) and registers the control
// libraries among them. The form opens either way: a failure only says, for the user, that a
// library could not be recorded in the user hive (busy with another program, say) and why, so
// that the form may lack some of its controls. A file that is no control library is passed over
// without a word, as a silent registration does.
platform::Result<> writeAndRegisterFormContent(LoadedForm &form, platform::Registry &registry);

inline constexpr auto FormControlsNotRegisteredText
    = "A control library of this form could not be registered, so the form may not show all of its controls.";
