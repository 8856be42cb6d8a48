#pragma once

#include "Twips.h"
#include "WindowChrome.h"

#include <QPixmap>
#include <QWidget>

// The base of the programs' main windows: borderless, with the skin's background picture
// `imgBackground`, the title line `lblBuild` and the minimise and close pictures `btnMin` and
// `btnClose`. A caption picture lights under the pointer and goes back to rest when the pointer
// is over the other one or over the background. A press on the background or the title line
// drags the window. Each window puts these at its own design places, in the order it stacks them.
class SkinnedWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkinnedWindow)

protected:
    explicit SkinnedWindow(QWidget *parent);

    // The background picture over the whole window, at every size of it.
    void addBackground();
    // The title line in white, bold and of pointSize.
    EventLabel *addTitleLine(const QString &text, qreal pointSize, const platform::TwipsRect &twips);
    // The minimise picture, whose click minimises the window, and the close picture, whose click
    // calls closeClicked().
    void addCaptionPictures(const platform::TwipsRect &minimise, const platform::TwipsRect &close);
    // Both caption pictures at rest.
    void resetCaptionPictures();
    // A picture label at its design place: drawn for 96 DPI and scaled with its place.
    EventLabel *addPicture(const QString &objectName, const QPixmap &picture, const platform::TwipsRect &twips);

    // Runs for every pointer move over the background; the default puts the caption pictures at
    // rest.
    virtual void backgroundMoved();
    // The default closes the window.
    virtual void closeClicked();

    void resizeEvent(QResizeEvent *event) override;

private:
    WindowDrag m_drag;
    QPixmap m_imgClose, m_imgCloseOver, m_imgMin, m_imgMinOver;
    EventLabel *m_imgBackground = nullptr;
    EventLabel *m_btnMin = nullptr;
    EventLabel *m_btnClose = nullptr;
};
