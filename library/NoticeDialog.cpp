/*
 * Builds the library's base notice on the skinned dialog, sized from a design in twips: a title
 * line, a close picture, two wrapped texts, an optional cause, a link and OK. A non-empty cause
 * grows the dialog by causeHeight and lowers the link and OK by the same amount, both taken from
 * roomForCause. For example, with a cause the height becomes 3285 + 720 = 4005 and OK's top 2790 +
 * 720 = 3510, while the link's top of 3240 clears the cause, which ends at 3120. The link is
 * hidden without an address, and clicking it opens that address through the shell.
 */
#include "NoticeDialog.h"

#include "DialogButton.h"
#include "EventLabel.h"
#include "Glintel.h"

namespace Stackwell {

namespace {

// The notices' design, in twips.
namespace Layout {
constexpr double Width = 5295;
constexpr double Height = 3285;
constexpr platform::TwipsRect lblSignOnInfo{240, 540, 4815, 900};
constexpr platform::TwipsRect lblInfo2{240, 1500, 4815, 900};
constexpr platform::TwipsRect lblLink{240, 2520, 3360, 240};
constexpr platform::TwipsRect cmdCancel{3765, 2790, 1290, 345};
// The cause lies where the link was; the link and OK move down by its height.
constexpr platform::TwipsRect lblCause{240, 2460, 4815, 660};
constexpr double causeHeight = 720;
} // namespace Layout

// The rectangle comes by value, so the design constant stays as it is; only its top moves, and its
// height is kept.
platform::TwipsRect lowered(platform::TwipsRect rect, double by)
{
    rect.top += by;
    return rect;
}

// How far the link and OK lie below their design places.
double roomForCause(const NoticeDialog::Texts &texts)
{
    // Called both for the base's size and for the placing in the body, so the two always agree for
    // the same texts.
    return texts.cause.isEmpty() ? 0 : Layout::causeHeight;
}

} // namespace

NoticeDialog::NoticeDialog(QWidget *owner, platform::Shell &shell, const Texts &texts, const QString &linkAddress)
    : SkinnedDialog(owner, Layout::Width, Layout::Height + roomForCause(texts)), m_shell(shell),
      m_linkAddress(linkAddress)
{
    // The base initializer cannot share a local, so the same room is worked out again here.
    const double below = roomForCause(texts);
    setWindowTitle(texts.title);
    addTitleLine(texts.title);
    addClosePicture();

    auto *info = new QLabel(texts.info, this);
    info->setObjectName(QStringLiteral("lblSignOnInfo"));
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(info, Layout::lblSignOnInfo);

    m_lblInfo2 = new EventLabel(texts.info2, this);
    m_lblInfo2->setObjectName(QStringLiteral("lblInfo2"));
    m_lblInfo2->setWordWrap(true);
    m_lblInfo2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(m_lblInfo2, Layout::lblInfo2);

    if (!texts.cause.isEmpty()) {
        auto *cause = new QLabel(texts.cause, this);
        cause->setObjectName(QStringLiteral("lblCause"));
        // The cause names an address and a server's words: text, never markup.
        cause->setTextFormat(Qt::PlainText);
        cause->setWordWrap(true);
        cause->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(cause, Layout::lblCause);
    }

    EventLabel *link = addLinkLabel(this, QStringLiteral("lblLink"), texts.linkCaption);
    place(link, lowered(Layout::lblLink, below));
    // A hidden link is still placed and connected; it just cannot be clicked.
    link->setVisible(!m_linkAddress.isEmpty());
    connect(link, &EventLabel::Click, this, &NoticeDialog::openLink);

    m_cmdCancel = addDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("lblCancel"), QStringLiteral("OK"),
                                  lowered(Layout::cmdCancel, below));
    connect(m_cmdCancel, &Glintel::GlintCtl::Click, this, &QDialog::accept);
}

void NoticeDialog::lightOk()
{
    // Lights OK by raising OK's own mouse-move event.
    m_cmdCancel->EventRaiseMouseMove(0, 0, 0, 0);
}

void NoticeDialog::backgroundMoved()
{
    SkinnedDialog::backgroundMoved();
    // The base handles the move before OK is lit.
    lightOk();
}

void NoticeDialog::openLink()
{
    openServerPage(m_shell, m_linkAddress);
}

} // namespace Stackwell
