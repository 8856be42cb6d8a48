/*
 * Wraps one control widget with host-level properties. Position and size are kept in twips: each
 * setter stores its twips value and moves or resizes the widget to the converted pixels. Each
 * getter returns the stored value only while it still converts to the widget's current pixels, and
 * otherwise converts the pixels back, so direct moves of the widget take effect. get and set
 * dispatch by name to these members; names with "Object." and any name not handled here go to
 * late-bound property access on the control. Every method checks m_control first and does nothing,
 * or returns an empty value, when it is null.
 */
#include "ControlSite.h"

#include "LateBinding.h"
#include "Twips.h"

namespace platform {

namespace {

// "Object.Tag" reaches the control's own property, bypassing the site's handling of the same name.
const QLatin1String kObjectPrefix("Object.");

std::optional<double> toTwips(const QVariant &value)
{
    bool ok = false;
    // Text, as form files give positions, parses straight: the same parse as QVariant's, without
    // its search for a converter, which a large form would pay four times per control.
    const double twips = value.typeId() == QMetaType::QString ? value.toString().toDouble(&ok) : value.toDouble(&ok);
    // NaN and infinity are rejected, as is text that does not parse.
    return ok && qIsFinite(twips) ? std::optional<double>(twips) : std::nullopt;
}

QWidget *toWidget(const QVariant &value)
{
    // A site stands for its widget, so either can be passed as a container.
    QObject *object = value.value<QObject *>();
    if (auto *site = qobject_cast<ControlSite *>(object))
        return site->object();
    return qobject_cast<QWidget *>(object);
}

bool hasOwnTag(const QWidget *control)
{
    // Only a declared property counts; a dynamic "Tag" set earlier does not, so such a control
    // keeps its Tag in m_tag.
    return control && control->metaObject()->indexOfProperty("Tag") >= 0;
}

} // namespace

ControlSite::ControlSite(QWidget *control, QString progId)
    : QObject(control), m_control(control), m_progId(std::move(progId))
{
}

QString ControlSite::name() const
{
    return m_control ? m_control->objectName() : QString();
}

double ControlSite::readTwips(const std::optional<double> &stored, int pixels, Qt::Orientation orientation) const
{
    // If 100 twips was stored and the widget still sits at its converted pixels, 100 is returned
    // unrounded; after a direct move, the value comes from the pixels.
    if (stored && twipsToPixels(*stored, orientation, m_control) == pixels)
        return *stored;
    return pixelsToTwips(pixels, orientation, m_control);
}

double ControlSite::left() const
{
    return m_control ? readTwips(m_left, m_control->x(), Qt::Horizontal) : 0.0;
}

double ControlSite::top() const
{
    return m_control ? readTwips(m_top, m_control->y(), Qt::Vertical) : 0.0;
}

double ControlSite::width() const
{
    return m_control ? readTwips(m_width, m_control->width(), Qt::Horizontal) : 0.0;
}

double ControlSite::height() const
{
    return m_control ? readTwips(m_height, m_control->height(), Qt::Vertical) : 0.0;
}

void ControlSite::setLeft(double twips)
{
    if (!m_control)
        return;
    m_left = twips;
    m_control->move(twipsToPixels(twips, Qt::Horizontal, m_control), m_control->y());
}

void ControlSite::setTop(double twips)
{
    if (!m_control)
        return;
    m_top = twips;
    m_control->move(m_control->x(), twipsToPixels(twips, Qt::Vertical, m_control));
}

bool ControlSite::setWidth(double twips)
{
    // A negative size fails; a negative position is allowed.
    if (!m_control || twips < 0)
        return false;
    m_width = twips;
    m_control->resize(twipsToPixels(twips, Qt::Horizontal, m_control), m_control->height());
    return true;
}

bool ControlSite::setHeight(double twips)
{
    if (!m_control || twips < 0)
        return false;
    m_height = twips;
    m_control->resize(m_control->width(), twipsToPixels(twips, Qt::Vertical, m_control));
    return true;
}

bool ControlSite::isVisible() const
{
    // Tests the widget's own hidden flag, so a control inside a hidden container still reads as
    // visible.
    return m_control && !m_control->isHidden();
}

void ControlSite::setVisible(bool visible)
{
    if (m_control)
        m_control->setVisible(visible);
}

QWidget *ControlSite::container() const
{
    return m_control ? m_control->parentWidget() : nullptr;
}

bool ControlSite::setContainer(QWidget *container)
{
    // Refuses null, the control itself, or one of its descendants, which would make a parent
    // cycle.
    if (!m_control || !container || container == m_control || m_control->isAncestorOf(container))
        return false;
    if (container == m_control->parentWidget())
        return true;
    const bool hidden = m_control->isHidden();
    const QPoint position = m_control->pos();
    // Reparenting hides a widget; put back what the host had asked for.
    m_control->setParent(container);
    // The old coordinates are reused as they are, now relative to the new container.
    m_control->move(position);
    m_control->setVisible(!hidden);
    return true;
}

QString ControlSite::tag() const
{
    if (hasOwnTag(m_control))
        return m_control->property("Tag").toString();
    return m_tag;
}

void ControlSite::setTag(const QString &tag)
{
    if (hasOwnTag(m_control))
        m_control->setProperty("Tag", tag);
    else
        m_tag = tag;
}

QVariant ControlSite::get(const QString &name) const
{
    if (!m_control)
        return {};
    // The prefix is checked before the site's own names.
    if (name.startsWith(kObjectPrefix))
        return platform::getProperty(m_control.data(), name.mid(kObjectPrefix.size()));
    if (name == QLatin1String("Object"))
        return QVariant::fromValue<QObject *>(m_control);
    if (name == QLatin1String("Name"))
        return this->name();
    if (name == QLatin1String("Left"))
        return left();
    if (name == QLatin1String("Top"))
        return top();
    if (name == QLatin1String("Width"))
        return width();
    if (name == QLatin1String("Height"))
        return height();
    if (name == QLatin1String("Visible"))
        return isVisible();
    if (name == QLatin1String("Container"))
        return QVariant::fromValue<QWidget *>(container());
    if (name == QLatin1String("Tag"))
        return tag();
    return platform::getProperty(m_control.data(), name);
}

bool ControlSite::set(const QString &name, const QVariant &value)
{
    // An invalid value fails for every name.
    if (!m_control || !value.isValid())
        return false;
    if (name.startsWith(kObjectPrefix))
        return platform::setProperty(m_control.data(), name.mid(kObjectPrefix.size()), value);
    if (name == QLatin1String("Left") || name == QLatin1String("Top") || name == QLatin1String("Width")
        || name == QLatin1String("Height")) {
        const auto twips = toTwips(value);
        if (!twips)
            return false;
        // Left and Top always succeed; Width and Height return their setter's result.
        if (name == QLatin1String("Left"))
            setLeft(*twips);
        else if (name == QLatin1String("Top"))
            setTop(*twips);
        else if (name == QLatin1String("Width"))
            return setWidth(*twips);
        else
            return setHeight(*twips);
        return true;
    }
    if (name == QLatin1String("Visible")) {
        if (!value.canConvert<bool>())
            return false;
        setVisible(value.toBool());
        return true;
    }
    if (name == QLatin1String("Container"))
        return setContainer(toWidget(value));
    if (name == QLatin1String("Tag")) {
        setTag(value.toString());
        return true;
    }
    // Name and Object can be read here but not written.
    if (name == QLatin1String("Name") || name == QLatin1String("Object"))
        return false;
    // Any other name is passed to the control's late-bound properties.
    return platform::setProperty(m_control.data(), name, value);
}

} // namespace platform
