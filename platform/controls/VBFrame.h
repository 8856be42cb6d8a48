#pragma once

#include "VBControl.h"

#include <QGroupBox>

// The intrinsic "VB.Frame": a captioned box that other controls take as their Container; disabling
// it disables what it holds.
class VBFrame : public VBControl<QGroupBox> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit VBFrame(QWidget *parent = nullptr) : VBControl(parent) { setAutoFillBackground(true); }

    QString Caption() const { return title(); }
    void setCaption(const QString &caption) { setTitle(caption); }
};
