/*
 * Draws a rounded progress bar: a light trough with a one-pixel edge, then a blue gradient fill
 * whose width is the value's share of 100, clamped to 0 to 100. setValue takes any QVariant that
 * converts to a finite number and repaints only when the value changes.
 */
#include "KTProgressBar.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

KTProgressBar::KTProgressBar(QWidget *parent) : QWidget(parent) { }

KTProgressBar::~KTProgressBar() = default;

void KTProgressBar::setValue(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is not a number, NaN and infinities are ignored, and the previous value stays.
    if (!ok || !std::isfinite(number))
        return;
    if (number != m_value) {
        m_value = number;
        update();
    }
}

double KTProgressBar::shownPercent() const
{
    return std::clamp(m_value, 0.0, 100.0);
}

QSize KTProgressBar::sizeHint() const
{
    return {200, 17};
}

void KTProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased pen on pixel centres.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor edge(92, 122, 160);

    QLinearGradient trough(frame.topLeft(), frame.bottomLeft());
    trough.setColorAt(0, QColor(226, 232, 240));
    trough.setColorAt(1, QColor(250, 251, 253));
    painter.setPen(QPen(edge, 1));
    painter.setBrush(trough);
    painter.drawRoundedRect(frame, 3, 3);

    const QRectF inner = frame.adjusted(1.5, 1.5, -1.5, -1.5);
    // At the 200-pixel width from sizeHint, the inner width is 196, so 50 percent fills 98.
    const qreal filled = inner.width() * shownPercent() / 100.0;
    // Below half a pixel no fill is drawn, so 0 percent shows only the trough.
    if (filled < 0.5)
        return;
    QLinearGradient bar(inner.topLeft(), inner.bottomLeft());
    bar.setColorAt(0, QColor(140, 200, 250));
    bar.setColorAt(0.5, QColor(52, 132, 214));
    bar.setColorAt(1, QColor(30, 96, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    painter.drawRoundedRect(QRectF(inner.topLeft(), QSizeF(filled, inner.height())), 2, 2);
}
