/*
 * Builds a frameless main window's chrome: a full-size SkinBackground, a white bold title line and
 * two caption pictures, each an EventLabel placed in twips. Presses and moves from the background
 * and title line feed a WindowDrag, while moves over the background or either caption picture swap
 * the four pixmaps made once in the constructor between rest and hover. Qt stacks children in
 * creation order, so a background added after other parts lies over them.
 */
#include "SkinnedWindow.h"

#include "EventLabel.h"
#include "Skin.h"

SkinnedWindow::SkinnedWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_imgClose(Skin::closePicture(false)),
      m_imgCloseOver(Skin::closePicture(true)), m_imgMin(Skin::minimisePicture(false)),
      m_imgMinOver(Skin::minimisePicture(true))
{
}

void SkinnedWindow::addBackground()
{
    m_imgBackground = new SkinBackground(this);
    m_imgBackground->setObjectName(QStringLiteral("imgBackground"));
    m_imgBackground->setGeometry(rect());
    // A press starts the drag; later moves with buttons held carry the window, and a move with
    // none held ends it.
    connect(m_imgBackground, &EventLabel::MouseDown, this, [this] { m_drag.begin(*this); });
    connect(m_imgBackground, &EventLabel::MouseMove, this, [this](short button) {
        backgroundMoved();
        m_drag.move(*this, button);
    });
}

EventLabel *SkinnedWindow::addTitleLine(const QString &text, qreal pointSize, const platform::TwipsRect &twips)
{
    auto *lblBuild = new EventLabel(text, this);
    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    place(lblBuild, twips);
    lblBuild->setFont(Skin::font(pointSize, true));
    QPalette titlePalette = lblBuild->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    lblBuild->setPalette(titlePalette);
    connect(lblBuild, &EventLabel::MouseDown, this, [this] { m_drag.begin(*this); });
    connect(lblBuild, &EventLabel::MouseMove, this, [this](short button) { m_drag.move(*this, button); });
    return lblBuild;
}

void SkinnedWindow::addCaptionPictures(const platform::TwipsRect &minimise, const platform::TwipsRect &close)
{
    m_btnMin = addPicture(QStringLiteral("btnMin"), m_imgMin, minimise);
    connect(m_btnMin, &EventLabel::Click, this, &QWidget::showMinimized);
    // This lambda uses m_btnClose, created just below; it runs only on a later pointer move, once
    // both labels exist.
    connect(m_btnMin, &EventLabel::MouseMove, this, [this] {
        m_btnMin->setPixmap(m_imgMinOver);
        m_btnClose->setPixmap(m_imgClose);
    });

    m_btnClose = addPicture(QStringLiteral("btnClose"), m_imgClose, close);
    // Goes through the virtual closeClicked so a window can replace what its close picture does.
    connect(m_btnClose, &EventLabel::Click, this, [this] { closeClicked(); });
    connect(m_btnClose, &EventLabel::MouseMove, this, [this] {
        m_btnClose->setPixmap(m_imgCloseOver);
        m_btnMin->setPixmap(m_imgMin);
    });
}

EventLabel *SkinnedWindow::addPicture(const QString &objectName, const QPixmap &picture,
                                      const platform::TwipsRect &twips)
{
    auto *label = new EventLabel(this);
    label->setObjectName(objectName);
    label->setPixmap(picture);
    label->setScaledContents(true);
    place(label, twips);
    return label;
}

void SkinnedWindow::resetCaptionPictures()
{
    // Needs addCaptionPictures to have run, since both labels are used without a check.
    m_btnMin->setPixmap(m_imgMin);
    m_btnClose->setPixmap(m_imgClose);
}

void SkinnedWindow::backgroundMoved()
{
    resetCaptionPictures();
}

void SkinnedWindow::closeClicked()
{
    close();
}

void SkinnedWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resized with the window so the background keeps covering it and catching presses everywhere.
    if (m_imgBackground)
        m_imgBackground->setGeometry(rect());
}
