#include "FieldData.h"

#include "ControlSite.h"
#include "ControlSites.h"
#include "Text.h"

#include <QHash>
#include <QStringList>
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

// An office control: its Tag is not blank, and its value is its KTPTag. A control whose Tag
// cannot be read is not one.
bool isTagged(const platform::ControlSite *site)
{
    const QVariant tag = site ? site->get(QStringLiteral("Tag")) : QVariant();
    return tag.isValid() && !isBlank(tag.toString());
}

// Option buttons of both bindings are set with True (-1); check boxes are ticked with 1.
enum class Choice { None, CheckBox, OptionButton };

Choice choiceOf(const QString &binding)
{
    if (binding == QLatin1String("VB.CheckBox"))
        return Choice::CheckBox;
    if (binding == QLatin1String("VB.OptionButton") || binding == QLatin1String("VB.RadioButton"))
        return Choice::OptionButton;
    return Choice::None;
}

// Every line break as CR LF, one carriage return each, however the text broke its lines.
QString withCrLf(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return lines;
}

// The text of an office control's own run in an entry: the first run of records at or after
// `from` whose names are those of the control's KTPTag now, in order; `from` moves past it.
// Nothing when the control's names cannot be read or the entry holds no such run.
std::optional<QString> ownRun(const platform::ControlSite &site, const QList<FieldRecord> &records, qsizetype &from)
{
    QStringList names;
    for (const FieldRecord &record : FieldData::parseRecords(site.get(QStringLiteral("Object.KTPTag")).toString()))
        names << record.name;
    if (names.isEmpty())
        return std::nullopt;
    for (qsizetype at = from; at + names.size() <= records.size(); ++at) {
        qsizetype n = 0;
        while (n < names.size() && records[at + n].name == names[n])
            ++n;
        if (n < names.size())
            continue;
        QString run;
        for (n = 0; n < names.size(); ++n)
            run += records[at + n].name + kNameEnd + records[at + n].value + kRecordEnd;
        from = at + names.size();
        return run;
    }
    return std::nullopt;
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

platform::ControlSite *FieldData::siteOf(const KTControl &control) const
{
    const QString &name = control.KT_OutputMark;
    return name.isEmpty() || !m_lookup ? nullptr : m_lookup(name);
}

CollectedFields FieldData::collect() const
{
    CollectedFields out;
    for (const KTControl &control : m_controls) {
        platform::ControlSite *site = siteOf(control);
        if (!isTagged(site)) {
            appendRecord(out, control.KT_OutputMark, untaggedValue(site));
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

void FieldData::restore(const QString &text) const
{
    const QString data = withCrLf(text);
    // Only whole records: what follows the last "}{" is not one.
    const qsizetype lastEnd = data.lastIndexOf(kRecordEnd);
    const QList<FieldRecord> records = parseRecords(lastEnd < 0 ? QString() : data.left(lastEnd + kRecordEnd.size()));
    QHash<QString, QString> values;
    for (const FieldRecord &record : records)
        if (!values.contains(record.name))
            values.insert(record.name, record.value);

    // One office control takes the whole entry; several take each the run of records it gave,
    // in the order of the controls, so that two of one kind do not both take the first's.
    int tagged = 0;
    for (const KTControl &control : m_controls)
        tagged += isTagged(siteOf(control)) ? 1 : 0;
    const bool ownRuns = tagged > 1;
    qsizetype nextRun = 0;
    for (const KTControl &control : m_controls) {
        platform::ControlSite *site = siteOf(control);
        if (!site)
            continue;
        if (isTagged(site)) {
            const std::optional<QString> run = ownRuns ? ownRun(*site, records, nextRun) : std::nullopt;
            site->set(QStringLiteral("Object.KTPTag"), run.value_or(data));
            continue;
        }
        const auto value = values.constFind(control.KT_OutputMark);
        if (value == values.cend())
            continue;
        const Choice choice = choiceOf(control.KT_Binding);
        if (choice == Choice::None) {
            // A control without a Text (a label) keeps what it shows.
            site->set(QStringLiteral("Text"), *value);
            continue;
        }
        const QVariant caption = site->get(QStringLiteral("Caption"));
        if (!caption.isValid())
            continue;
        // An empty value was saved for a choice not made: it matches no caption, even an empty one.
        const bool chosen = !value->isEmpty() && caption.toString() == *value;
        site->set(QStringLiteral("Value"), chosen ? (choice == Choice::CheckBox ? 1 : -1) : 0);
    }
}

std::optional<QString> FieldData::recordValue(const QString &text, const QString &name)
{
    const QString opening = name + kNameEnd;
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + 1)) {
        if (at != 0 && !QStringView(text).left(at).endsWith(kRecordEnd))
            continue;
        const qsizetype start = at + opening.size();
        const qsizetype end = text.indexOf(kRecordEnd, start);
        if (end < 0)
            return std::nullopt;
        return text.mid(start, end - start);
    }
    return std::nullopt;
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
