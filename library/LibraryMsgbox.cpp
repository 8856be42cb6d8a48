#include "LibraryMsgbox.h"

#include "DialogButton.h"
#include "Glintel.h"

#include <QLabel>

namespace Stackwell {

namespace {

// The box's design, in twips.
namespace Layout {
constexpr double Width = 4965;
constexpr double Height = 1920;
constexpr platform::TwipsRect lblMessage{240, 480, 4485, 840};
constexpr platform::TwipsRect cmdYes{1080, 1425, 1290, 345};
constexpr platform::TwipsRect cmdNo{2595, 1425, 1290, 345};
} // namespace Layout

} // namespace

frmMsgbox::frmMsgbox(QWidget *owner) : SkinnedDialog(owner, Layout::Width, Layout::Height)
{
    setObjectName(QStringLiteral("frmMsgbox"));
    setWindowTitle(QStringLiteral("Stackwell"));

    m_lblMessage = new QLabel(QString::fromLatin1(DesignQuestion), this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    // Questions name libraries and collections, texts that come from files and servers.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setWordWrap(true);
    m_lblMessage->setAlignment(Qt::AlignCenter);
    // The pointer over the text counts as over the box, which lights both buttons.
    m_lblMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(m_lblMessage, Layout::lblMessage);

    m_cmdYes = addDialogButton(this, QStringLiteral("cmdYes"), QStringLiteral("lblYes"), QStringLiteral("&Yes"),
                               Layout::cmdYes);
    connect(m_cmdYes, &Glintel::GlintCtl::Click, this, [this] {
        m_answerYes = true;
        accept();
    });
    m_cmdNo
        = addDialogButton(this, QStringLiteral("cmdNo"), QStringLiteral("lblNo"), QStringLiteral("&No"), Layout::cmdNo);
    connect(m_cmdNo, &Glintel::GlintCtl::Click, this, &QDialog::reject);

    // Load: both buttons lit.
    lightButtons();
}

void frmMsgbox::setMessage(const QString &text)
{
    m_lblMessage->setText(text);
}

void frmMsgbox::lightButtons()
{
    m_cmdNo->EventRaiseMouseMove(0, 0, 0, 0);
    m_cmdYes->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmMsgbox::backgroundMoved()
{
    lightButtons();
}

} // namespace Stackwell
