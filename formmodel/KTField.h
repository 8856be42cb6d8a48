#pragma once

#include "KeyedCollection.h"

#include <QString>

// One named value of a form, built from the field-data string.
struct KTField {
    QString KT_FieldName;
    QString KT_FieldValue;
};

// The fields of one button click or action run, keyed by name; made afresh for each use.
class KTFields : public KeyedCollection<KTField> {
public:
    using KeyedCollection<KTField>::Add;
    CollectionResult<KTField> Add(const QString &name, const QString &value, const QString &sKey = QString())
    {
        return Add(KTField{name, value}, sKey);
    }
};
