#pragma once

#include <QLabel>

// A label or picture that reports its mouse the way the skinned windows use it: Click on a
// left-button release inside it, and MouseDown and MouseMove with the pressed buttons
// (1 left, 2 right, 4 middle), the shift state (1 Shift, 2 Ctrl, 4 Alt) and the position in
// twips. A caption lying on an image button passes these on to the button. Its text is shown as
// it stands, never as markup: captions come from form files and the forms server, and a link
// label opens its address through its Click.
class EventLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventLabel)

public:
    explicit EventLabel(QWidget *parent = nullptr);
    EventLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void Click();
    void MouseDown(short button, short shift, float x, float y);
    void MouseMove(short button, short shift, float x, float y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    float twips(qreal pixels, Qt::Orientation orientation) const;
};
