#pragma once

#include "VBControl.h"
#include "VBPicture.h"

#include <QWidget>

// The intrinsic "VB.Image": a Picture on a transparent ground. Without Stretch the control takes
// the picture's size when the picture or Stretch is set; with Stretch the picture fills it.
class VBImage : public VBControl<QWidget> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    Q_PROPERTY(QString Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)

public:
    explicit VBImage(QWidget *parent = nullptr) : VBControl(parent) { }

    QString Picture() const { return m_picture.path(); }
    void setPicture(const QString &path);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitPicture();

    VBPicture m_picture;
    bool m_stretch = false;
};
