#pragma once

#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QObject;

// Calls by name, as hosts make them on controls they hold generically. Names are the exact
// Q_PROPERTY, Q_INVOKABLE and signal names. Called on a ControlSite, they reach the site's
// extender properties (Name, Left, Top, Width, Height, Visible, Container, Tag), and for every
// other name (or "Object.<name>") the control itself.
namespace platform {

// The property's value, or an invalid QVariant when the object has no such readable property.
QVariant getProperty(const QObject *object, const QString &name);
// Converts the value to the property's type and writes it; false when the object has no such
// writable property or the value does not convert. Never adds a dynamic property.
bool setProperty(QObject *object, const QString &name, const QVariant &value);
// Runs the public method or slot of that name that takes as many arguments as given and to
// whose parameter types they convert; false when there is none. The return value, if any, goes
// to result.
bool invokeMethod(QObject *object, const QString &name, const QVariantList &args = {}, QVariant *result = nullptr);
// Calls callback with the signal's arguments each time the object emits the named signal. The
// connection lasts until it is disconnected or the sender is destroyed; it is invalid when the
// object has no such signal.
QMetaObject::Connection connectSignal(QObject *sender, const QString &signal,
                                      std::function<void(const QVariantList &)> callback);

} // namespace platform
