#include "Shell.h"

#include <QUrl>

namespace platform {

bool isWebAddress(const QUrl &address)
{
    // QUrl keeps the scheme in lower case, so "HTTPS:" counts too.
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

bool OpenURL(Shell &shell, const QString &address)
{
    QString target = address;
    if (!target.startsWith(u"http", Qt::CaseInsensitive))
        target.prepend(u"http://");
    return shell.openWebAddress(QUrl(target, QUrl::TolerantMode));
}

} // namespace platform
