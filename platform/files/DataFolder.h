#pragma once

#include <QString>

namespace platform {

// The programs' per-user data folder, $XDG_DATA_HOME/tessaly/ (by default
// ~/.local/share/tessaly/), with a slash at its end; everything of ours that lives under it is
// found from here. Read afresh at each call, so that a changed environment (a test's) counts.
QString dataFolder();

} // namespace platform
