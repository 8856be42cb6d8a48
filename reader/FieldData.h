#pragma once

#include "KTControl.h"
#include "KTField.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class ControlSite;
class ControlSites;
} // namespace platform

// One "name||value}{" record of the field-data string.
struct FieldRecord {
    QString name;
    QString value;

    bool operator==(const FieldRecord &) const = default;
};

// What a form's controls hold at one moment: the field-data string, as the history and the
// office controls read it, and the same records with each value whole. The string cannot carry
// a value holding "||" or "}{"; the records can, so fields are made from them.
struct CollectedFields {
    QString text;
    QList<FieldRecord> records;
};

// How a record's name becomes field names: as it stands (form buttons), or cut at every "~"
// into one field per part (actions).
enum class NameSplit { Plain, Tilde };

// Collects the field-data string from a window's controls and turns it into fields.
class FieldData {
public:
    // The window's control of a name, or null when it has none.
    using ControlLookup = std::function<platform::ControlSite *(const QString &name)>;

    FieldData(const KTControls &controls, const platform::ControlSites &sites);
    FieldData(const KTControls &controls, ControlLookup lookup);

    // One record per control of the form, in file order; a tagged control gives the records of
    // its KTPTag instead (none when that cannot be read). Reads each control once and handles
    // no window events meanwhile.
    CollectedFields collect() const;

    // Puts a field-data string back into the controls, each found by its whole record name (the
    // first record of a name counts; a control without a record keeps what it holds). A tagged
    // control takes the whole string as its KTPTag, or, when the form has several, the run of
    // records it gave (the first one at or after the previous control's run whose names are its
    // own; the whole string when there is none); a check box or option button is set when its
    // caption is the record's value, which is not empty, and cleared otherwise; any other control
    // takes the value as its Text. Line breaks come back as CR LF.
    void restore(const QString &text) const;

    // The value of the first record named exactly name: one that begins the text or follows a
    // "}{", and is closed by a "}{". Nothing when there is none; a name that only ends another
    // record's name ("Name" in "CustomerName||") does not count.
    static std::optional<QString> recordValue(const QString &text, const QString &name);

    // The records of a text in the field-data syntax: cut at every "}{"; each piece with "||"
    // gives a record named by the text before the first "||" and valued by all after it.
    static QList<FieldRecord> parseRecords(const QString &text);

    // Adds a field per record (per name part with NameSplit::Tilde), keyed by its name; the
    // first field of a name wins.
    static void addFields(KTFields &fields, const QList<FieldRecord> &records, NameSplit split);

    // The fields of a field-data string; a blank string gives none.
    static KTFields split(const QString &text, NameSplit split);
    // The fields of collected controls, each value as the control holds it.
    static KTFields fieldsOf(const CollectedFields &collected, NameSplit split);

private:
    platform::ControlSite *siteOf(const KTControl &control) const;

    const KTControls &m_controls;
    ControlLookup m_lookup;
};
