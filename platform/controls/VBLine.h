#pragma once

#include "VBGraphic.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <array>

// The intrinsic "VB.Line": a line from (X1, Y1) to (X2, Y2), in twips in its container, drawn
// its border's width. The control itself is the box around the line: moving it (Left, Top)
// moves the line, and it keeps the size the line needs whatever size it is given.
class VBLine : public VBGraphic {
    Q_OBJECT
    Q_PROPERTY(double X1 READ X1 WRITE setX1)
    Q_PROPERTY(double Y1 READ Y1 WRITE setY1)
    Q_PROPERTY(double X2 READ X2 WRITE setX2)
    Q_PROPERTY(double Y2 READ Y2 WRITE setY2)

public:
    explicit VBLine(QWidget *parent = nullptr);

    double X1() const { return end(0).x(); }
    double Y1() const { return end(0).y(); }
    double X2() const { return end(1).x(); }
    double Y2() const { return end(1).y(); }
    void setX1(double twips) { setEnd(0, Qt::Horizontal, twips); }
    void setY1(double twips) { setEnd(0, Qt::Vertical, twips); }
    void setX2(double twips) { setEnd(1, Qt::Horizontal, twips); }
    void setY2(double twips) { setEnd(1, Qt::Vertical, twips); }

protected:
    void borderWidthChanged() override { fit(); }
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // An end where it is now: as set, shifted by however far the control was moved since.
    QPointF end(int which) const;
    void setEnd(int which, Qt::Orientation axis, double twips);
    QPoint endPixels(int which) const;
    // Makes the control the box around the line.
    void fit();

    std::array<QPointF, 2> m_ends; // twips, for the control at m_placed
    QPoint m_placed;
    bool m_fitting = false;
};
