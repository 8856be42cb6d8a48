/*
 * Produces eleven text forms of one date for a locale, from spelled-out dates with ordinals to
 * numeric ones that use the separator from the locale's short date format.
 */
#include "DateRenderings.h"

using namespace Qt::StringLiterals;

namespace DateRenderings {

QString ordinalSuffix(int day)
{
    // The 11th to 13th take "th" before the last digit is looked at, so 12 gives "12th" while 22
    // gives "22nd".
    if (day == 11 || day == 12 || day == 13)
        return u"th"_s;
    switch (day % 10) {
    case 1:
        return u"st"_s;
    case 2:
        return u"nd"_s;
    case 3:
        return u"rd"_s;
    default:
        return u"th"_s;
    }
}

QString dateSeparator(const QLocale &locale)
{
    // The first character of the short form that is no field letter and no quote.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (QChar c : format) {
        // Spaces are passed over too, so "dd.MM.yyyy" gives "." and a format with no such
        // character falls back to "/".
        if (!c.isLetter() && c != u'\'' && c != u' ')
            return QString(c);
    }
    return u"/"_s;
}

QStringList renderings(QDate date, const QLocale &locale)
{
    const QString d = QString::number(date.day());
    const QString dd = u"%1"_s.arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString mm = u"%1"_s.arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString mmm = locale.monthName(date.month(), QLocale::ShortFormat);
    const QString mmmm = locale.monthName(date.month(), QLocale::LongFormat);
    const QString yy = u"%1"_s.arg(date.year() % 100, 2, 10, QLatin1Char('0'));
    const QString yyyy = u"%1"_s.arg(date.year(), 4, 10, QLatin1Char('0'));
    const QString sep = dateSeparator(locale);

    // In an English locale with "/", 7 March 2024 gives "March 7th 2024", then "Thursday March 7th
    // 2024", then the "Mar-07-24" style forms, and last "07/03/24". yy keeps two digits, so 2005
    // gives "05".
    const QString first = mmmm + u' ' + d + ordinalSuffix(date.day()) + u' ' + yyyy;
    return {
        first,
        locale.dayName(date.dayOfWeek(), QLocale::LongFormat) + u' ' + first,
        mmmm + u' ' + dd + u", "_s + yyyy,
        mmm + u'-' + dd + u'-' + yyyy,
        mmm + u'-' + dd + u'-' + yy,
        dd + u'-' + mmm + u'-' + yyyy,
        dd + u'-' + mmm + u'-' + yy,
        mm + sep + dd + sep + yyyy,
        mm + sep + dd + sep + yy,
        dd + sep + mm + sep + yyyy,
        dd + sep + mm + sep + yy,
    };
}

} // namespace DateRenderings
