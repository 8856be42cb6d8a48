#pragma once

#include "Result.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {

class Registry;

// One control a library declares in its plugin metadata.
struct DeclaredControl {
    QString progId;
    QString classId; // may be empty
};

// What a control library file declares, read from its plugin metadata without loading it.
struct ControlLibraryInfo {
    QString path; // canonical absolute path of the file
    QList<DeclaredControl> controls;
};

// The metadata of a control library, or nothing when the file is missing or is not a plugin of
// ControlLibraryInterface that declares at least one ProgID. The library's code never runs.
std::optional<ControlLibraryInfo> readControlLibrary(const QString &path);

// Records every ProgID (and class id) of the library with the library's path in the user hive,
// in the way self-registration does, but for the ProgIDs and class ids of the bundled libraries:
// those stay with the programs' own copies, so no form's library can take over a control that
// every form uses. A failure when the file is no control library or a value could not be written
// (the message says which, and which file was busy); a silent registration tells the first apart
// with readControlLibrary and passes it over.
Result<> registerControlLibrary(Registry &registry, const QString &path);
// Removes the records of the library's ProgIDs (and class ids) that still point at this file.
bool unregisterControlLibrary(Registry &registry, const QString &path);

// The library file registered for a ProgID (letter case ignored), or an empty string.
QString registeredControlLibrary(const Registry &registry, const QString &progId);
// The ProgID registered for a class id (letter case ignored, braces as written), or empty.
QString registeredProgIdForClassId(const Registry &registry, const QString &classId);

// The folder of the libraries that ship with the programs: TESSALY_CONTROLS_DIR when set, else
// "controls" beside the program's folder.
QString bundledControlLibrariesDir();
// The libraries in that folder, as their metadata declares them, in file name order.
QList<ControlLibraryInfo> readBundledControlLibraries();
// Registers each bundled library of which some ProgID or class id is not registered to it, so
// that a record another file took over is put right at every start. The value is how many
// libraries were registered; when a record could not be written, it fails with why the first one
// was not (the user hive busy with another program, say), for the program to tell once.
Result<Outcome, int> registerBundledControlLibraries(Registry &registry);

} // namespace platform
