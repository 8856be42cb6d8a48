#pragma once

#include "NoticeDialog.h"
#include "ServerAddress.h"

#include <optional>

namespace Stackwell {

// The notice shown when the user picks the network library, which the library offers only as
// this notice. Its OK lights once the pointer has moved over it.
class frmNetworking : public NoticeDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmNetworking)

public:
    frmNetworking(QWidget *owner, platform::Shell &shell, const std::optional<ServerAddress> &server);
};

} // namespace Stackwell
