/*
 * Draws a rounded progress bar showing either a share of its width from the stored value, held to
 * 0..100, or, in activity mode, a block a timer moves to and fro. setValue and setActivity change
 * state and call update(); paintEvent reads that state.
 */
#include "KTProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The running block: a fifth of the bar, crossing it in this many steps of this many ms.
constexpr int kActivitySteps = 40;
constexpr int kActivityStepMs = 30;
constexpr double kActivityBlock = 0.2;

} // namespace

KTProgressBar::KTProgressBar(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(kActivityStepMs);
    connect(m_timer, &QTimer::timeout, this, &KTProgressBar::step);
}

KTProgressBar::~KTProgressBar() = default;

void KTProgressBar::setValue(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Rejected input returns before update, so a bad value neither changes nor repaints the bar.
    if (!ok || !std::isfinite(number))
        return;
    if (number != m_value) {
        m_value = number;
        update();
    }
}

void KTProgressBar::setActivity(bool on)
{
    if (on == m_activity)
        return;
    m_activity = on;
    // Each switch restarts the block from the left edge.
    m_position = 0;
    if (on)
        m_timer->start();
    else
        m_timer->stop();
    update();
}

void KTProgressBar::step()
{
    // The position runs 0 to 79 and wraps: one trip right and back per 80 steps of 30 ms.
    m_position = (m_position + 1) % (2 * kActivitySteps);
    update();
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
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor edge(92, 122, 160);

    QLinearGradient trough(frame.topLeft(), frame.bottomLeft());
    trough.setColorAt(0, QColor(226, 232, 240));
    trough.setColorAt(1, QColor(250, 251, 253));
    painter.setPen(QPen(edge, 1));
    painter.setBrush(trough);
    painter.drawRoundedRect(frame, 3, 3);

    const QRectF inner = frame.adjusted(1.5, 1.5, -1.5, -1.5);
    QRectF drawn(inner.topLeft(), QSizeF(inner.width() * shownPercent() / 100.0, inner.height()));
    if (m_activity) {
        // To and fro: steps 0..kActivitySteps go right, the rest come back.
        const int along = m_position <= kActivitySteps ? m_position : 2 * kActivitySteps - m_position;
        const qreal block = inner.width() * kActivityBlock;
        // With position 50, along is 80 − 50 = 30; on an inner width of 100 the block is 20 wide
        // and starts (100 − 20) × 30 / 40 = 60 from the left.
        drawn = QRectF(inner.left() + (inner.width() - block) * along / kActivitySteps, inner.top(), block,
                       inner.height());
    }
    // A value of 0 leaves less than half a pixel to draw, so only the empty trough shows.
    if (drawn.width() < 0.5)
        return;
    QLinearGradient bar(inner.topLeft(), inner.bottomLeft());
    bar.setColorAt(0, QColor(140, 200, 250));
    bar.setColorAt(0.5, QColor(52, 132, 214));
    bar.setColorAt(1, QColor(30, 96, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    painter.drawRoundedRect(drawn, 2, 2);
}
