/*
 * Restores path from path.bak only when path is absent and the backup reads whole, and writes the
 * copy atomically.
 */
#include "LibraryRestore.h"

#include "AtomicFile.h"

#include <QFileInfo>

namespace Stackwell {

bool restoreLibraryFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return false;
    QByteArray bytes;
    QString message;
    if (platform::readWholeFile(path + QStringLiteral(".bak"), bytes, message) != platform::FileRead::Ok)
        return false;
    return bool(platform::writeFileAtomically(path, bytes));
}

} // namespace Stackwell
