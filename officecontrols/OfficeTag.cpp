/*
 * Turns a design's fields into a tag and back. build writes one record per field in design.fields
 * order, then appends the sender block unchanged. apply looks each name of creationOrder up in a
 * tag and gathers every value before returning, so one missing key fails the whole assignment
 * without a partial list.
 */
#include "OfficeTag.h"

#include "TagString.h"

#include <algorithm>

namespace OfficeTag {

QString build(const OfficeDesign::Design &design, const FieldText &textOf, const QString &senderBlock)
{
    QString tag;
    for (const OfficeDesign::Field &field : design.fields)
        tag += TagString::record(field.key, textOf(field.name));
    tag += senderBlock;
    return tag;
}

Assignment apply(const OfficeDesign::Design &design, QStringView tag)
{
    QList<FieldValue> values;
    for (const QLatin1StringView name : design.creationOrder) {
        const auto field = std::find_if(design.fields.begin(), design.fields.end(),
                                        [&](const OfficeDesign::Field &f) { return f.name == name; });
        // A name in creationOrder that no field has is skipped, not treated as a failure.
        if (field == design.fields.end())
            continue;
        std::optional<QString> value = TagString::valueOf(tag, field->key);
        // The first missing key ends the look-ups, and the values gathered so far are dropped.
        if (!value)
            return Assignment::failure(QStringLiteral("The tag has no record of the key %1.").arg(field->key));
        values.append({name, std::move(*value)});
    }
    return Assignment::success(std::move(values));
}

} // namespace OfficeTag
