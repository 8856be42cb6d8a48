#include "VBLabel.h"

VBLabel::VBLabel(QWidget *parent) : VBControl(parent)
{
    setAutoFillBackground(true);
}

void VBLabel::setCaption(const QString &caption)
{
    setText(caption);
    if (m_autoSize)
        adjustSize();
}

void VBLabel::setBackStyle(int style)
{
    if (style == 0 || style == 1)
        setAutoFillBackground(style == 1);
}

void VBLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (m_autoSize)
        adjustSize();
}
