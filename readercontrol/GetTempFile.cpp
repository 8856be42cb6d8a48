/*
 * Makes empty owner-only files under a name pattern that only it produces, and tests names against
 * that pattern. The name is the marker, a cleaned stem of at most three characters, six characters
 * that mkstemps fills in, and the extension.
 */
#include "GetTempFile.h"

#include "DataFolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace readercontrol {

namespace {

constexpr char kMarker[] = ".tessaly-temp-";
constexpr char kExtension[] = ".tmp";

} // namespace

QString GetTempFile(const QString &prefix, const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString absolute = QDir(folder).absolutePath();
    // If this fails, so does the file below.
    platform::makePrivateFolder(absolute);
    // Slash and NUL become "_", so the stem can neither name a subfolder nor end the path early;
    // e.g. prefix "a/bc" gives the stem "a_b".
    QString stem = prefix.left(3);
    stem.replace(u'/', u'_').replace(QChar(u'\0'), u'_');
    QByteArray path = QFile::encodeName(absolute + u'/' + QLatin1StringView(kMarker) + stem + QStringLiteral("XXXXXX")
                                        + QLatin1StringView(kExtension));
    // Mode 0600, and never a file that exists.
    const int fd = ::mkstemps(path.data(), int(std::strlen(kExtension)));
    // Any failure, including an unmade folder, yields the empty text.
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(path);
}

bool isTempFileName(std::string_view name)
{
    // The name must be strictly longer than marker plus extension, so one made of only those two
    // parts does not count.
    return name.size() > std::strlen(kMarker) + std::strlen(kExtension) && name.starts_with(kMarker)
        && name.ends_with(kExtension);
}

} // namespace readercontrol
