#pragma once

#include "VBControl.h"

#include <QRadioButton>

// The intrinsic "VB.OptionButton": Value is True (-1) when selected and False (0) otherwise;
// option buttons in one container exclude each other.
class VBOptionButton : public VBControl<QRadioButton> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Value READ Value WRITE setValue)

public:
    explicit VBOptionButton(QWidget *parent = nullptr) : VBControl(parent) { setAutoFillBackground(true); }

    int Value() const { return isChecked() ? -1 : 0; }
    void setValue(int value)
    {
        // A selected button of a group refuses to be cleared on its own; False clears it.
        if (value == 0 && isChecked() && autoExclusive()) {
            setAutoExclusive(false);
            setChecked(false);
            setAutoExclusive(true);
            return;
        }
        setChecked(value != 0);
    }
};
