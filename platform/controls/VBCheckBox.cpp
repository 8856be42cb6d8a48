#include "VBCheckBox.h"

#include "OleColor.h"

#include <QPainter>

VBCheckBox::VBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    setBackColor(int(0x8000000Fu));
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

void VBCheckBox::setBackColor(int oleColor)
{
    m_backColor = oleColor;
    update();
}

void VBCheckBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::colorFromOle(m_backColor));
    painter.end();
    QCheckBox::paintEvent(event);
}

void VBCheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
