#pragma once

#include <QLabel>

// The intrinsic "VB.Label": a caption on an opaque (BackStyle 1) or transparent (BackStyle 0)
// background that can size itself to its caption.
class VBLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    explicit VBLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    int BackStyle() const { return m_backStyle; }
    // 0 transparent, 1 opaque; other values are not styles and change nothing.
    void setBackStyle(int style);
    int BackColor() const { return m_backColor; }
    void setBackColor(int oleColor);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

private:
    void applyBackground();

    int m_backStyle = 1;
    int m_backColor;
    bool m_autoSize = false;
    QString m_tag;
};
