#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

// The written forms of a date the date picker offers, in its list's order: month, day with its
// English ordinal suffix and year ("March 2nd 2007"); the same after the weekday; then nine forms
// with numbers and short names ("March 02, 2007" ... "02/03/07"). Month and weekday names and the
// date separator come from the locale.
namespace DateRenderings {

inline constexpr int Count = 11;

// "st", "nd", "rd" or "th" for a day of the month.
QString ordinalSuffix(int day);

// The separator of the locale's short date form ("/" in English, "." in German).
QString dateSeparator(const QLocale &locale);

QStringList renderings(QDate date, const QLocale &locale);

} // namespace DateRenderings
