#pragma once

#include <QString>

// Where the action runner leaves each field-data string before any output: the form's own
// history when the store name is blank, else the named store.
class FormHistory {
public:
    virtual ~FormHistory() = default;

    virtual void SaveHistory(const QString &sData, const QString &sHistName) = 0;
};
