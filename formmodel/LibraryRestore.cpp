#include "LibraryRestore.h"

#include "AtomicFile.h"
#include "Descriptor.h"
#include "FileEdit.h"
#include "LibraryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <cerrno>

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
        // The backup is the system's own file and is never read through a link: one at its name
        // is no backup, and the next save replaces it.
        const platform::Descriptor saved{
            ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        if (saved.fd < 0) {
            if (errno != ENOENT && errno != ELOOP)
                return false;
            bytes = libraryDocument({});
            return true;
        }
        auto read = platform::readWholeFile(saved.fd, backup);
        if (!read)
            return false;
        bytes = std::move(read).value();
        return true;
    });
    return bool(made);
}
