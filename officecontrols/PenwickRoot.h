#pragma once

#include "Calendar.h"
#include "DesktopShell.h"
#include "FileRegistry.h"
#include "PenwickDialogs.h"
#include "PenwickModule.h"
#include "PenwickServices.h"
#include "Settings.h"
#include "UserContactsSource.h"

// The control library's composition root: one instance of the library owns the one real
// implementation of every service its controls use (the user hive, the contacts, the shell for
// the browser, the calendar and the dialogs), made once with its first control, and the texts
// its controls share. Nothing else in the library makes a service.
class PenwickRoot {
public:
    PenwickRoot();
    PenwickRoot(const PenwickRoot &) = delete;
    PenwickRoot &operator=(const PenwickRoot &) = delete;

    const PenwickServices &services() const { return m_services; }

private:
    platform::FileRegistry m_registry;
    Settings m_settings;
    UserContactsSource m_contacts;
    platform::DesktopShell m_shell;
    SystemCalendar m_calendar;
    PenwickModule m_module;
    PenwickDialogs m_dialogs;
    PenwickServices m_services;
};
