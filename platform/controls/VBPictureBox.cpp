/*
 * Shows a picture inside a sunken frame: the frame and background paint first, then the picture
 * unscaled at the contents' top left.
 */
#include "VBPictureBox.h"

#include <QPainter>

VBPictureBox::VBPictureBox(QWidget *parent) : VBControl(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
}

void VBPictureBox::setPicture(const QString &path)
{
    m_picture.load(path);
    update();
}

void VBPictureBox::paintEvent(QPaintEvent *event)
{
    VBControl::paintEvent(event);
    QPainter painter(this);
    // A larger picture stops at the frame.
    painter.setClipRect(contentsRect());
    painter.drawPixmap(contentsRect().topLeft(), m_picture.pixmap());
}
