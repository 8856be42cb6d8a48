#pragma once

#include <QCheckBox>

// The intrinsic "VB.CheckBox": Value 0 unticked, 1 ticked, 2 grey. Grey is only ever set by
// code; a click toggles between unticked and ticked.
class VBCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    explicit VBCheckBox(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    int Value() const;
    // Values other than 0, 1 and 2 change nothing.
    void setValue(int value);
    int BackColor() const { return m_backColor; }
    void setBackColor(int oleColor);
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

protected:
    void nextCheckState() override;
    // Paints the back colour itself: a style sheet on a container would otherwise override the
    // palette and leave the box grey.
    void paintEvent(QPaintEvent *event) override;

private:
    int m_backColor;
    QString m_tag;
};
