#include "VBLabel.h"

VBLabel::VBLabel(QWidget *parent) : VBControl(parent)
{
    // A caption from a form file is text; markup in it must not style it or load pictures.
    setTextFormat(Qt::PlainText);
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
