#include "Glintel.h"

namespace Glintel {

namespace {

constexpr GlintVariant kPlainButton{
    .frameColour = ::GlintCtl::StripBlue,
    .bottomStrip = true,
    .neverBorder = true,
    .frameFollowsShowBorder = false,
};

} // namespace

GlintCtl::GlintCtl(QWidget *parent) : ::GlintCtl(kPlainButton, parent) { }

} // namespace Glintel

// Its meta-object here rather than beside the shared one, so that a control library links only
// its own variant.
#include "moc_Glintel.cpp"
