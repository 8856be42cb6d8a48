#include "ControlFolder.h"

#include "DataFolder.h"

namespace readercontrol {

QString controlFolder()
{
    return platform::dataFolder() + QStringLiteral("CorvaneX/");
}

} // namespace readercontrol
