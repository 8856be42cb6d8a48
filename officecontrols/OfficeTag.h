#pragma once

#include "OfficeDesign.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The tag of an office control without its window: built from the fields' texts and the sender
// block, and taken apart again for an assignment.
namespace OfficeTag {

// The platform's invalid-argument error: what a failed assignment of KTPTag gives its caller.
inline constexpr int InvalidArgument = 5;

// The current text of a field, by its objectName.
using FieldText = std::function<QString(QLatin1StringView field)>;

// BuildTag: a record per field in tag order (key = the field's Tag), then the sender block.
QString build(const OfficeDesign::Design &design, const FieldText &textOf, const QString &senderBlock);

struct FieldValue {
    QLatin1StringView field; // objectName
    QString text;
};

// What an assignment found: every field's new text in the order the fields are visited, or a
// failure naming the key that was missing (or had no "}{" after it).
using Assignment = platform::Result<platform::Outcome, QList<FieldValue>>;

// ApplyTag's look-ups, all of them before any field changes: each field takes the value of the
// first record with its whole key. Records of keys no field has (the sender block) fill nothing.
Assignment apply(const OfficeDesign::Design &design, QStringView tag);

} // namespace OfficeTag
