#pragma once

class OfficeDialogs;
class Settings;
struct PenwickModule;

// What an office control needs of the world: the per-user settings (the sender's details), the
// texts its library shares, and its dialogs. The library's composition root (PenwickRoot) makes
// them once and hands them to every control; tests hand in fakes or stores over a temporary
// profile. Fill it with designated initialisers, so that a missing service does not compile.
struct PenwickServices {
    Settings &settings;
    PenwickModule &module;
    OfficeDialogs &dialogs;
};
