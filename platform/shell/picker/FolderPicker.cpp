/*
 * Answers the folder picker with Qt's directory dialog, set to show folders and no files.
 */
#include "FolderPicker.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

QString DialogFolderPicker::chooseFolder(QWidget *owner, const QString &title)
{
    return QFileDialog::getExistingDirectory(owner, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
}

} // namespace platform
