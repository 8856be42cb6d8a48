#pragma once

#include "VBControl.h"

#include <QWidget>

// What the drawn controls, "VB.Shape" and "VB.Line", share: they take no input and have no
// Enabled, and they draw a border BorderWidth pixels wide (1 to 8192; other widths change
// nothing) in BorderColor.
class VBGraphic : public VBControl<QWidget> {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE setBorderWidth)

public:
    int BorderColor() const { return m_borderColor; }
    void setBorderColor(int oleColor);
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

protected:
    explicit VBGraphic(QWidget *parent);
    // After the border's width changed; the control repaints.
    virtual void borderWidthChanged() { update(); }

private:
    int m_borderColor = vb::kWindowText;
    int m_borderWidth = 1;
};
