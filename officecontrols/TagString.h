#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The record syntax of a tag (and of the field-data string): key "||" value "}{", nothing
// escaped, nothing between records.
namespace TagString {

inline const QString NameEnd = QStringLiteral("||");
inline const QString RecordEnd = QStringLiteral("}{");

QString record(const QString &key, const QString &value);

// The value of the first record whose whole key is `key`: the key starts the text or follows a
// "}{", so a key can never be found inside another record's key or value. Nothing when there is
// no such record or no "}{" closes it. A value that holds "}{" is cut there: the syntax has no
// escape.
std::optional<QString> valueOf(QStringView tag, const QString &key);

} // namespace TagString
