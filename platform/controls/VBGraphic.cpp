/*
 * Border setters for drawn controls; an accepted width calls borderWidthChanged, which a subclass
 * may override.
 */
#include "VBGraphic.h"

VBGraphic::VBGraphic(QWidget *parent) : VBControl(parent, vb::kWindow, vb::kWindowText)
{
    // Clicks pass through to the widget below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VBGraphic::setBorderColor(int oleColor)
{
    m_borderColor = oleColor;
    update();
}

void VBGraphic::setBorderWidth(int width)
{
    if (width < 1 || width > 8192)
        return;
    m_borderWidth = width;
    borderWidthChanged();
}
