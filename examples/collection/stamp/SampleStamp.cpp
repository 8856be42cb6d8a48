/*
 * Paints a stamp: the caption, bold and centred, in a rounded red frame turned 8 degrees about the
 * widget's centre, over a translucent background. Setting the caption stores it and schedules a
 * repaint.
 */
#include "SampleStamp.h"

#include <QPainter>

#include <algorithm>

SampleStamp::SampleStamp(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void SampleStamp::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void SampleStamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(190, 30, 45, 200);
    // Moving the origin to the middle first makes the rotation turn about the centre, which is why
    // the frame below is built around the origin.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(-8);
    const QRectF frame(-width() / 2.0 + 6, -height() / 2.0 + 6, width() - 12, height() - 12);
    painter.setPen(QPen(ink, 3));
    painter.drawRoundedRect(frame, 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    // The text is 45% of the frame's height, at least 8 pixels. A 60-pixel widget gives a 48-pixel
    // frame and a 21-pixel font.
    font.setPixelSize(std::max(8, int(frame.height() * 0.45)));
    painter.setFont(font);
    painter.drawText(frame, Qt::AlignCenter, m_caption);
}
