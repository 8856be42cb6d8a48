#include "FormWriteOut.h"

#include "AtomicFile.h"
#include "FileNames.h"
#include "LoadedForm.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The form's folder, made one level under the forms folder, or an empty string when the form
// name would lead anywhere else or the folder cannot be made. A symbolic link that stands at the
// form's name is no folder of the forms folder: it may lead anywhere.
QString prepareFormFolder(const LoadedForm &form)
{
    if (!isPlainFileName(form.Name))
        return {};
    const QString suffix = form.Name + u'/';
    if (!form.FormFolder.endsWith(suffix))
        return {};
    const QString formsFolder = form.FormFolder.chopped(suffix.size());
    if (formsFolder.isEmpty())
        return {};
    const QString folder = form.FormFolder.chopped(1);
    QDir(formsFolder).mkdir(form.Name); // an existing folder is fine
    const QFileInfo made(folder);
    if (made.isSymLink() || !made.isDir())
        return {};
    return folder + u'/';
}

// A reader of the path sees the old file or the new one, never a mixture. A link at the path is
// replaced, never written through: the form's files stay in its folder.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    return platform::writeFileAtomically(path, bytes, platform::kOwnerOnly, platform::AtLink::Replace)
        && QFileInfo(path).isFile();
}

} // namespace

void writeFormContent(LoadedForm &form, const RegisterDependency &registerDependency)
{
    const QString folder = prepareFormFolder(form);
    if (folder.isEmpty())
        return;
    // What earlier write-outs into the folder left when they were killed.
    platform::removeUnfinishedSavesIn(folder);

    // A Logo element that holds no picture bytes gives no logo file.
    if (form.HasLogo && !form.LogoData.isEmpty()) {
        const QString path = folder + QStringLiteral("Logo.ico");
        if (writeWhole(path, form.LogoData))
            form.LogoPath = path;
    }

    for (const DependFile &file : std::as_const(form.DependFiles)) {
        if (!isPlainFileName(file.name))
            continue;
        const QString path = folder + file.name;
        if (writeWhole(path, file.bytes) && registerDependency)
            registerDependency(path);
    }

    for (const TemplateFile &file : std::as_const(form.TemplateFiles)) {
        const QString fileName = file.actionName + file.extension;
        if (!isPlainFileName(file.actionName) || !isPlainFileName(fileName))
            continue;
        const QString path = folder + fileName;
        if (!writeWhole(path, file.bytes))
            continue;
        if (auto action = form.FormActions.Item(file.actionName))
            action->KT_ActionReference = path;
    }
}
