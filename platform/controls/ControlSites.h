#pragma once

#include "Result.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace platform {

class ControlFactory;
class ControlSite;

// The controls a window created for its form, by name. Lookups see only these controls, never
// the window's own widgets, so a form control named like a widget of the window cannot reach
// that widget. Names compare without regard to letter case and are indexed once, when a control
// is added, so a look-up costs the same however many controls the form has; a control keeps the
// name it was added with. A control that was destroyed is no longer found.
class ControlSites {
public:
    explicit ControlSites(const ControlFactory &factory) : m_factory(factory) { }

    // Creates a hidden control of the ProgID named name inside container (made by name, so a check
    // box or option button shows its name beside it) and gives its site; a failure, with the
    // reason and no site, for an empty or already used name or a ProgID that cannot be created.
    Result<Outcome, ControlSite *> add(const QString &progId, const QString &name, QWidget *container);
    ControlSite *find(const QString &name) const;
    QList<ControlSite *> sites() const;

private:
    const ControlFactory &m_factory;
    QList<QPointer<ControlSite>> m_sites; // in the order they were added
    QHash<QString, QPointer<ControlSite>> m_byName; // by case-folded name
};

} // namespace platform
