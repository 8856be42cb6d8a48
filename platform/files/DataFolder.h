#pragma once

#include <QString>

namespace platform {

// The programs' per-user data folder, $XDG_DATA_HOME/tessaly/ (by default
// ~/.local/share/tessaly/), with a slash at its end; everything of ours that lives under it is
// found from here. Read afresh at each call, so that a changed environment (a test's) counts.
QString dataFolder();

// Makes the folder, and its parents as needed, when it is missing; the folder itself is made so
// that only its owner may enter it, since what goes in holds the user's own values. False when
// there is no folder there afterwards.
bool makePrivateFolder(const QString &folder);

} // namespace platform
