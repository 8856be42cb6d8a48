#include "LibraryRestore.h"

#include "AtomicFile.h"
#include "LibraryFile.h"

#include <QDir>
#include <QFileInfo>

bool restoreLibraryFile(const QString &path)
{
    // A link whose file is gone is no missing file: nothing is restored or made through it, as it
    // may lead out of the data folder (to a disk that is not there now). Reading it says so.
    const QFileInfo file(path);
    if (file.exists() || file.isSymLink())
        return false;
    const QString backup = path + QStringLiteral(".bak");
    if (!QFileInfo::exists(backup)) {
        QDir().mkpath(file.absolutePath());
        return bool(platform::writeFileAtomically(path, libraryDocument({})));
    }
    const auto read = platform::readWholeFile(backup);
    return read && platform::writeFileAtomically(path, read.value());
}
