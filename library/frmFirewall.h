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
    // Who shows the notice: the online library keeps the design texts and the firewall page's
    // link; the sign-on shortens the first text and links to the knowledge base article.
    enum class Occasion { OnlineLibrary, SignOn };
    // The first text as the sign-on shows it.
    static constexpr auto SignOnInfo
        = "Stackwell was unable to connect to our servers, you may be behind a firewall that is blocking internet "
          "access.";

    // cause: why the server could not be reached, shown below the notice's own texts; none when
    // empty.
    frmFirewall(QWidget *owner, platform::Shell &shell, const std::optional<ServerAddress> &server,
                Occasion occasion = Occasion::OnlineLibrary, const QString &cause = QString());
};

} // namespace Stackwell
