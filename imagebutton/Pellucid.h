#pragma once

#include "GlintCtl.h"

namespace Pellucid {

// The tab of the tab strips ("Pellucid.GlintCtl"): a black frame on three sides that follows
// ShowBorder, so that it marks the selected tab; no NeverBorder.
class GlintCtl : public ::GlintCtl {
    Q_OBJECT

public:
    static constexpr char ProgId[] = "Pellucid.GlintCtl";

    explicit GlintCtl(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(GlintCtl)
};

} // namespace Pellucid
