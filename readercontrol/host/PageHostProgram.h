#pragma once

#include "ControlFactory.h"
#include "FileRegistry.h"

#include <QString>

// The page host's composition root: the registry and the control factory, made once. The bundled
// control libraries, the reader control's among them, are registered at start.
class PageHostProgram {
public:
    // Far more than a page of controls holds (a few KiB); a page is read whole, and one of
    // hundreds of megabytes took gigabytes before its objects were even counted.
    static constexpr qint64 MaxPageBytes = qint64(4) << 20;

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
