#pragma once

#include <QDate>
#include <QLocale>

// Today's date and the user's locale, which the reader and the office controls write dates with
// (history entries, favourites, the date picker). The real one asks the system; tests hand in a
// fixed day and locale.
class Calendar {
public:
    virtual ~Calendar() = default;

    virtual QDate today() const = 0;
    virtual QLocale locale() const = 0;
};

class SystemCalendar final : public Calendar {
public:
    QDate today() const override { return QDate::currentDate(); }
    QLocale locale() const override { return QLocale::system(); }
};
