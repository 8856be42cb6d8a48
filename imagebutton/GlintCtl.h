#pragma once

#include "PropertyBag.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

// What sets the two buttons apart: Glintel's plain button and Pellucid's tab.
struct GlintVariant {
    // The left, top and right strips; the bottom strip is always the plain button's blue.
    QRgb frameColour;
    // The bottom strip belongs to the frame. A tab keeps it hidden.
    bool bottomStrip;
    // NeverBorder is read from and written to the property bag.
    bool neverBorder;
    // Paint and click set the frame to the current ShowBorder, and the clear logic never shows
    // it again: a tab's frame marks the selected tab.
    bool frameFollowsShowBorder;
};

// The skinned push button of every window: its look is eight image layers that mouse, keyboard,
// focus and paint events and the host's calls show and hide. Hosts drive it late-bound by the
// names of its properties, invokable methods and signals. Hosts create one of its two variants,
// Glintel::GlintCtl (Glintel.h) or the tab Pellucid::GlintCtl (Pellucid.h).
class GlintCtl : public QWidget, public PersistentControl {
    Q_OBJECT
    Q_PROPERTY(bool ShowBorder READ showBorder WRITE setShowBorder)
    Q_PROPERTY(QPixmap Picture READ picture WRITE setPicture)
    Q_PROPERTY(QPixmap BackgroundImage READ backgroundImage WRITE setBackgroundImage)
    Q_PROPERTY(int BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(bool Enabled READ enabledFlag WRITE setEnabled)
    Q_PROPERTY(QString FullToolTip READ fullToolTip WRITE setFullToolTip)

public:
    // The image layers, front to back: each is drawn over all that follow it.
    enum class Layer { imgIcon, imgBottom, imgLeft, imgTop, imgRight, imgClick, imgOver, imgBackGround };
    static constexpr int LayerCount = 8;

    // Colours are OLE_COLOR integers, as for every control property. The default is the system
    // colour "inactive border", drawn as a fixed light grey.
    static constexpr int DefaultBackColor = int(0x8000000Bu);
    // The border strips' blue.
    static constexpr QRgb StripBlue = qRgb(74, 116, 192);

    ~GlintCtl() override;
    Q_DISABLE_COPY_MOVE(GlintCtl)

    // Every property put ends with PropertyChanged, so that a container knows to save the
    // instance again.
    bool showBorder() const { return m_showBorder; }
    void setShowBorder(bool bShow);
    QPixmap picture() const;
    void setPicture(const QPixmap &New_Picture);
    QPixmap backgroundImage() const;
    void setBackgroundImage(const QPixmap &New_Background);
    int backColor() const { return m_backColor; }
    void setBackColor(int New_BackColor);
    // The control's own Enabled, whatever its parents hold. The put hides QWidget's, so that a
    // host's call through the button raises PropertyChanged too.
    bool enabledFlag() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool New_Enabled);
    QString fullToolTip() const;
    void setFullToolTip(const QString &New_FullToolTip);

    // Does nothing; kept because hosts call it.
    Q_INVOKABLE void Refresh();
    // Back to the rest look.
    Q_INVOKABLE void ClearButton();
    // Replays a press (no event is raised), a pointer move (raises MouseMove with these values)
    // or a click (raises Click) as a caption lying on the button forwards them.
    Q_INVOKABLE void EventRaiseMouseDown(short Button, short Shift, float X, float Y);
    Q_INVOKABLE void EventRaiseMouseMove(short Button, short Shift, float X, float Y);
    Q_INVOKABLE void EventRaiseClick();

    void InitProperties() override;
    void ReadProperties(const PropertyBag &bag) override;
    void WriteProperties(PropertyBag &bag) const override;

    // The current looks, for hosts' tests and ours.
    bool isLayerVisible(Layer layer) const { return m_layers[index(layer)].visible; }
    // A layer's box in twips, relative to the control.
    QRectF layerGeometry(Layer layer) const;
    QString layerToolTip(Layer layer) const { return m_layers[index(layer)].toolTip; }
    // "ShowBorder" or "HideBorder", written when the properties are loaded.
    QString borderMark() const { return m_borderMark; }

signals:
    void Click();
    // Button and Shift as bit sets (1 left, 2 right, 4 middle; 1 shift, 2 ctrl, 4 alt), X and Y
    // in twips.
    void MouseMove(short Button, short Shift, float X, float Y);
    void GotFocus();
    void LostFocus();
    // A property put, by the property's bag name.
    void PropertyChanged(const QString &name);

protected:
    explicit GlintCtl(const GlintVariant &variant, QWidget *parent);

    // Only the plain button offers NeverBorder; the tab never has it set.
    bool neverBorder() const { return m_neverBorder; }
    void setNeverBorder(bool bNever);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct ImageLayer {
        QPixmap picture;
        bool stretch = true;
        bool visible = false;
        QString toolTip;
    };
    // Who receives a mouse event: a layer, or the control itself where no visible layer lies.
    using Receiver = std::optional<Layer>;

    static constexpr int index(Layer layer) { return static_cast<int>(layer); }
    ImageLayer &layer(Layer l) { return m_layers[index(l)]; }
    void setLayerVisible(Layer l, bool visible);
    void setStripsVisible(bool visible);
    bool isStrip(Receiver r) const;

    QRect layerPixels(Layer l) const;
    Receiver receiverAt(QPointF pos) const;
    QPointF toTwips(QPointF pixels) const;
    double widthTwips() const;
    double heightTwips() const;
    QColor paintedBackColor() const;

    void loadBorder();
    void pressLogic(short button);
    void moveLogic(short button, short shift, float x, float y);
    void releaseLogic(short button, short shift, float x, float y);
    void clickLogic();
    void gotFocusLogic();
    void clearLogic();
    void paintLogic();

    const GlintVariant m_variant;
    std::array<ImageLayer, LayerCount> m_layers;
    bool m_showBorder = false;
    bool m_neverBorder = false;
    int m_backColor = DefaultBackColor;
    QString m_borderMark;
    // The receiver of the press, which keeps the pointer until every button is up.
    std::optional<Receiver> m_capture;
};
