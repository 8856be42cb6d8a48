#pragma once

#include "VBControl.h"

#include <QScrollBar>

// The intrinsic "VB.HScrollBar" and "VB.VScrollBar": Value runs from Min (left or top) to Max,
// and Min may be the larger. SmallChange is the step of the arrows, LargeChange that of a click
// beside the thumb. Values are 16-bit integers; Value outside Min..Max, or a change below 1,
// changes nothing.
class VBScrollBar : public VBControl<QScrollBar> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int SmallChange READ SmallChange WRITE setSmallChange)
    Q_PROPERTY(int LargeChange READ LargeChange WRITE setLargeChange)

public:
    VBScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    int Min() const { return m_min; }
    void setMin(int min);
    int Max() const { return m_max; }
    void setMax(int max);
    int Value() const { return value(); }
    void setValue(int value);
    int SmallChange() const { return singleStep(); }
    void setSmallChange(int change);
    int LargeChange() const { return pageStep(); }
    void setLargeChange(int change);

private:
    // The slider's range is always low to high; a Min above Max turns its appearance round.
    void applyRange();

    int m_min = 0;
    int m_max = 32767;
};
