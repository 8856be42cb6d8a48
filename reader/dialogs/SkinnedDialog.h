#pragma once

#include <QDialog>

class EventLabel;

// The base of the reader's dialogs: borderless, painted with the skin, and told when the
// pointer moves over its own background (not over a child that takes the move itself). It
// cannot be dragged. A close picture, when a dialog has one, swaps to its hover picture under
// the pointer and back when the pointer is over the background again.
class SkinnedDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkinnedDialog)

public:
    explicit SkinnedDialog(QWidget *owner);

protected:
    // The title line `lblBuild` in the title band.
    void addTitleLine(const QString &text);
    // The close picture `btnClose` at the right of the title band; a click rejects the dialog.
    EventLabel *addClosePicture();
    // Runs for every pointer move over the background; the default resets the close picture.
    virtual void backgroundMoved();

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    EventLabel *m_btnClose = nullptr;
};
