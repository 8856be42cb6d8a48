/*
 * Fills the shared notice dialog with the networking title, two paragraphs and a link caption, and
 * leaves the fifth text empty; its link points at the Networking.html page of the forms server.
 */
#include "frmNetworking.h"

namespace Stackwell {

// With no forms server the link address is an empty string.
frmNetworking::frmNetworking(QWidget *owner, platform::Shell &shell, const std::optional<ServerAddress> &server)
    : NoticeDialog(owner, shell,
                   {QStringLiteral("Networking Forms - Stackwell"),
                    QStringLiteral("Networking your forms lets you share your forms among a large organization.  "
                                   "This allows you to share data easily and keep everyone updated with the proper "
                                   "information and business standard."),
                    QStringLiteral("Change your custom forms in 1 place and all your employees will now be using "
                                   "the most updated version of your process.  To learn more about using forms "
                                   "technology visit our website or contact us."),
                    QStringLiteral("Learn more on this new technology..."), QString()},
                   server ? server->url(QStringLiteral("/Networking.html")) : QString())
{
    setObjectName(QStringLiteral("frmNetworking"));
}

} // namespace Stackwell
