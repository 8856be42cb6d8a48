#pragma once

#include "VBControl.h"

#include <QCheckBox>

// The intrinsic "VB.CheckBox": Value 0 unticked, 1 ticked, 2 grey. Grey is only ever set by
// code; a click toggles between unticked and ticked.
class VBCheckBox : public VBControl<QCheckBox> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Value READ Value WRITE setValue)

public:
    explicit VBCheckBox(QWidget *parent = nullptr);

    int Value() const;
    // Values other than 0, 1 and 2 change nothing.
    void setValue(int value);

protected:
    void nextCheckState() override;
};
