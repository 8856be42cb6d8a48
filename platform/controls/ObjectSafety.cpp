/*
 * Answers and asks the object-safety questions. The two answering functions depend only on a Flags
 * value: kindOf sorts the interface identity into none, scripting, persistence or other, and each
 * case maps to a result code. answersSafeForInitialising plays the host, calling a control's own
 * GetInterfaceSafetyOptions and then SetInterfaceSafetyOptions by name.
 */
#include "ObjectSafety.h"

#include <QMetaObject>
#include <QObject>

namespace ObjectSafety {

namespace {

enum class Kind { None, Scripting, Persistence, Other };

Kind kindOf(const QString &riid)
{
    if (riid.isNull())
        return Kind::None;
    // Identities compare without regard to case, so lower-case hex matches too.
    if (riid.compare(QLatin1String(IID_IDispatch), Qt::CaseInsensitive) == 0)
        return Kind::Scripting;
    for (const char *persistence : {IID_IPersistStorage, IID_IPersistStream, IID_IPersistPropertyBag}) {
        if (riid.compare(QLatin1String(persistence), Qt::CaseInsensitive) == 0)
            return Kind::Persistence;
    }
    return Kind::Other;
}

} // namespace

qint32 GetInterfaceSafetyOptions(const Flags &flags, const QString &riid, quint32 &supported, quint32 &enabled)
{
    supported = SupportedOptions;
    switch (kindOf(riid)) {
    case Kind::None:
        // For no interface only supported is set; enabled keeps whatever the caller passed in.
        return Ok;
    case Kind::Scripting:
        enabled = flags.safeForScripting ? SafeForUntrustedCaller : 0;
        return Ok;
    case Kind::Persistence:
        enabled = flags.safeForInitialising ? SafeForUntrustedData : 0;
        return Ok;
    case Kind::Other:
        break;
    }
    return NoInterface;
}

qint32 SetInterfaceSafetyOptions(const Flags &flags, const QString &riid, quint32 optionsSetMask,
                                 quint32 enabledOptions)
{
    // Only bits that are both in the mask and enabled count: mask 3 with enabled 2 requests 2,
    // which only a persistence interface with safeForInitialising accepts.
    const quint32 requested = optionsSetMask & enabledOptions;
    switch (kindOf(riid)) {
    case Kind::None:
        return Ok;
    case Kind::Scripting:
        return requested == SafeForUntrustedCaller && flags.safeForScripting ? Ok : Fail;
    case Kind::Persistence:
        return requested == SafeForUntrustedData && flags.safeForInitialising ? Ok : Fail;
    case Kind::Other:
        break;
    }
    return NoInterface;
}

bool answersSafeForInitialising(QObject *control)
{
    // A control that gives no answers at all is simply not safe; nothing to complain about.
    if (!control || control->metaObject()->indexOfMethod("GetInterfaceSafetyOptions(QString,quint32&,quint32&)") < 0)
        return false;
    const QString riid = QLatin1String(IID_IPersistPropertyBag);
    qint32 result = Fail;
    quint32 supported = 0;
    quint32 enabled = 0;
    // Success needs the call to run, an Ok result and the untrusted-data bit among the supported
    // options; enabled is read but not required.
    if (!QMetaObject::invokeMethod(control, "GetInterfaceSafetyOptions", Qt::DirectConnection,
                                   Q_RETURN_ARG(qint32, result), Q_ARG(QString, riid), Q_ARG(quint32 &, supported),
                                   Q_ARG(quint32 &, enabled))
        || result != Ok || !(supported & SafeForUntrustedData))
        return false;
    // Asks for that state alone, as a browser does before it hands over the parameters.
    result = Fail;
    return QMetaObject::invokeMethod(control, "SetInterfaceSafetyOptions", Qt::DirectConnection,
                                     Q_RETURN_ARG(qint32, result), Q_ARG(QString, riid),
                                     Q_ARG(quint32, SafeForUntrustedData), Q_ARG(quint32, SafeForUntrustedData))
        && result == Ok;
}

} // namespace ObjectSafety
