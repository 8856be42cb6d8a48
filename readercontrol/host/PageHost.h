#pragma once

#include "PageObjects.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>

namespace platform {
class ControlFactory;
class Registry;
} // namespace platform

// The window that stands in for a browser showing a page of controls: each <object> whose
// classid names a registered control is created through the factory, asked whether it may be
// initialised from the page's data (a control that does not answer so is refused), given its
// <param>s as its property bag, placed at the object's width and height, and shown, which is
// what makes a control such as the reader control start its work. All of a page's controls live
// on the window's thread. Objects lie side by side in page order, wrapping to a new row.
class PageHost : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageHost)

public:
    // What became of one object of the page.
    struct Hosted {
        PageObject object;
        QString progId; // empty when the class id names no registered control
        QPointer<QWidget> control; // null when none was created or it was refused
        QString refusal; // why there is no control, for the placeholder
    };

    static constexpr auto NotSafeText = "This control is not safe to initialise from a page, so it was not started.";
    // Far more objects than a page needs; each reader control takes about a megabyte, and a page
    // of thousands took gigabytes.
    static constexpr qsizetype MaxObjects = 64;

    PageHost(const platform::Registry &registry, const platform::ControlFactory &factory, QWidget *parent = nullptr);

    // Hosts the objects of the page's text, the first MaxObjects of them; once per window.
    void openPage(const QString &html);
    const QList<Hosted> &hosted() const { return m_hosted; }
    // What the page could not show, for the host's status line; empty when it showed everything.
    QString statusText() const { return m_statusText; }

private:
    Hosted host(const PageObject &object);
    void place(QWidget *widget, QSize size);

    const platform::Registry &m_registry;
    const platform::ControlFactory &m_factory;
    QWidget *m_page;
    QList<Hosted> m_hosted;
    QString m_statusText;
    QPoint m_next; // where the next object goes
    int m_rowHeight = 0;
};
