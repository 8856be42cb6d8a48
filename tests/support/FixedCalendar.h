/*
 * Stands in for the calendar, with a today and a locale that a test sets through public fields, in
 * US English unless changed.
 */
#pragma once

#include "Calendar.h"

#include <QDate>
#include <QLocale>

// A fixed day in a fixed locale.
class FixedCalendar : public Calendar {
public:
    FixedCalendar() = default;
    explicit FixedCalendar(QDate fixedDay) : day(fixedDay) { }

    QDate day{2024, 3, 5};
    QLocale userLocale{QLocale::English, QLocale::UnitedStates};

    QDate today() const override { return day; }
    QLocale locale() const override { return userLocale; }
};
