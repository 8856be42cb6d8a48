#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class KTControls;
class QWidget;

namespace platform {
class ControlSite;
class ControlSites;
} // namespace platform

// What building a form's controls needs of the window that shows the form: the reader's main
// window, or the reader control of a page.
struct FormSurface {
    static constexpr int PageCount = 6; // at most

    QWidget *window = nullptr; // where controls are created before they move to a page
    std::array<QWidget *, PageCount> pages{}; // fraTab(0 to pageCount - 1)
    int pageCount = PageCount;
    platform::ControlSites *controls = nullptr; // the form's own controls, by name
    // Loads form-button element `index` (hidden, a copy of the template), or nullptr.
    std::function<platform::ControlSite *(int index)> loadButton;
    // Shows tab button `page` with the caption and sizes it to the caption.
    std::function<void(int page, const QString &caption)> showTab;
    // Runs a control's load script and waits for it.
    std::function<void(const QString &script)> runLoadScript;
    // The reader runs a control's load script before the control exists; the reader control
    // runs it after.
    bool loadScriptAfterControl = false;
    // The reader control sizes the form's labels to their captions.
    bool autoSizeLabels = false;
};

// Turns a form's control descriptions into live controls: form buttons ("Glintel.GlintCtl")
// become the next elements of the form-button array, captioned with their output text, and every
// other ProgID is created by the
// factory under its output mark; each goes on its tab page at its position and size, the tab
// buttons of the pages in use are shown, and each control's load script runs (before or after
// the control is made, as the surface says). A name that is already taken leaves the control of
// that name to take the new position and properties, as a build that runs again does. Every
// step that fails is left out and the build goes on. Returns the next free button index.
int buildFormControls(const KTControls &controls, const FormSurface &surface, int nextButtonIndex);

// The page of a form file's tab number ("1" is page 0), or nothing when the text is not a
// 16-bit integer or names no page of the surface.
std::optional<int> tabPage(const QString &tab, int pageCount = FormSurface::PageCount);

// A combo box's list items: the text split at every "|", empty pieces kept; none for no text.
QStringList comboItems(const QString &outputProperty);
