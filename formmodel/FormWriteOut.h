#pragma once

#include <QString>

#include <functional>

struct LoadedForm;

// Registers a file that the write-out has just written, which may be a control library.
using RegisterDependency = std::function<void(const QString &path)>;

// Writes the form's carried content into its folder under the forms folder and records where
// it now lies: "Logo.ico" (when the form has a Logo element with some bytes; sets LogoPath), each dependency
// file (registered right after it is written, in file order) and each Word/RTF template as the
// action's name with ".dot"/".doc" (becomes that action's KT_ActionReference). Run it only
// after the publisher is trusted and a locked form is unlocked.
//
// Every file is written whole or not at all; a write that fails skips the step after it and
// leaves an older file of that name as it was. Names from the form that are not one plain file
// name (the form's, a dependency's, an action's) write nothing. The form folder is created one
// level deep only, so a missing forms folder writes nothing, and neither does a symbolic link
// standing at the form's name; a link standing at a file's name is replaced by the file, never
// written through. Reports nothing.
void writeFormContent(LoadedForm &form, const RegisterDependency &registerDependency);
