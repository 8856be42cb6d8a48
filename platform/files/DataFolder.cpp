#include "DataFolder.h"

#include <QStandardPaths>

namespace platform {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tessaly/");
}

} // namespace platform
