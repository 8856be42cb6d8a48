#include "VBLabel.h"

#include "OleColor.h"

namespace {
constexpr int kButtonFace = int(0x8000000Fu);
}

VBLabel::VBLabel(QWidget *parent) : QLabel(parent), m_backColor(kButtonFace)
{
    applyBackground();
}

void VBLabel::setCaption(const QString &caption)
{
    setText(caption);
    if (m_autoSize)
        adjustSize();
}

void VBLabel::setBackStyle(int style)
{
    if (style != 0 && style != 1)
        return;
    m_backStyle = style;
    applyBackground();
}

void VBLabel::setBackColor(int oleColor)
{
    m_backColor = oleColor;
    applyBackground();
}

void VBLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (m_autoSize)
        adjustSize();
}

void VBLabel::applyBackground()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::colorFromOle(m_backColor));
    setPalette(pal);
    setAutoFillBackground(m_backStyle == 1);
}
