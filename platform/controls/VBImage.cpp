/*
 * Loads the Picture, sizes the control to it unless Stretch is set, and paints it scaled to the
 * whole control or unscaled at the top left.
 */
#include "VBImage.h"

#include <QPainter>

void VBImage::setPicture(const QString &path)
{
    m_picture.load(path);
    fitPicture();
    update();
}

void VBImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    fitPicture();
    update();
}

void VBImage::fitPicture()
{
    if (!m_stretch && !m_picture.pixmap().isNull())
        resize(m_picture.pixmap().deviceIndependentSize().toSize());
}

void VBImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_stretch)
        painter.drawPixmap(rect(), m_picture.pixmap());
    else
        painter.drawPixmap(0, 0, m_picture.pixmap());
}
