#include "FieldData.h"

#include "ControlSite.h"
#include "ControlSites.h"
#include "Text.h"

#include <QVariant>

namespace {

const QString kNameEnd = QStringLiteral("||");
const QString kRecordEnd = QStringLiteral("}{");

// The untagged control's one value: its Text, else its hosted object's Text, and its Caption
// when it is ticked or selected or has no Value at all (a label). Readings the control does not
// support leave the value as it was; a control that is missing gives "".
QString untaggedValue(const platform::ControlSite *site)
{
    if (!site)
        return QString();
    QString value;
    if (const QVariant text = site->get(QStringLiteral("Text")); text.isValid())
        value = text.toString();
    if (isBlank(value)) {
        if (const QVariant text = site->get(QStringLiteral("Object.Text")); text.isValid())
            value = text.toString();
    }
    const QVariant state = site->get(QStringLiteral("Value"));
    bool takeCaption = !state.isValid();
    if (!takeCaption) {
        bool isNumber = false;
        const int number = state.toInt(&isNumber);
        if (state.typeId() == QMetaType::Bool)
            takeCaption = state.toBool(); // True
        else
            takeCaption = isNumber && (number == -1 || number == 1);
    }
    if (takeCaption) {
        if (const QVariant caption = site->get(QStringLiteral("Caption")); caption.isValid())
            value = caption.toString();
    }
    return value;
}

void appendRecord(CollectedFields &out, const QString &name, const QString &value)
{
    out.text += name + kNameEnd + value + kRecordEnd;
    out.records.append({name, value});
}

void addField(KTFields &fields, const QString &name, const QString &value)
{
    // First wins: a later field of the same name is refused by the collection and dropped.
    (void)fields.Add(name, value, name);
}

} // namespace

FieldData::FieldData(const KTControls &controls, const platform::ControlSites &sites)
    : m_controls(controls), m_lookup([&sites](const QString &name) { return sites.find(name); })
{
}

FieldData::FieldData(const KTControls &controls, ControlLookup lookup)
    : m_controls(controls), m_lookup(std::move(lookup))
{
}

CollectedFields FieldData::collect() const
{
    CollectedFields out;
    for (const KTControl &control : m_controls) {
        const QString &name = control.KT_OutputMark;
        platform::ControlSite *site = name.isEmpty() || !m_lookup ? nullptr : m_lookup(name);
        const QVariant tag = site ? site->get(QStringLiteral("Tag")) : QVariant();
        if (!tag.isValid() || isBlank(tag.toString())) {
            appendRecord(out, name, untaggedValue(site));
            continue;
        }
        const QVariant block = site->get(QStringLiteral("Object.KTPTag"));
        if (!block.isValid())
            continue;
        const QString text = block.toString();
        out.text += text;
        out.records += parseRecords(text);
    }
    return out;
}

QList<FieldRecord> FieldData::parseRecords(const QString &text)
{
    QList<FieldRecord> records;
    for (const QStringView piece : QStringView(text).split(kRecordEnd)) {
        const qsizetype at = piece.indexOf(kNameEnd);
        if (at < 0)
            continue;
        records.append({piece.left(at).toString(), piece.mid(at + kNameEnd.size()).toString()});
    }
    return records;
}

void FieldData::addFields(KTFields &fields, const QList<FieldRecord> &records, NameSplit split)
{
    for (const FieldRecord &record : records) {
        if (split == NameSplit::Tilde && record.name.contains(u'~')) {
            for (const QString &part : record.name.split(u'~'))
                addField(fields, part, record.value);
        } else {
            addField(fields, record.name, record.value);
        }
    }
}

KTFields FieldData::split(const QString &text, NameSplit split)
{
    KTFields fields;
    if (!isBlank(text))
        addFields(fields, parseRecords(text), split);
    return fields;
}

KTFields FieldData::fieldsOf(const CollectedFields &collected, NameSplit split)
{
    KTFields fields;
    if (!isBlank(collected.text))
        addFields(fields, collected.records, split);
    return fields;
}
