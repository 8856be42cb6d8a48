#include "ControlSites.h"

#include "ControlFactory.h"
#include "ControlSite.h"

#include <QWidget>

namespace platform {

ControlSite *ControlSites::add(const QString &progId, const QString &name, QWidget *container, QString *error)
{
    if (name.isEmpty() || find(name)) {
        if (error)
            *error = name.isEmpty() ? QStringLiteral("A control needs a name.")
                                    : QStringLiteral("There is already a control named \"%1\".").arg(name);
        return nullptr;
    }
    QWidget *control = m_factory.create(progId, container, error);
    if (!control)
        return nullptr;
    control->setObjectName(name);
    auto *site = new ControlSite(control, progId);
    m_sites.append(site);
    return site;
}

ControlSite *ControlSites::find(const QString &name) const
{
    for (const auto &site : m_sites) {
        if (site && site->name().compare(name, Qt::CaseInsensitive) == 0)
            return site;
    }
    return nullptr;
}

QList<ControlSite *> ControlSites::sites() const
{
    QList<ControlSite *> live;
    for (const auto &site : m_sites) {
        if (site)
            live.append(site);
    }
    return live;
}

} // namespace platform
