/*
 * Maps VB's values 0, 1 and 2 onto Qt check states through Value and setValue, and overrides how a
 * click cycles the state.
 */
#include "VBCheckBox.h"

VBCheckBox::VBCheckBox(QWidget *parent) : VBControl(parent)
{
    setAutoFillBackground(true);
}

int VBCheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void VBCheckBox::setValue(int value)
{
    static constexpr Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    if (value < 0 || value > 2)
        return;
    setCheckState(states[value]);
}

void VBCheckBox::nextCheckState()
{
    // Any state but ticked goes to ticked, so clicking a grey box ticks it.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
