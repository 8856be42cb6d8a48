#include "LibraryRestore.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace Stackwell {

bool restoreLibraryFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return false;
    QFile backup(path + QStringLiteral(".bak"));
    if (!backup.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = backup.readAll();
    if (backup.error() != QFileDevice::NoError)
        return false;
    return bool(platform::writeFileAtomically(path, bytes));
}

} // namespace Stackwell
