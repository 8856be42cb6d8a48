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
    QWidget *control = m_factory.create(progId, name, container, error);
    if (!control)
        return nullptr;
    auto *site = new ControlSite(control, progId);
    m_sites.append(site);
    m_byName.insert(name.toCaseFolded(), site);
    return site;
}

ControlSite *ControlSites::find(const QString &name) const
{
    // A destroyed control's entry reads as null, which frees its name for a new control.
    return m_byName.value(name.toCaseFolded());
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
