/*
 * Names the reader control's data subfolder and clears leftovers from a given folder: first
 * unfinished saves, then files with temporary names that no control holds.
 */
#include "ControlFolder.h"

#include "DataFolder.h"
#include "GetTempFile.h"
#include "HeldFile.h"
#include "PendingFile.h"

namespace readercontrol {

QString controlFolder()
{
    return platform::dataFolder() + QStringLiteral("CorvaneX/");
}

void removeLeftoversIn(const QString &folder)
{
    platform::removeUnfinishedSavesIn(folder);
    platform::removeUnheldFilesIn(folder, isTempFileName);
}

} // namespace readercontrol
