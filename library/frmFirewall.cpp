#include "frmFirewall.h"

#include "EventLabel.h"

namespace Stackwell {

frmFirewall::frmFirewall(QWidget *owner, platform::Shell &shell, const std::optional<ServerAddress> &server)
    : NoticeDialog(owner, shell,
                   {QStringLiteral("Unable to connect - Stackwell"),
                    QStringLiteral("Stackwell was unable to connect to our servers, you may be behind a firewall "
                                   "that is blocking internet access.  When you are connected to our servers you "
                                   "can browse and download online forms."),
                    QStringLiteral("If you see security messages prompting to block or allow access to Tessaly "
                                   "Stackwell (Stackwell.exe) select \"Allow\" and try connecting again."),
                    QStringLiteral("Learn more about firewalls...")},
                   server ? server->firewallPage() : QString())
{
    setObjectName(QStringLiteral("frmFirewall"));
    connect(m_lblInfo2, &EventLabel::MouseMove, this, &frmFirewall::lightOk);
    // Load: OK lit.
    lightOk();
}

} // namespace Stackwell
