#pragma once

#include "SkinnedDialog.h"

class EventLabel;
class QLabel;
namespace Glintel {
class GlintCtl;
}

// The reader's message window: one text, one icon (information unless the caller asks for the
// critical one), and OK. Enter, OK, Escape or any other close all just close it; the caller only
// waits. It starts centred on its owner unless the caller places it.
class frmMsgbox : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMsgbox)

public:
    explicit frmMsgbox(QWidget *owner);

    void setMessage(const QString &text);
    // imgShow takes the picture of imgCrit for this showing.
    void showCriticalIcon();

protected:
    void backgroundMoved() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_lblMessage;
    QLabel *m_imgShow;
    QLabel *m_imgInfo;
    QLabel *m_imgCrit;
    Glintel::GlintCtl *m_cmbOK;
    EventLabel *m_lblOK;
};
