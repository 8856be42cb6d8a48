/*
 * Builds control arrays. The constructor stores element 0 and a maker. load checks the index, asks
 * the maker for a widget in element 0's container, and copies element 0's name, properties and
 * pixel geometry onto it. It then wraps the widget in a new hidden ControlSite that repeats
 * element 0's twips position, size and Tag, and stores the site under the index. item looks an
 * element up; elements are held through QPointer, so a site that was destroyed reads as null and
 * its index can be loaded again.
 */
#include "ControlArray.h"

#include "ControlFactory.h"
#include "ControlSite.h"
#include "PropertyBag.h"

#include <QMetaProperty>
#include <QWidget>

namespace platform {

namespace {

// Upper bound of load's index range; with 0 this allows 32768 elements.
constexpr int kHighestIndex = 32767;

// A control that persists itself copies through its property bag; any other copies its own
// stored properties (those its classes add to QWidget's) and the common look of a widget.
void copyProperties(const QWidget *from, QWidget *to)
{
    // These three are copied for every pair, including when a branch below returns early.
    for (const char *name : {"enabled", "font", "toolTip"})
        to->setProperty(name, from->property(name));

    const auto *persistentFrom = dynamic_cast<const PersistentControl *>(from);
    auto *persistentTo = dynamic_cast<PersistentControl *>(to);
    // Both sides must be persistent; a persistent source with a non-persistent target falls
    // through to the meta-object copy.
    if (persistentFrom && persistentTo) {
        PropertyBag bag;
        persistentFrom->WriteProperties(bag);
        // The bag carries the whole state: the source writes into it, then the target reads from
        // it.
        persistentTo->ReadProperties(bag);
        return;
    }
    const QMetaObject *meta = from->metaObject();
    // Different classes would have unrelated property indexes, so they share only the three common
    // properties.
    if (meta != to->metaObject())
        return;
    // Starting at QWidget's count copies only properties the subclasses add; geometry is set
    // separately by load.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Properties that are computed or not stored are skipped.
        if (property.isWritable() && property.isStored() && property.isReadable())
            property.write(to, property.read(from));
    }
}

} // namespace

ControlArray::ControlArray(ControlSite *element0, Maker make) : m_make(std::move(make))
{
    m_elements.insert(0, element0);
}

ControlArray::ControlArray(ControlSite *element0, const ControlFactory &factory)
    : ControlArray(element0, [&factory, progId = element0->progId()](QWidget *parent) {
          return factory.create(progId, parent).value();
      })
{
}

Result<Outcome, ControlSite *> ControlArray::load(int index)
{
    using Loaded = Result<Outcome, ControlSite *>;
    const auto fail = [](const QString &message) { return Loaded::failure(message); };
    if (index < 0 || index > kHighestIndex)
        return fail(QStringLiteral("Control array index %1 is out of range.").arg(index));
    if (item(index))
        return fail(QStringLiteral("Control array element %1 is already loaded.").arg(index));
    ControlSite *first = item(0);
    if (!first || !first->object())
        return fail(QStringLiteral("The control array has no element 0."));

    // An empty maker counts as no control.
    QWidget *control = m_make ? m_make(first->container()) : nullptr;
    if (!control)
        return fail(QStringLiteral("No control could be made for element %1.").arg(index));
    // Every element carries element 0's object name.
    control->setObjectName(first->name());
    copyProperties(first->object(), control);
    // A maker may ignore the parent it was given.
    if (control->parentWidget() != first->container())
        control->setParent(first->container());
    control->setGeometry(first->object()->geometry());

    auto *site = new ControlSite(control, first->progId());
    // Setting twips after the pixel geometry stores element 0's exact twips, so left() and the
    // others return them unrounded.
    site->setLeft(first->left());
    site->setTop(first->top());
    site->setWidth(first->width());
    site->setHeight(first->height());
    site->setTag(first->tag());
    site->setVisible(false);
    // The map changes only on success, so a failed load leaves the index free.
    m_elements.insert(index, site);
    return Loaded::success(site);
}

ControlSite *ControlArray::item(int index) const
{
    return m_elements.value(index);
}

} // namespace platform
