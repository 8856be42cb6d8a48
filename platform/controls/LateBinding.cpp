/*
 * Implements name-based property access, method calls and signal connection over Qt's meta-object
 * system. Property calls on a ControlSite go to the site's own get and set. invokeMethod and
 * connectSignal first swap a site for its control through targetOf. Signals reach the callback
 * through a SignalRelay parented to the sender, which turns the raw argument array into a
 * QVariantList.
 */
#include "LateBinding.h"

#include "ControlSite.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

#include <array>

namespace platform {

namespace {

// Receives one signal of any signature: it is connected to a method index past its own
// methods, so every emission arrives in qt_metacall with the signal's raw arguments.
class SignalRelay : public QObject {
public:
    SignalRelay(QObject *sender, QMetaMethod signal, std::function<void(const QVariantList &)> callback)
        : QObject(sender), m_signal(signal), m_callback(std::move(callback))
    {
    }
    Q_DISABLE_COPY_MOVE(SignalRelay)

    static int relayMethodIndex() { return QObject::staticMetaObject.methodCount(); }

    // The base call subtracts QObject's method count from id, so a non-negative id here indexes
    // past QObject's own methods, and 0 is the index the relay was connected to. argv[0] is the
    // return slot, so the signal's arguments start at argv[1].
    int qt_metacall(QMetaObject::Call call, int id, void **argv) override
    {
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id == 0) {
            QVariantList args;
            for (int i = 0; i < m_signal.parameterCount(); ++i)
                args << QVariant(m_signal.parameterMetaType(i), argv[i + 1]);
            m_callback(args);
        }
        return -1;
    }

private:
    QMetaMethod m_signal;
    std::function<void(const QVariantList &)> m_callback;
};

QObject *targetOf(QObject *object)
{
    if (auto *site = qobject_cast<ControlSite *>(object))
        return site->object();
    return object;
}

} // namespace

QVariant getProperty(const QObject *object, const QString &name)
{
    if (!object)
        return {};
    if (auto *site = qobject_cast<const ControlSite *>(object))
        return site->get(name);
    // Only declared properties are found; a name that exists only as a dynamic property gives an
    // invalid QVariant.
    const int index = object->metaObject()->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        return {};
    const QMetaProperty property = object->metaObject()->property(index);
    return property.isReadable() ? property.read(object) : QVariant();
}

bool setProperty(QObject *object, const QString &name, const QVariant &value)
{
    if (!object || !value.isValid())
        return false;
    if (auto *site = qobject_cast<ControlSite *>(object))
        return site->set(name, value);
    const int index = object->metaObject()->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        return false;
    const QMetaProperty property = object->metaObject()->property(index);
    if (!property.isWritable())
        return false;
    QVariant converted = value;
    // Conversion follows QVariant's rules: the text "12" written to an int property becomes 12,
    // while text that does not convert fails before anything is written.
    if (converted.metaType() != property.metaType() && !converted.convert(property.metaType()))
        return false;
    return property.write(object, converted);
}

bool invokeMethod(QObject *object, const QString &name, const QVariantList &args, QVariant *result)
{
    object = targetOf(object);
    // QMetaMethod::invoke takes at most ten generic arguments, which caps the count.
    if (!object || args.size() > 10)
        return false;
    const QByteArray wanted = name.toLatin1();
    const QMetaObject *meta = object->metaObject();
    // Methods are tried in meta-object index order. The first whose name, access, kind, arity and
    // argument conversions all fit is run, and no later overload is tried after it.
    for (int m = 0; m < meta->methodCount(); ++m) {
        const QMetaMethod method = meta->method(m);
        if (method.name() != wanted || method.access() != QMetaMethod::Public
            || method.methodType() == QMetaMethod::Signal || method.parameterCount() != args.size())
            continue;

        QVariantList converted = args;
        bool convertible = true;
        for (int i = 0; i < args.size() && convertible; ++i) {
            const QMetaType type = method.parameterMetaType(i);
            convertible = converted[i].metaType() == type || converted[i].convert(type);
        }
        if (!convertible)
            continue;

        // The type names live in this array so that the pointers handed to QGenericArgument stay
        // valid until invoke returns; unused slots stay default-constructed.
        std::array<QByteArray, 10> typeNames;
        std::array<QGenericArgument, 10> arguments{};
        for (int i = 0; i < args.size(); ++i) {
            typeNames[i] = method.parameterTypeName(i);
            arguments[i] = QGenericArgument(typeNames[i].constData(), converted[i].constData());
        }
        QVariant returned;
        QGenericReturnArgument returnArgument;
        // A QVariant of the return type gives invoke storage to write into; void methods get an
        // empty return argument.
        if (method.returnMetaType().isValid() && method.returnMetaType().id() != QMetaType::Void) {
            returned = QVariant(method.returnMetaType());
            returnArgument = QGenericReturnArgument(method.typeName(), returned.data());
        }
        const bool ok = method.invoke(object, Qt::DirectConnection, returnArgument, arguments[0], arguments[1],
                                      arguments[2], arguments[3], arguments[4], arguments[5], arguments[6],
                                      arguments[7], arguments[8], arguments[9]);
        if (ok && result)
            *result = returned;
        return ok;
    }
    return false;
}

QMetaObject::Connection connectSignal(QObject *sender, const QString &signal,
                                      std::function<void(const QVariantList &)> callback)
{
    sender = targetOf(sender);
    if (!sender || !callback)
        return {};
    const QByteArray wanted = signal.toLatin1();
    const QMetaObject *meta = sender->metaObject();
    // Only the first signal in index order with that name is connected, whatever its parameter
    // list.
    for (int m = 0; m < meta->methodCount(); ++m) {
        const QMetaMethod method = meta->method(m);
        if (method.methodType() != QMetaMethod::Signal || method.name() != wanted)
            continue;
        // The relay is a child of the sender and is destroyed with it; disconnecting leaves the
        // relay alive until then.
        auto *relay = new SignalRelay(sender, method, std::move(callback));
        return QMetaObject::connect(sender, method.methodIndex(), relay, SignalRelay::relayMethodIndex(),
                                    Qt::DirectConnection);
    }
    return {};
}

} // namespace platform
