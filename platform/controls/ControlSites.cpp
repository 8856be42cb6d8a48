/*
 * Creates form controls through the factory and keeps each site twice: in a list for enumeration
 * in the order added, and in a hash keyed by case-folded name for look-up. Both hold QPointer, so
 * a destroyed site reads as null in either.
 */
#include "ControlSites.h"

#include "ControlFactory.h"
#include "ControlSite.h"

#include <QWidget>

namespace platform {

Result<Outcome, ControlSite *> ControlSites::add(const QString &progId, const QString &name, QWidget *container)
{
    using Added = Result<Outcome, ControlSite *>;
    if (name.isEmpty())
        return Added::failure(QStringLiteral("A control needs a name."));
    // Checked before anything is created, so a clash leaves no stray control behind; a name whose
    // control was destroyed passes here.
    if (find(name))
        return Added::failure(QStringLiteral("There is already a control named \"%1\".").arg(name));
    const auto control = m_factory.create(progId, name, container);
    if (!control)
        return Added::failure(control.message());
    auto *site = new ControlSite(control.value(), progId);
    m_sites.append(site);
    m_byName.insert(name.toCaseFolded(), site);
    return Added::success(site);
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
