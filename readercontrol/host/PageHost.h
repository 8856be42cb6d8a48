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
        PageObject object; // with the parameters its control is given; none for an unknown class
        QString progId; // empty when the class id names no registered control
        QPointer<QWidget> control; // null when none was created or it was refused
        QString refusal; // why there is no control, for the placeholder
    };

    static constexpr auto NotSafeText = "This control is not safe to initialise from a page, so it was not started.";
    // Far more controls than a page needs; each reader control takes about a megabyte, and a page
    // of thousands took gigabytes. Objects of no registered control show nothing and cost
    // nothing, so they do not count.
    static constexpr qsizetype MaxObjects = 64;
    // Characters of one parameter, name and value, and of all the parameters of a page's
    // controls: a form's location is a path or an address, and a page of controls given megabytes
    // each took gigabytes. A parameter past either is left out, as if the page had not given it.
    static constexpr qsizetype MaxParameter = 64 * 1024;
    static constexpr qsizetype MaxPageParameters = 1024 * 1024;

    PageHost(const platform::Registry &registry, const platform::ControlFactory &factory, QWidget *parent = nullptr);

    // Hosts the objects of the page's text, those of the first MaxObjects controls, with their
    // parameters up to the caps; once per window.
    void openPage(const QString &html);
    const QList<Hosted> &hosted() const { return m_hosted; }
    // What the page could not show, for the host's status line; empty when it showed everything.
    QString statusText() const { return m_statusText; }

private:
    Hosted host(const PageObject &object, const QString &progId);
    // The object's parameters that its control is given, in page order: the first of two of one
    // name, whatever the letter case of either, as in a browser, within the caps.
    QList<std::pair<QString, QString>> givenParameters(const PageObject &object);
    void place(QWidget *widget, QSize size);

    const platform::Registry &m_registry;
    const platform::ControlFactory &m_factory;
    QWidget *m_page;
    QList<Hosted> m_hosted;
    QString m_statusText;
    qsizetype m_parameterCharacters = 0; // of the parameters given so far
    qsizetype m_parametersLeftOut = 0;
    QPoint m_next; // where the next object goes
    int m_rowHeight = 0;
};
