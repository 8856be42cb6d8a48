#include "LibraryRestore.h"

#include "AtomicFile.h"
#include "LibraryFile.h"

#include <QDir>
#include <QFileInfo>

bool restoreLibraryFile(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists())
        return false;
    const QString backup = path + QStringLiteral(".bak");
    if (!QFileInfo::exists(backup)) {
        // A link whose file is gone is not a first start.
        if (file.isSymLink())
            return false;
        QDir().mkpath(file.absolutePath());
        return bool(platform::writeFileAtomically(path, libraryDocument({})));
    }
    QByteArray bytes;
    QString message;
    if (platform::readWholeFile(backup, bytes, message) != platform::FileRead::Ok)
        return false;
    return bool(platform::writeFileAtomically(path, bytes));
}
