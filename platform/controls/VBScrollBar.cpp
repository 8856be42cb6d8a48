/*
 * Stores Min and Max as given and passes the scroll bar their ordered range; each setter drops a
 * value it cannot take and keeps the old one.
 */
#include "VBScrollBar.h"

#include <algorithm>

namespace {

bool isInteger16(int value)
{
    return value >= -32768 && value <= 32767;
}

} // namespace

VBScrollBar::VBScrollBar(Qt::Orientation orientation, QWidget *parent) : VBControl(parent)
{
    setOrientation(orientation);
    setSingleStep(1);
    setPageStep(1);
    // Gives the slider the default range 0 to 32767 before any property is set.
    applyRange();
}

void VBScrollBar::setMin(int min)
{
    if (!isInteger16(min))
        return;
    m_min = min;
    applyRange();
}

void VBScrollBar::setMax(int max)
{
    if (!isInteger16(max))
        return;
    m_max = max;
    applyRange();
}

void VBScrollBar::setValue(int value)
{
    // Checked against the ordered range: with Min 10 and Max 0, a Value of 5 is taken and 11 is
    // not.
    if (value >= std::min(m_min, m_max) && value <= std::max(m_min, m_max))
        QScrollBar::setValue(value);
}

void VBScrollBar::setSmallChange(int change)
{
    if (change >= 1 && isInteger16(change))
        setSingleStep(change);
}

void VBScrollBar::setLargeChange(int change)
{
    if (change >= 1 && isInteger16(change))
        setPageStep(change);
}

void VBScrollBar::applyRange()
{
    // A Value outside the new range moves to its nearer end.
    setRange(std::min(m_min, m_max), std::max(m_min, m_max));
    setInvertedAppearance(m_min > m_max);
}
