#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The saved properties of one control instance: one entry a property, names as the control
// gives them. Only values that differ from their default are stored, so a bag holds what the
// user changed and nothing else.
class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(QVariantMap values) : m_values(std::move(values)) { }

    // The stored value, or the default when the bag has no entry of that name. A name matches in
    // any letter case, as a page's <param> names do, when the bag has none spelt exactly so.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = QVariant()) const
    {
        if (auto it = m_values.constFind(name); it != m_values.constEnd())
            return it.value();
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return defaultValue;
    }

    // Stores the value when it differs from the default, and forgets the entry otherwise.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant())
    {
        if (value == defaultValue)
            m_values.remove(name);
        else
            m_values.insert(name, value);
    }

    bool contains(const QString &name) const { return m_values.contains(name); }
    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
};

// A control that keeps its state in a property bag. InitProperties runs for an instance newly
// placed by a designer, ReadProperties for one loaded from its host, WriteProperties when the
// host saves it.
class PersistentControl {
public:
    virtual ~PersistentControl() = default;
    virtual void InitProperties() = 0;
    virtual void ReadProperties(const PropertyBag &bag) = 0;
    virtual void WriteProperties(PropertyBag &bag) const = 0;
};
