#pragma once

#include "KeyedCollection.h"

#include <QString>

// One action of a form file: seven texts kept exactly as given.
struct KTAction {
    QString KT_ActionName;
    QString KT_ActionType;
    QString KT_ActionHidden;
    QString KT_ActionReference;
    QString KT_ActionData;
    QString KT_ActionBeforeScript;
    QString KT_ActionAfterScript;
};

// A form's actions in file order, keyed by action name.
class KTActions : public KeyedCollection<KTAction> {
public:
    using KeyedCollection<KTAction>::Add;
    CollectionResult<KTAction> Add(const QString &name, const QString &type, const QString &hidden,
                                   const QString &reference, const QString &data, const QString &beforeScript,
                                   const QString &afterScript, const QString &sKey = QString())
    {
        return Add(KTAction{name, type, hidden, reference, data, beforeScript, afterScript}, sKey);
    }
};
