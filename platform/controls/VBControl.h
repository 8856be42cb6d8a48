#pragma once

#include "OleColor.h"

#include <QPalette>
#include <QString>
#include <QWidget>

namespace vb {

// Starting colours of the intrinsic controls: system colours, as OLE_COLOR integers.
constexpr int kButtonFace = int(0x8000000Fu);
constexpr int kButtonText = int(0x80000012u);
constexpr int kWindow = int(0x80000005u);
constexpr int kWindowText = int(0x80000008u);

// Where AddItem puts an item in a list of `count`: at index (0 first), or last when the index is
// negative or past the end.
constexpr int insertionRow(int index, int count)
{
    return index < 0 || index > count ? count : index;
}

} // namespace vb

// What the intrinsic "VB.*" controls share, over the Qt widget each stands on: a Tag, Enabled and
// Visible under their VB names, and BackColor and ForeColor as OLE_COLOR integers. Each adapter
// declares the properties of these that its control has (VB_CONTROL_PROPERTIES,
// VB_COLOR_PROPERTIES), so late binding finds those and fails on the others.
template <class Widget>
class VBControl : public Widget {
public:
    explicit VBControl(QWidget *parent, int backColor = vb::kButtonFace, int foreColor = vb::kButtonText)
        : Widget(parent), m_backColor(backColor), m_foreColor(foreColor)
    {
    }

    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    // The caption of the controls whose widget shows a text (labels and buttons).
    QString Caption() const requires requires(const Widget &w) { w.text(); }
    {
        return this->text();
    }
    void setCaption(const QString &caption) requires requires(Widget &w) { w.setText(caption); }
    {
        this->setText(caption);
    }
    // The control's own setting: a control in a disabled frame reads as enabled still.
    bool Enabled() const { return !this->testAttribute(Qt::WA_ForceDisabled); }
    bool Visible() const { return !this->isHidden(); }

    // The starting colours read as given and leave the style's look; a colour set is painted.
    int BackColor() const { return m_backColor; }
    void setBackColor(int oleColor)
    {
        m_backColor = oleColor;
        setRoles({QPalette::Window, QPalette::Button, QPalette::Base}, oleColor);
    }
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int oleColor)
    {
        m_foreColor = oleColor;
        setRoles({QPalette::WindowText, QPalette::ButtonText, QPalette::Text}, oleColor);
    }

private:
    // Every role a widget may paint its face or text in, so one colour serves whichever it uses.
    void setRoles(std::initializer_list<QPalette::ColorRole> roles, int oleColor)
    {
        QPalette palette = this->palette();
        for (const QPalette::ColorRole role : roles)
            palette.setColor(role, platform::colorFromOle(oleColor));
        this->setPalette(palette);
    }

    QString m_tag;
    int m_backColor;
    int m_foreColor;
};

// The properties of every control that takes input (the drawn shapes and lines have no Enabled).
#define VB_CONTROL_PROPERTIES                                                                                          \
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)                                                                      \
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)                                                             \
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)

// The two colours of the controls that have both.
#define VB_COLOR_PROPERTIES                                                                                            \
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)                                                        \
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
