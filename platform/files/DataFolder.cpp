/*
 * Finds the per-user data folder and makes a folder that only its owner may enter.
 */
#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tessaly/");
}

bool makePrivateFolder(const QString &folder)
{
    const QString absolute = QDir(folder).absolutePath();
    if (!QFileInfo(absolute).isDir()) {
        // Whether these steps worked is judged once, by the isDir test below.
        QDir().mkpath(QFileInfo(absolute).path());
        // Private from the start, not narrowed afterwards.
        QDir().mkdir(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(absolute).isDir();
}

} // namespace platform
