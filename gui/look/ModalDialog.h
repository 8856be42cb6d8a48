#pragma once

#include <functional>

class QDialog;

// Runs once a dialog is up in its modal loop, with the dialog; tests answer the real dialogs
// through it instead of a user.
using DialogHook = std::function<void(QDialog &dialog)>;

// Shows the dialog modally and returns its result. Under a busy pointer the user answers with
// the ordinary one, and the busy pointer comes back afterwards.
int runModal(QDialog &dialog, const DialogHook &hook);
