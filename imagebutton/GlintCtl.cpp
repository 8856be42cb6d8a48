/*
 * Draws a skinned button from eight image layers and shows or hides them in answer to mouse,
 * keyboard, focus and host calls. Every handler funnels into a few logic methods that only flip
 * layer flags and ask for a repaint. paintEvent first lets paintLogic settle the frame, then draws
 * the visible layers back to front. Geometry is kept in twips from the design size and turned into
 * pixels for both drawing and hit tests, so both use one box per layer. The press's receiver stays
 * in m_capture until every button is up, and the border mark set by loadBorder decides whether
 * later clicks and clears hide the frame.
 */
#include "GlintCtl.h"

#include "MouseArgs.h"
#include "OleColor.h"
#include "Twips.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace {

using Layer = GlintCtl::Layer;

// Design sizes in twips.
constexpr QSizeF kDesignSize(1335, 975);
// The icon's top-left corner, and the size of its box while it has no picture.
constexpr QPointF kIconPos(75, 35);
constexpr QSizeF kIconDesignSize(240, 240);
constexpr double kTopThickness = 20;
constexpr double kStripThickness = 15;
// The bottom and right strips start this far inside the far edge but are kStripThickness thick, so
// they reach 5 twips past it.
constexpr double kStripInset = 10;

// Values of m_borderMark; click and clear compare it with kHideBorder.
const QString kShowBorder = QStringLiteral("ShowBorder");
const QString kHideBorder = QStringLiteral("HideBorder");

// The face pictures: 27 x 21 vertical gradients, one colour a row, top to bottom.
constexpr std::array<QRgb, 21> kPressedRows = {
    qRgb(52, 89, 159),   qRgb(55, 92, 163),   qRgb(57, 96, 171),   qRgb(60, 99, 178),   qRgb(61, 104, 183),
    qRgb(65, 106, 186),  qRgb(71, 112, 191),  qRgb(74, 116, 192),  qRgb(83, 121, 192),  qRgb(85, 124, 193),
    qRgb(90, 127, 195),  qRgb(96, 133, 201),  qRgb(102, 136, 200), qRgb(104, 138, 201), qRgb(108, 142, 203),
    qRgb(114, 146, 207), qRgb(119, 150, 207), qRgb(122, 153, 210), qRgb(126, 155, 211), qRgb(128, 158, 212),
    qRgb(135, 161, 210),
};
constexpr std::array<QRgb, 21> kHoverRows = {
    qRgb(226, 232, 244), qRgb(226, 232, 244), qRgb(224, 232, 245), qRgb(223, 231, 244), qRgb(220, 229, 244),
    qRgb(219, 228, 243), qRgb(217, 226, 243), qRgb(216, 224, 243), qRgb(215, 223, 242), qRgb(212, 223, 241),
    qRgb(210, 221, 239), qRgb(205, 218, 237), qRgb(204, 216, 240), qRgb(200, 215, 238), qRgb(197, 211, 237),
    qRgb(194, 210, 236), qRgb(191, 206, 235), qRgb(188, 203, 232), qRgb(185, 202, 230), qRgb(182, 199, 229),
    qRgb(181, 197, 230),
};

// Every column is identical and each row takes one entry; the faces are stretched over the whole
// control, so each row becomes a horizontal band.
QPixmap gradientFace(const std::array<QRgb, 21> &rows)
{
    QImage image(27, int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)), image.width(), rows[y]);
    return QPixmap::fromImage(image);
}

// A one-colour pixel that the paint stretches into a solid strip.
QPixmap onePixel(QColor colour)
{
    QPixmap pixmap(1, 1);
    pixmap.fill(colour);
    return pixmap;
}

// Focus that moves with window activation or a popup menu stays on the button as far as the
// form is concerned: the button keeps its look and the host hears nothing.
bool isWindowFocusChange(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

} // namespace

GlintCtl::GlintCtl(const GlintVariant &variant, QWidget *parent) : QWidget(parent), m_variant(variant)
{
    setFocusPolicy(Qt::StrongFocus);
    // Lets moves with no button held reach moveLogic and show the hover face.
    setMouseTracking(true);
    // Holds because paintEvent fills the whole rectangle before drawing any layer.
    setAttribute(Qt::WA_OpaquePaintEvent);

    const QColor frame = QColor::fromRgb(m_variant.frameColour);
    // Each initializer gives the picture, stretch, visible flag and tool tip. Only the icon is
    // drawn unstretched, the two faces start hidden, and the bottom strip starts visible only in a
    // variant that has one.
    layer(Layer::imgIcon) = {QPixmap(), false, true, QString()};
    layer(Layer::imgBottom) = {onePixel(QColor::fromRgb(StripBlue)), true, m_variant.bottomStrip, QString()};
    layer(Layer::imgLeft) = {onePixel(frame), true, true, QString()};
    layer(Layer::imgTop) = {onePixel(frame), true, true, QString()};
    layer(Layer::imgRight) = {onePixel(frame), true, true, QString()};
    layer(Layer::imgClick) = {gradientFace(kPressedRows), true, false, QString()};
    layer(Layer::imgOver) = {gradientFace(kHoverRows), true, false, QString()};
    layer(Layer::imgBackGround) = {QPixmap(), true, true, QString()};

    // At 15 twips per pixel, the design size of 1335 x 975 twips gives 89 x 65 pixels.
    resize(platform::twipsToPixels(kDesignSize.width(), Qt::Horizontal, this),
           platform::twipsToPixels(kDesignSize.height(), Qt::Vertical, this));
    // No designer places buttons here: every instance starts as one loaded without saved values,
    // so its strips and border mark follow ShowBorder from the start.
    loadBorder();
}

GlintCtl::~GlintCtl() = default;

void GlintCtl::setNeverBorder(bool bNever)
{
    m_neverBorder = bNever;
    emit PropertyChanged(QStringLiteral("NeverBorder"));
}

void GlintCtl::setShowBorder(bool bShow)
{
    // Only the flag: the strips follow at the next paint, click or clear.
    m_showBorder = bShow;
    emit PropertyChanged(QStringLiteral("ShowBorder"));
}

QPixmap GlintCtl::picture() const
{
    return m_layers[index(Layer::imgIcon)].picture;
}

void GlintCtl::setPicture(const QPixmap &New_Picture)
{
    layer(Layer::imgIcon).picture = New_Picture;
    update();
    emit PropertyChanged(QStringLiteral("Picture"));
}

QPixmap GlintCtl::backgroundImage() const
{
    return m_layers[index(Layer::imgBackGround)].picture;
}

void GlintCtl::setBackgroundImage(const QPixmap &New_Background)
{
    layer(Layer::imgBackGround).picture = New_Background;
    update();
    emit PropertyChanged(QStringLiteral("BackgroundImage"));
}

void GlintCtl::setBackColor(int New_BackColor)
{
    m_backColor = New_BackColor;
    update();
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void GlintCtl::setEnabled(bool New_Enabled)
{
    QWidget::setEnabled(New_Enabled);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

QString GlintCtl::fullToolTip() const
{
    return m_layers[index(Layer::imgIcon)].toolTip;
}

void GlintCtl::setFullToolTip(const QString &New_FullToolTip)
{
    // The icon and both faces get the same tip, so it shows over these and not over the strips or
    // the background.
    for (Layer l : {Layer::imgIcon, Layer::imgOver, Layer::imgClick})
        layer(l).toolTip = New_FullToolTip;
    emit PropertyChanged(QStringLiteral("FullToolTip"));
}

void GlintCtl::Refresh() { }

void GlintCtl::ClearButton()
{
    clearLogic();
}

void GlintCtl::EventRaiseMouseDown(short Button, short, float, float)
{
    // Shift and position are dropped because a press only changes the look.
    pressLogic(Button);
}

void GlintCtl::EventRaiseMouseMove(short Button, short Shift, float X, float Y)
{
    moveLogic(Button, Shift, X, Y);
}

void GlintCtl::EventRaiseClick()
{
    clickLogic();
}

void GlintCtl::InitProperties()
{
    // Unlike ReadProperties, this does not call loadBorder; the constructor's call already set the
    // strips and mark for ShowBorder false.
    m_showBorder = false;
}

void GlintCtl::ReadProperties(const PropertyBag &bag)
{
    // ShowBorder, NeverBorder, BackColor, Enabled and FullToolTip go straight into the members,
    // the pictures through their puts.
    m_showBorder = bag.ReadProperty(QStringLiteral("ShowBorder"), false).toBool();
    // Only a variant that offers NeverBorder reads it; the tab keeps false.
    if (m_variant.neverBorder)
        m_neverBorder = bag.ReadProperty(QStringLiteral("NeverBorder"), false).toBool();
    // Goes through the puts, so each picture also raises PropertyChanged and asks for a repaint.
    setPicture(bag.ReadProperty(QStringLiteral("Picture")).value<QPixmap>());
    setBackgroundImage(bag.ReadProperty(QStringLiteral("BackgroundImage")).value<QPixmap>());
    // Must follow the ShowBorder read, because it sets the strips and the border mark from the
    // loaded value. The mark then stays fixed for click and clear, even if ShowBorder is put
    // again.
    loadBorder();
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toInt();
    QWidget::setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    for (Layer l : {Layer::imgIcon, Layer::imgOver, Layer::imgClick})
        layer(l).toolTip = bag.ReadProperty(QStringLiteral("FullToolTip"), QString()).toString();
    update();
}

void GlintCtl::WriteProperties(PropertyBag &bag) const
{
    // A missing picture is stored as no value, so that it equals its default.
    auto pictureValue = [](const QPixmap &pixmap) { return pixmap.isNull() ? QVariant() : QVariant(pixmap); };
    bag.WriteProperty(QStringLiteral("ShowBorder"), m_showBorder, false);
    if (m_variant.neverBorder)
        bag.WriteProperty(QStringLiteral("NeverBorder"), m_neverBorder, false);
    bag.WriteProperty(QStringLiteral("Picture"), pictureValue(picture()), QVariant());
    bag.WriteProperty(QStringLiteral("BackgroundImage"), pictureValue(backgroundImage()), QVariant());
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    bag.WriteProperty(QStringLiteral("Enabled"), enabledFlag(), true);
    bag.WriteProperty(QStringLiteral("FullToolTip"), fullToolTip(), QString());
}

QRectF GlintCtl::layerGeometry(Layer l) const
{
    const double w = widthTwips();
    const double h = heightTwips();
    switch (l) {
    case Layer::imgIcon: {
        // Not stretched: the icon takes its picture's size.
        const QPixmap &icon = m_layers[index(Layer::imgIcon)].picture;
        if (icon.isNull())
            return QRectF(kIconPos, kIconDesignSize);
        // A 16 x 16 picture at 15 twips per pixel gives a 240 x 240 twip box at (75, 35), the same
        // as the empty box.
        const QSizeF size = icon.deviceIndependentSize();
        const QPointF perPixel = toTwips(QPointF(1, 1));
        return QRectF(kIconPos, QSizeF(size.width() * perPixel.x(), size.height() * perPixel.y()));
    }
    // With the default 1335 x 975 size, the bottom strip is (0, 965, 1335, 15) and the right one
    // is (1325, 0, 15, 975); both overhang the edge, where painting clips them.
    case Layer::imgBottom:
        return QRectF(0, h - kStripInset, w, kStripThickness);
    case Layer::imgLeft:
        return QRectF(0, 0, kStripThickness, h);
    case Layer::imgTop:
        return QRectF(0, 0, w, kTopThickness);
    case Layer::imgRight:
        return QRectF(w - kStripInset, 0, kStripThickness, h);
    case Layer::imgClick:
    case Layer::imgOver:
    case Layer::imgBackGround:
        break;
    }
    // The two faces and the background cover the whole control.
    return QRectF(0, 0, w, h);
}

bool GlintCtl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The tip comes from the front visible layer under the pointer, so strips and the
        // background, which carry none, hide it. Passing the layer's pixel box makes Qt drop the
        // tip once the pointer leaves that layer. Returning true keeps QWidget::event from
        // handling the event again.
        const Receiver receiver = receiverAt(help->pos());
        const QString text = receiver ? layerToolTip(*receiver) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this, layerPixels(*receiver));
        }
        return true;
    }
    return QWidget::event(event);
}

void GlintCtl::paintEvent(QPaintEvent *)
{
    // Runs first so that the frame drawn in this paint matches ShowBorder.
    paintLogic();
    QPainter painter(this);
    painter.fillRect(rect(), paintedBackColor());
    // Drawing goes from the last layer to the first, so imgIcon, index 0, lands on top and the
    // background lies lowest.
    for (int i = LayerCount - 1; i >= 0; --i) {
        const ImageLayer &image = m_layers[i];
        // A visible layer without a picture, such as the icon before Picture is set, draws nothing
        // but still takes hits in receiverAt.
        if (!image.visible || image.picture.isNull())
            continue;
        const QRect box = layerPixels(Layer(i));
        if (image.stretch)
            painter.drawPixmap(box, image.picture);
        else
            painter.drawPixmap(box.topLeft(), image.picture);
    }
}

void GlintCtl::mousePressEvent(QMouseEvent *event)
{
    // A second button pressed while one is held keeps the first press's receiver.
    if (!m_capture)
        m_capture = receiverAt(event->position());
    // A press on a strip is swallowed but still captured, so its moves and release are swallowed
    // too.
    if (isStrip(*m_capture))
        return;
    pressLogic(platform::mouseButtonBits(event->button()));
}

void GlintCtl::mouseMoveEvent(QMouseEvent *event)
{
    // A move with no button held ends any capture, so hovering hit-tests afresh.
    if (event->buttons() == Qt::NoButton)
        m_capture.reset();
    const Receiver receiver = m_capture ? *m_capture : receiverAt(event->position());
    if (isStrip(receiver))
        return;
    // Coordinates go out relative to the receiver's box. Over the icon at pixel (10, 5), at 15
    // twips per pixel, X is 150 - 75 = 75 and Y is 75 - 35 = 40. Over no layer they are relative
    // to the control.
    const QPointF origin = receiver ? layerGeometry(*receiver).topLeft() : QPointF();
    const QPointF at = toTwips(event->position()) - origin;
    moveLogic(platform::mouseButtonBits(event->buttons()), platform::shiftBits(event->modifiers()), float(at.x()),
              float(at.y()));
}

void GlintCtl::mouseReleaseEvent(QMouseEvent *event)
{
    // The layer that took the press takes its release, wherever the pointer is now; one press
    // and release make at most one click, so the control's own click is not raised besides.
    const Receiver receiver = m_capture ? *m_capture : receiverAt(event->position());
    // The receiver is read before the capture is cleared, so the last button up still goes to the
    // layer that took the press.
    if (event->buttons() == Qt::NoButton)
        m_capture.reset();
    if (isStrip(receiver))
        return;
    // A release on the edge or outside cancels the press, whichever layer took it, the icon's
    // too; only the left button clicks.
    const QPointF at = toTwips(event->position());
    // The bounds are strict: a release exactly on the edge, at 0 or at the full width or height,
    // counts as outside.
    if (at.x() > 0 && at.x() < widthTwips() && at.y() > 0 && at.y() < heightTwips())
        releaseLogic(platform::mouseButtonBits(event->button()), platform::shiftBits(event->modifiers()), float(at.x()),
                     float(at.y()));
}

void GlintCtl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Space shows the pressed face at once; auto-repeated presses set the same flags again.
    setLayerVisible(Layer::imgClick, true);
    setLayerVisible(Layer::imgOver, false);
    update();
}

void GlintCtl::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A held space bar repeats; only the real release clicks.
    if (event->isAutoRepeat())
        return;
    // Handlers of Click may delete the control, and this guard keeps gotFocusLogic from running on
    // a destroyed object.
    const QPointer<GlintCtl> self(this);
    clickLogic();
    if (self)
        gotFocusLogic();
}

void GlintCtl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (isWindowFocusChange(event))
        return;
    // Focus gained from the keyboard or a click shows the frame and the hover face.
    gotFocusLogic();
    emit GotFocus();
}

void GlintCtl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (isWindowFocusChange(event))
        return;
    // A real focus loss returns to the rest look before LostFocus is raised.
    clearLogic();
    emit LostFocus();
}

void GlintCtl::setLayerVisible(Layer l, bool visible)
{
    layer(l).visible = visible;
}

void GlintCtl::setStripsVisible(bool visible)
{
    // The tab's bottom strip is never shown, whatever the call asks.
    if (m_variant.bottomStrip)
        setLayerVisible(Layer::imgBottom, visible);
    for (Layer l : {Layer::imgLeft, Layer::imgRight, Layer::imgTop})
        setLayerVisible(l, visible);
}

bool GlintCtl::isStrip(Receiver r) const
{
    // An empty Receiver, which stands for the control itself, is not a strip.
    return r == Layer::imgBottom || r == Layer::imgLeft || r == Layer::imgTop || r == Layer::imgRight;
}

QRect GlintCtl::layerPixels(Layer l) const
{
    // Edges are rounded rather than sizes, so that adjoining boxes stay adjoining.
    const QRectF box = layerGeometry(l);
    // Two boxes that share the edge at 965 twips both convert that same value, so no one-pixel gap
    // or overlap opens between them.
    const int left = platform::twipsToPixels(box.left(), Qt::Horizontal, this);
    const int top = platform::twipsToPixels(box.top(), Qt::Vertical, this);
    return QRect(left, top, platform::twipsToPixels(box.right(), Qt::Horizontal, this) - left,
                 platform::twipsToPixels(box.bottom(), Qt::Vertical, this) - top);
}

GlintCtl::Receiver GlintCtl::receiverAt(QPointF pos) const
{
    const QPoint point = pos.toPoint();
    // Layers are tested front to back, as the paint stacks them, so the first visible box that
    // holds the point wins. While the background is visible, nearly every point lands on some
    // layer.
    for (int i = 0; i < LayerCount; ++i) {
        if (m_layers[i].visible && layerPixels(Layer(i)).contains(point))
            return Layer(i);
    }
    return std::nullopt;
}

QPointF GlintCtl::toTwips(QPointF pixels) const
{
    // Pointer positions may fall between pixels, so scale rather than convert whole pixels.
    return QPointF(pixels.x() * platform::pixelsToTwips(1, Qt::Horizontal, this),
                   pixels.y() * platform::pixelsToTwips(1, Qt::Vertical, this));
}

double GlintCtl::widthTwips() const
{
    return platform::pixelsToTwips(width(), Qt::Horizontal, this);
}

double GlintCtl::heightTwips() const
{
    return platform::pixelsToTwips(height(), Qt::Vertical, this);
}

QColor GlintCtl::paintedBackColor() const
{
    // The default system colour is never looked up; it always paints as this fixed grey.
    if (m_backColor == DefaultBackColor)
        return QColor(212, 208, 200);
    return platform::colorFromOle(m_backColor);
}

void GlintCtl::loadBorder()
{
    // Called at construction and after loading: the strips follow ShowBorder, and the mark records
    // which it was for click and clear.
    setStripsVisible(m_showBorder);
    m_borderMark = m_showBorder ? kShowBorder : kHideBorder;
    update();
}

void GlintCtl::pressLogic(short button)
{
    // The frame appears on any press unless NeverBorder is set. Only the left button, bit 1, swaps
    // hover for the pressed face.
    if (!m_neverBorder)
        setStripsVisible(true);
    if (button == 1) {
        setLayerVisible(Layer::imgClick, true);
        setLayerVisible(Layer::imgOver, false);
    }
    update();
}

void GlintCtl::moveLogic(short button, short shift, float x, float y)
{
    if (!m_neverBorder)
        setStripsVisible(true);
    // Moving with the left button held keeps the pressed face, and any other state shows hover.
    // The background is hidden, so afterwards points outside the icon and strips reach the control
    // itself.
    setLayerVisible(Layer::imgClick, button == 1);
    setLayerVisible(Layer::imgOver, button != 1);
    setLayerVisible(Layer::imgBackGround, false);
    update();
    // Raised after the layer flags are set, so its handlers see the new look.
    emit MouseMove(button, shift, x, y);
}

void GlintCtl::releaseLogic(short button, short, float, float)
{
    // Right and middle releases never click.
    if (button == 1)
        clickLogic();
}

void GlintCtl::clickLogic()
{
    // The one harmless call on the control itself that starts every click: ask for a repaint.
    update();
    // Both faces hide, leaving the rest look. The tab's frame is reset to ShowBorder; the plain
    // button's frame hides only when the mark set at load says HideBorder.
    setLayerVisible(Layer::imgClick, false);
    setLayerVisible(Layer::imgOver, false);
    if (m_variant.frameFollowsShowBorder)
        setStripsVisible(m_showBorder);
    else if (m_borderMark == kHideBorder)
        setStripsVisible(false);
    // Raised last, so handlers that change the look or delete the control act after all of the
    // control's own changes.
    emit Click();
}

void GlintCtl::gotFocusLogic()
{
    if (!m_neverBorder)
        setStripsVisible(true);
    // A pressed face, as while space is held, is left alone; otherwise hover shows.
    if (!isLayerVisible(Layer::imgClick)) {
        setLayerVisible(Layer::imgOver, true);
        setLayerVisible(Layer::imgClick, false);
    }
    update();
}

void GlintCtl::clearLogic()
{
    setLayerVisible(Layer::imgClick, false);
    setLayerVisible(Layer::imgOver, false);
    setLayerVisible(Layer::imgBackGround, true);
    // For the plain button, order matters: a control loaded with ShowBorder false hides its frame
    // here, and if ShowBorder was put true since then, the next step shows it again. For the tab,
    // a HideBorder mark hides the frame, and any other mark leaves it as it was.
    if (m_borderMark == kHideBorder)
        setStripsVisible(false);
    if (!m_variant.frameFollowsShowBorder && !m_neverBorder && m_showBorder)
        setStripsVisible(true);
    update();
}

void GlintCtl::paintLogic()
{
    // Runs inside the paint, so it only sets the layers that the paint then draws.
    if (m_variant.frameFollowsShowBorder)
        setStripsVisible(m_showBorder);
    else if (!m_neverBorder && m_showBorder)
        setStripsVisible(true);
}
