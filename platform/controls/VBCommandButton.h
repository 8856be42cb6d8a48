#pragma once

#include "VBControl.h"

#include <QPushButton>

// The intrinsic "VB.CommandButton": raises Click when it is pressed, or when its Value is set to
// True. It keeps no pressed state, so its Value reads False (0).
class VBCommandButton : public VBControl<QPushButton> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Value READ Value WRITE setValue)

public:
    explicit VBCommandButton(QWidget *parent = nullptr);

    int Value() const { return 0; }
    // True (any value but 0) presses the button; a disabled button ignores it.
    void setValue(int value);

signals:
    void Click();
};
