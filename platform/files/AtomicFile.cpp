#include "AtomicFile.h"

#include <QFile>

namespace platform {

AtomicWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                      QFileDevice::Permissions permissions)
{
    PendingFile file(path);
    if (!file.open(permissions) || !file.write(bytes) || !file.commit())
        return {false, file.error()};
    return {true, QString()};
}

FileRead readWholeFile(const QString &path, QByteArray &bytes, QString &message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return file.exists() ? FileRead::Unreadable : FileRead::Missing;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        message = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return FileRead::Unreadable;
    }
    return FileRead::Ok;
}

} // namespace platform
