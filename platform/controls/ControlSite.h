#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace platform {

// The extender of one form control: what its container adds to it (Name, Left, Top, Width,
// Height in twips, Visible, Container, Tag), with object() being the control itself. Hosts hold
// controls through their sites; get() and set() by name reach the extender first and the
// control's own properties for every other name, or for "Object.<name>". The site lives as a
// child of its control and dies with it.
class ControlSite : public QObject {
    Q_OBJECT

public:
    explicit ControlSite(QWidget *control, QString progId = {});
    Q_DISABLE_COPY_MOVE(ControlSite)

    QWidget *object() const { return m_control; }
    QString progId() const { return m_progId; }
    QString name() const;

    // Positions and sizes in twips. They read back as set while the control keeps the pixel
    // geometry they gave it; after the control moved or sized itself they read what it has.
    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void setLeft(double twips);
    void setTop(double twips);
    // False for a negative size.
    bool setWidth(double twips);
    bool setHeight(double twips);

    bool isVisible() const;
    void setVisible(bool visible);

    QWidget *container() const;
    // Moves the control into another widget at the same position, keeping its visibility.
    // False for no widget, the control itself or a widget inside the control.
    bool setContainer(QWidget *container);

    // The control's own Tag when it has one, else one kept by the site.
    QString tag() const;
    void setTag(const QString &tag);

    // Late-bound access by name; see the class comment. "Name" is read-only.
    QVariant get(const QString &name) const;
    bool set(const QString &name, const QVariant &value);

private:
    double readTwips(const std::optional<double> &stored, int pixels, Qt::Orientation orientation) const;

    QPointer<QWidget> m_control;
    QString m_progId;
    QString m_tag;
    std::optional<double> m_left, m_top, m_width, m_height;
};

} // namespace platform
