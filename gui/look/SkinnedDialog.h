#pragma once

#include "Twips.h"

#include <QDialog>

class EventLabel;
class QLabel;
struct LoadedForm;

// The base of the programs' dialogs: borderless, painted with the skin, and told when the
// pointer moves over its own background (not over a child that takes the move itself). It
// cannot be dragged. A close picture, when a dialog has one, swaps to its hover picture under
// the pointer and back when the pointer is over the background again. Each dialog keeps its
// design in twips and places everything through place(), so it keeps together at every DPI.
class SkinnedDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkinnedDialog)

public:
    // width and height: the dialog's design size in twips.
    SkinnedDialog(QWidget *owner, double width, double height);

protected:
    double designWidth() const { return m_designWidth; }
    // Puts a widget at its design place.
    void place(QWidget *widget, const platform::TwipsRect &twips) const;
    // A picture label at its design place, the picture scaled to it.
    QLabel *addPicture(const QString &objectName, const QPixmap &picture, const platform::TwipsRect &twips);
    // The title line `lblBuild` in the title band.
    void addTitleLine(const QString &text);
    // The close picture `btnClose` at the right of the title band; a click rejects the dialog.
    EventLabel *addClosePicture();
    // The form's name (bold, in a label named nameObject) over its publisher (`lblPublisher`),
    // both plain text, the pair's top at `top` twips, beside the dialog's picture.
    void addFormNames(const LoadedForm &form, const QString &nameObject, double top);
    // Runs for every pointer move over the background; the default resets the close picture.
    virtual void backgroundMoved();

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    EventLabel *m_btnClose = nullptr;

private:
    double m_designWidth;
};
