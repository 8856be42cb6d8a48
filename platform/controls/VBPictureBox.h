#pragma once

#include "VBControl.h"
#include "VBPicture.h"

#include <QFrame>

// The intrinsic "VB.PictureBox": a bordered box that shows its Picture at its top left corner, at
// its own size, and that other controls can take as their Container.
class VBPictureBox : public VBControl<QFrame> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(QString Picture READ Picture WRITE setPicture)

public:
    explicit VBPictureBox(QWidget *parent = nullptr);

    QString Picture() const { return m_picture.path(); }
    void setPicture(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VBPicture m_picture;
};
