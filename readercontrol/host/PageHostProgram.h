#pragma once

#include "ControlFactory.h"
#include "FileRegistry.h"

#include <QString>

// The page host's composition root: the registry and the control factory, made once. The bundled
// control libraries, the reader control's among them, are registered at start.
class PageHostProgram {
public:
    PageHostProgram();
    PageHostProgram(const PageHostProgram &) = delete;
    PageHostProgram &operator=(const PageHostProgram &) = delete;

    // Shows the page at pagePath until its window closes; returns the exit code. A page's relative
    // references (a form's location) resolve against the page's own folder, as a browser resolves
    // them against the page's address.
    int run(const QString &pagePath);

private:
    platform::FileRegistry m_registry;
    platform::ControlFactory m_controls;
};
