/*
 * Relays clicked as Click, so a nonzero Value, pressing through click(), raises it too.
 */
#include "VBCommandButton.h"

VBCommandButton::VBCommandButton(QWidget *parent) : VBControl(parent)
{
    connect(this, &QPushButton::clicked, this, &VBCommandButton::Click);
}

void VBCommandButton::setValue(int value)
{
    if (value != 0)
        click();
}
