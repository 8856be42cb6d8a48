#pragma once

#include "VBControl.h"

#include <QLabel>

// The intrinsic "VB.Label": a caption on an opaque (BackStyle 1) or transparent (BackStyle 0)
// background that can size itself to its caption.
class VBLabel : public VBControl<QLabel> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)

public:
    explicit VBLabel(QWidget *parent = nullptr);

    // Sizes the label to the caption when AutoSize is set.
    void setCaption(const QString &caption);
    int BackStyle() const { return autoFillBackground() ? 1 : 0; }
    // 0 transparent, 1 opaque; other values are not styles and change nothing.
    void setBackStyle(int style);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

private:
    bool m_autoSize = false;
};
