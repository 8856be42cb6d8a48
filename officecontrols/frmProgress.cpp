/*
 * A small frameless tool window that shows a status line and a progress bar, sized in twips and
 * centred over the given widget. setProgress repaints at once while visible, so the bar moves even
 * when the caller does not return to the event loop between calls, as during frmAB's reading.
 */
#include "frmProgress.h"

#include "KTProgressBar.h"
#include "Skin.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>

// The window has no parent, so it is top-level; over is used only for centring.
frmProgress::frmProgress(QWidget *over) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    // Showing it leaves the keyboard focus where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(Skin::font(8.25));
    setFixedSize(platform::twipsToPixels(4380, 1050, this));

    m_lblStatus = new QLabel(QStringLiteral("Update Status..."), this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setGeometry(platform::twipsToPixels({150, 210, 4080, 255}, this));
    m_prbStatus = new KTProgressBar(this);
    m_prbStatus->setObjectName(QStringLiteral("prbStatus"));
    m_prbStatus->setGeometry(platform::twipsToPixels({180, 570, 3975, 225}, this));
    m_prbStatus->setValue(0);
    Skin::centre(this, over);
}

void frmProgress::setStatus(const QString &text)
{
    m_lblStatus->setText(text);
}

void frmProgress::setProgress(double percent)
{
    m_prbStatus->setValue(percent);
    // Before the window is shown, the value is only stored.
    if (isVisible())
        repaint();
}

void frmProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Skin::bodyColour());
    painter.setPen(Skin::bandColour().darker(130));
    // The rectangle is shrunk by one pixel so the border's right and bottom lines fall inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
