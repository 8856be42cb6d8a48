#pragma once

#include "VBGraphic.h"

// The intrinsic "VB.Shape": a rectangle, square, oval, circle, rounded rectangle or rounded square
// (Shape 0 to 5) drawn in the control, the square ones centred. Its inside is its BackColor when
// BackStyle is 1 (opaque), then FillColor in the pattern of FillStyle (0 solid, 1 none, 2
// horizontal, 3 vertical, 4 upward and 5 downward diagonal lines, 6 cross, 7 diagonal cross); its
// border lies inside the control. Values out of range change nothing.
class VBShape : public VBGraphic {
    Q_OBJECT
    Q_PROPERTY(int Shape READ Shape WRITE setShape)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int FillStyle READ FillStyle WRITE setFillStyle)
    Q_PROPERTY(int FillColor READ FillColor WRITE setFillColor)

public:
    explicit VBShape(QWidget *parent = nullptr);

    int Shape() const { return m_shape; }
    void setShape(int shape);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    int FillStyle() const { return m_fillStyle; }
    void setFillStyle(int style);
    int FillColor() const { return m_fillColor; }
    void setFillColor(int oleColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Sets `field` when the value lies in first..last, and repaints.
    void setInRange(int &field, int value, int first, int last);

    int m_shape = 0;
    int m_backStyle = 0;
    int m_fillStyle = 1;
    int m_fillColor = 0;
};
