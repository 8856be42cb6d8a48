/*
 * Gives the reader's dialogs a frameless, skin-painted body with an optional title line and close
 * picture. Mouse moves over the background call backgroundMoved, which undoes the hover look that
 * the close picture's own MouseMove set.
 */
#include "SkinnedDialog.h"

#include "EventLabel.h"
#include "Skin.h"

#include <QLabel>
#include <QPainter>

SkinnedDialog::SkinnedDialog(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setMouseTracking(true);
    setFont(Skin::font());
}

void SkinnedDialog::addTitleLine(const QString &text)
{
    auto *lblBuild = new QLabel(text, this);
    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    lblBuild->setFont(Skin::font(8, true));
    lblBuild->setStyleSheet(QStringLiteral("color: white"));
    // Sized from width() at the time of the call, so the dialog must already have its size; it
    // leaves 40 pixels free on the right, where the close picture goes.
    lblBuild->setGeometry(8, 0, width() - 40, Skin::titleHeight);
}

EventLabel *SkinnedDialog::addClosePicture()
{
    m_btnClose = new EventLabel(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setPixmap(Skin::closePicture(false));
    m_btnClose->setFixedSize(16, 16);
    // For a dialog 400 wide this gives x 380, with the picture centred vertically in the title
    // band.
    m_btnClose->move(width() - 16 - 4, (Skin::titleHeight - 16) / 2);
    m_btnClose->setCursor(Qt::PointingHandCursor);
    connect(m_btnClose, &EventLabel::MouseMove, this, [this] { m_btnClose->setPixmap(Skin::closePicture(true)); });
    connect(m_btnClose, &EventLabel::Click, this, &QDialog::reject);
    return m_btnClose;
}

void SkinnedDialog::backgroundMoved()
{
    if (m_btnClose)
        m_btnClose->setPixmap(Skin::closePicture(false));
}

void SkinnedDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Skin::paintBackground(painter, rect());
}

void SkinnedDialog::mouseMoveEvent(QMouseEvent *event)
{
    backgroundMoved();
    QDialog::mouseMoveEvent(event);
}
