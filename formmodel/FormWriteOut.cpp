#include "FormWriteOut.h"

#include "FileNames.h"
#include "LoadedForm.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The form's folder, made one level under the forms folder, or an empty string when the form
// name would lead anywhere else or the folder cannot be made.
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
    if (!QFileInfo(folder).isDir())
        return {};
    return folder + u'/';
}

// The new content under a temporary name, then renamed over the path: a reader of the path
// sees the old file or the new one, never a mixture.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit() && QFileInfo(path).isFile();
}

} // namespace

void writeFormContent(LoadedForm &form, const RegisterDependency &registerDependency)
{
    const QString folder = prepareFormFolder(form);
    if (folder.isEmpty())
        return;

    if (form.HasLogo) {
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
