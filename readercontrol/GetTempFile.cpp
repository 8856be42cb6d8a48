#include "GetTempFile.h"

#include "DataFolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace readercontrol {

QString GetTempFile(const QString &prefix, const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString absolute = QDir(folder).absolutePath();
    // If this fails, so does the file below.
    platform::makePrivateFolder(absolute);
    QString stem = prefix.left(3);
    stem.replace(u'/', u'_').replace(QChar(u'\0'), u'_');
    QByteArray path = QFile::encodeName(absolute + u'/' + stem + QStringLiteral("XXXXXX.tmp"));
    const int fd = ::mkstemps(path.data(), 4); // mode 0600, and never a file that exists
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(path);
}

} // namespace readercontrol
