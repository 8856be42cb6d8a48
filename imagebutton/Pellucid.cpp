#include "Pellucid.h"

namespace Pellucid {

namespace {

constexpr GlintVariant kTab{
    .frameColour = qRgb(0, 0, 0),
    .bottomStrip = false,
    .neverBorder = false,
    .frameFollowsShowBorder = true,
};

} // namespace

GlintCtl::GlintCtl(QWidget *parent) : ::GlintCtl(kTab, parent) { }

} // namespace Pellucid

// Its meta-object here rather than beside the shared one, so that a control library links only
// its own variant.
#include "moc_Pellucid.cpp"
