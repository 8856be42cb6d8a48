#include "ControlFolder.h"

#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace readercontrol {

QString controlFolder()
{
    return platform::dataFolder() + QStringLiteral("CorvaneX/");
}

bool makePrivateFolder(const QString &folder)
{
    const QString absolute = QDir(folder).absolutePath();
    if (!QFileInfo(absolute).isDir()) {
        QDir().mkpath(QFileInfo(absolute).path());
        // Private from the start, not narrowed afterwards.
        QDir().mkdir(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(absolute).isDir();
}

} // namespace readercontrol
