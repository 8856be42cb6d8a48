#include "LibraryRestore.h"

#include "AtomicFile.h"
#include "FileEdit.h"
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
    QDir().mkpath(file.absolutePath());
    // Under the library's lock: the reader and the library may both find the file missing, and
    // the one that restores second must not write over what the first has entered since.
    const QString backup = path + QStringLiteral(".bak");
    const platform::FileEditResult made = platform::editFile(path, {}, [&](QByteArray &bytes, bool exists) {
        if (exists)
            return false;
        if (!QFileInfo::exists(backup)) {
            bytes = libraryDocument({});
            return true;
        }
        auto read = platform::readWholeFile(backup);
        if (!read)
            return false;
        bytes = std::move(read).value();
        return true;
    });
    return bool(made);
}
