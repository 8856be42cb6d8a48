#include "PageHostProgram.h"

#include "ControlLibraries.h"
#include "PageHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextStream>

#include <cstdio>

PageHostProgram::PageHostProgram() : m_controls(m_registry)
{
    const auto registered = platform::registerBundledControlLibraries(m_registry);
    if (!registered)
        std::fprintf(stderr, "The bundled controls could not be registered: %s\n", qPrintable(registered.message()));
}

int PageHostProgram::run(const QString &pagePath)
{
    QFile page(pagePath);
    if (pagePath.isEmpty() || !page.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(pagePath.isEmpty()
                                    ? QStringLiteral("Usage: CorvaneXHost PAGE.html")
                                    : QStringLiteral("Cannot read %1: %2").arg(pagePath, page.errorString())));
        return 2;
    }
    const QString html = QString::fromUtf8(page.readAll());
    QDir::setCurrent(QFileInfo(pagePath).absolutePath());

    // The page above a status line, as a browser shows it.
    QMainWindow window;
    auto *host = new PageHost(m_registry, m_controls);
    window.setCentralWidget(host);
    window.setWindowTitle(QStringLiteral("%1 - CorvaneX page host").arg(QFileInfo(pagePath).fileName()));
    host->openPage(html);
    window.statusBar()->showMessage(host->statusText());
    window.resize(host->widget()->size().boundedTo(QSize(1200, 900))
                  + QSize(4, 4 + window.statusBar()->sizeHint().height()));
    window.show();
    return QApplication::exec();
}
