/*
 * Builds the connection notice on NoticeDialog. The texts and the link are chosen by occasion
 * before the base is built, and mouse moves over the second text light OK again.
 */
#include "frmFirewall.h"

#include "EventLabel.h"

namespace Stackwell {

namespace {

// The texts start as the online library's. The sign-on swaps only the first text and the link
// caption, and cause passes through unchanged.
NoticeDialog::Texts firewallTexts(frmFirewall::Occasion occasion, const QString &cause)
{
    NoticeDialog::Texts texts{
        QStringLiteral("Unable to connect - Stackwell"),
        QStringLiteral("Stackwell was unable to connect to our servers, you may be behind a firewall that is blocking "
                       "internet access.  When you are connected to our servers you can browse and download online "
                       "forms."),
        QStringLiteral("If you see security messages prompting to block or allow access to Tessaly Stackwell "
                       "(Stackwell) select \"Allow\" and try connecting again."),
        QStringLiteral("Learn more about firewalls..."), cause};
    if (occasion == frmFirewall::Occasion::SignOn) {
        texts.info = QString::fromLatin1(frmFirewall::SignOnInfo);
        texts.linkCaption = QStringLiteral("Read Norton Firewall Fix KB Article...");
    }
    return texts;
}

// Without a forms server the link is empty. The sign-on links to the server's article, the online
// library to its firewall page.
QString firewallLink(const std::optional<ServerAddress> &server, frmFirewall::Occasion occasion)
{
    if (!server)
        return {};
    return occasion == frmFirewall::Occasion::SignOn ? server->firewallArticle() : server->firewallPage();
}

} // namespace

frmFirewall::frmFirewall(QWidget *owner, platform::Shell &shell, const std::optional<ServerAddress> &server,
                         Occasion occasion, const QString &cause)
    : NoticeDialog(owner, shell, firewallTexts(occasion, cause), firewallLink(server, occasion))
{
    setObjectName(QStringLiteral("frmFirewall"));
    // m_lblInfo2 is NoticeDialog's second text.
    connect(m_lblInfo2, &EventLabel::MouseMove, this, &frmFirewall::lightOk);
    // Load: OK lit.
    lightOk();
}

} // namespace Stackwell
