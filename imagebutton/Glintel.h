#pragma once

// The image button as the windows host it: Glintel::GlintCtl. May be included beside Pellucid.h.
#pragma push_macro("GLINTCTL_PELLUCID")
#undef GLINTCTL_PELLUCID
#include "GlintCtl.h"
#pragma pop_macro("GLINTCTL_PELLUCID")
