#pragma once

#include "GlintCtl.h"

namespace Glintel {

// The image button of every window and form button ("Glintel.GlintCtl"): a blue frame on four
// sides, and NeverBorder to keep the frame from ever showing.
class GlintCtl : public ::GlintCtl {
    Q_OBJECT
    Q_PROPERTY(bool NeverBorder READ neverBorder WRITE setNeverBorder)

public:
    static constexpr char ProgId[] = "Glintel.GlintCtl";

    explicit GlintCtl(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(GlintCtl)

    using ::GlintCtl::neverBorder;
    using ::GlintCtl::setNeverBorder;
};

} // namespace Glintel
