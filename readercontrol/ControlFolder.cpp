#include "ControlFolder.h"

#include <QStandardPaths>

namespace readercontrol {

QString controlFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tessaly/CorvaneX/");
}

} // namespace readercontrol
