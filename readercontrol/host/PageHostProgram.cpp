/*
 * Runs the page host. Construction registers the bundled control libraries in the registry. run
 * then reads the page whole up to a size cap, makes the page's folder current, hosts the page in a
 * window above a status line and enters the event loop.
 */
#include "PageHostProgram.h"

#include "AtomicFile.h"
#include "ControlLibraries.h"
#include "PageHost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextStream>

#include <cstdio>

PageHostProgram::PageHostProgram() : m_controls(m_registry)
{
    // A failure here is reported but not fatal: the page still opens, and objects of unregistered
    // classes show nothing.
    const auto registered = platform::registerBundledControlLibraries(m_registry);
    if (!registered)
        std::fprintf(stderr, "The bundled controls could not be registered: %s\n", qPrintable(registered.message()));
}

int PageHostProgram::run(const QString &pagePath)
{
    // Exit code 2 is used both for a missing argument and for a page that cannot be read.
    if (pagePath.isEmpty()) {
        std::fprintf(stderr, "Usage: CorvaneXHost PAGE.html\n");
        return 2;
    }
    const auto page = platform::readWholeFile(pagePath, MaxPageBytes);
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(page.message()));
        return 2;
    }
    const QString html = QString::fromUtf8(page.value());
    // This must come before openPage, because controls created there resolve relative locations
    // against the current folder.
    QDir::setCurrent(QFileInfo(pagePath).absolutePath());

    // The page above a status line, as a browser shows it.
    QMainWindow window;
    auto *host = new PageHost(m_registry, m_controls);
    window.setCentralWidget(host);
    window.setWindowTitle(QStringLiteral("%1 - CorvaneX page host").arg(QFileInfo(pagePath).fileName()));
    host->openPage(html);
    window.statusBar()->showMessage(host->statusText());
    // The window fits the page up to 1200 by 900, plus a small border and the status bar's height;
    // larger pages scroll.
    window.resize(host->widget()->size().boundedTo(QSize(1200, 900))
                  + QSize(4, 4 + window.statusBar()->sizeHint().height()));
    window.show();
    return QApplication::exec();
}
