#include "frmMsgbox.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "Skin.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>

namespace {

// The window's design, in twips. The window grows downwards when its text needs more room.
namespace Layout {
constexpr double Width = 5400;
constexpr double Height = 2250;
constexpr platform::TwipsRect imgShow{240, 600, 720, 720};
constexpr platform::TwipsRect lblMessage{1140, 480, 4020, 960};
constexpr platform::TwipsRect cmbOK{2025, 1710, 1350, 360};
} // namespace Layout

// The message's text, wrapped at word boundaries and, where one word is longer than a line (a
// long path), inside the word, so that every character of it is shown.
class MessageText : public QLabel {
public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QTextLayout layout;
        return qCeil(lay(layout, width));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect area = contentsRect();
        QTextLayout layout;
        const qreal height = lay(layout, area.width());
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        layout.draw(&painter, QPointF(area.left(), area.top() + std::max<qreal>(0, (area.height() - height) / 2)));
    }

private:
    // Lays the text out in lines of the width; returns the height of all lines.
    qreal lay(QTextLayout &layout, int width) const
    {
        QString lines = text();
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(u'\r', u'\n');
        lines.replace(u'\n', QChar::LineSeparator);
        layout.setText(lines);
        layout.setFont(font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return height;
    }
};

} // namespace

frmMsgbox::frmMsgbox(QWidget *owner) : SkinnedDialog(owner, Layout::Width, Layout::Height)
{
    setObjectName(QStringLiteral("frmMsgbox"));
    setWindowTitle(QStringLiteral("Message"));

    m_imgInfo = addPicture(QStringLiteral("imgInfo"), Skin::informationIcon(), Layout::imgShow);
    m_imgInfo->hide();
    m_imgCrit = addPicture(QStringLiteral("imgCrit"), Skin::criticalIcon(), Layout::imgShow);
    m_imgCrit->hide();
    m_imgShow = addPicture(QStringLiteral("imgShow"), m_imgInfo->pixmap(), Layout::imgShow);

    m_lblMessage = new MessageText(QStringLiteral("Standard Message"), this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setTextFormat(Qt::PlainText);
    place(m_lblMessage, Layout::lblMessage);
    // The pointer over the text counts as over the window, which lights OK.
    m_lblMessage->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_cmbOK = new Glintel::GlintCtl(this);
    m_cmbOK->setObjectName(QStringLiteral("cmbOK"));
    place(m_cmbOK, Layout::cmbOK);
    connect(m_cmbOK, &Glintel::GlintCtl::Click, this, &QDialog::accept);

    m_lblOK = new EventLabel(QStringLiteral("&OK"), this);
    m_lblOK->setObjectName(QStringLiteral("lblOK"));
    layCaptionOnButton(m_lblOK, m_cmbOK);
}

void frmMsgbox::setMessage(const QString &text)
{
    m_lblMessage->setText(text);

    // Everything below the text moves down by what the text needs beyond its design room, as
    // far as the screen lets the window grow.
    const QRect designText = platform::twipsToPixels(Layout::lblMessage, this);
    const QSize designSize = platform::twipsToPixels(Layout::Width, Layout::Height, this);
    int extra = std::max(0, m_lblMessage->heightForWidth(designText.width()) - designText.height());
    if (const QScreen *screen = this->screen())
        extra = std::min(extra, std::max(0, screen->availableGeometry().height() - designSize.height()));

    m_lblMessage->setGeometry(designText.adjusted(0, 0, 0, extra));
    m_cmbOK->setGeometry(platform::twipsToPixels(Layout::cmbOK, this).translated(0, extra));
    m_lblOK->setGeometry(m_cmbOK->geometry());
    setFixedSize(designSize.width(), designSize.height() + extra);
}

void frmMsgbox::showCriticalIcon()
{
    m_imgShow->setPixmap(m_imgCrit->pixmap());
}

void frmMsgbox::backgroundMoved()
{
    m_cmbOK->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmMsgbox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held Enter repeats; only a fresh press closes, so the repeats of the press that
        // opened the message cannot close it unseen.
        if (!event->isAutoRepeat())
            accept();
        return;
    }
    SkinnedDialog::keyPressEvent(event);
}
