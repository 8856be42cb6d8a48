#include "frmMsgbox.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "Skin.h"

#include <QKeyEvent>

frmMsgbox::frmMsgbox(QWidget *owner) : SkinnedDialog(owner)
{
    setObjectName(QStringLiteral("frmMsgbox"));
    setWindowTitle(QStringLiteral("Message"));
    setFixedSize(360, 150);

    m_imgInfo = new QLabel(this);
    m_imgInfo->setObjectName(QStringLiteral("imgInfo"));
    m_imgInfo->setPixmap(Skin::informationIcon());
    m_imgInfo->hide();
    m_imgCrit = new QLabel(this);
    m_imgCrit->setObjectName(QStringLiteral("imgCrit"));
    m_imgCrit->setPixmap(Skin::criticalIcon());
    m_imgCrit->hide();

    m_imgShow = new QLabel(this);
    m_imgShow->setObjectName(QStringLiteral("imgShow"));
    m_imgShow->setPixmap(m_imgInfo->pixmap());
    m_imgShow->setGeometry(16, Skin::titleHeight + 16, 48, 48);

    m_lblMessage = new QLabel(QStringLiteral("Standard Message"), this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lblMessage->setGeometry(76, Skin::titleHeight + 8, width() - 76 - 16, 64);
    // The pointer over the text counts as over the window, which lights OK.
    m_lblMessage->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_cmbOK = new Glintel::GlintCtl(this);
    m_cmbOK->setObjectName(QStringLiteral("cmbOK"));
    m_cmbOK->setGeometry((width() - 90) / 2, height() - 36, 90, 24);
    connect(m_cmbOK, &Glintel::GlintCtl::Click, this, &QDialog::accept);

    m_lblOK = new EventLabel(QStringLiteral("&OK"), this);
    m_lblOK->setObjectName(QStringLiteral("lblOK"));
    layCaptionOnButton(m_lblOK, m_cmbOK);
}

void frmMsgbox::setMessage(const QString &text)
{
    m_lblMessage->setText(text);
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
