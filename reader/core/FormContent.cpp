#include "FormContent.h"

#include "ControlLibraries.h"
#include "FormWriteOut.h"

#include <optional>

platform::Result<> writeAndRegisterFormContent(LoadedForm &form, platform::Registry &registry)
{
    // The first failure says why: with the hive busy, the later ones give up at once for the same.
    std::optional<QString> failure;
    writeFormContent(form, [&](const QString &path) {
        if (!platform::readControlLibrary(path))
            return;
        if (const platform::Result<> registered = platform::registerControlLibrary(registry, path);
            !registered && !failure)
            failure = registered.message();
    });
    if (!failure)
        return platform::Result<>::success();
    return platform::Result<>::failure(QString::fromLatin1(FormControlsNotRegisteredText) + u'\n' + *failure);
}
