#pragma once

#include "NoticeDialog.h"
#include "ServerAddress.h"

#include <optional>

namespace Stackwell {

// The connection notice: the forms server could not be reached. OK is lit from the start, and
// moving over the second text lights it again.
class frmFirewall : public NoticeDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmFirewall)

public:
    // The notice with its design texts and the firewall page's link, as the online library shows it.
    frmFirewall(QWidget *owner, platform::Shell &shell, const std::optional<ServerAddress> &server);
};

} // namespace Stackwell
