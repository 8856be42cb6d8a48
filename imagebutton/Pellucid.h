#pragma once

// The tab build of the image button: Pellucid::GlintCtl. May be included beside Glintel.h.
#pragma push_macro("GLINTCTL_PELLUCID")
#undef GLINTCTL_PELLUCID
#define GLINTCTL_PELLUCID 1
#include "GlintCtl.h"
#pragma pop_macro("GLINTCTL_PELLUCID")
