/*
 * Builds the About window from a fixed layout in twips and shows the program version parsed from
 * the application's version string. The close button is a drawn button with a separate caption
 * label laid over it; the caption forwards its mouse events to the button, whose Click accepts the
 * dialog.
 */
#include "frmAbout.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "Skin.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The window's design, in twips.
namespace Layout {
constexpr double Width = 5400;
constexpr double Height = 3000;
constexpr platform::TwipsRect shield{240, 600, 720, 720};
constexpr platform::TwipsRect title{1140, 540, 4020, 420};
constexpr platform::TwipsRect lblVersion{1140, 990, 4020, 270};
constexpr platform::TwipsRect maker{1140, 1350, 4020, 600};
constexpr platform::TwipsRect seal{240, 2100, 720, 720};
constexpr platform::TwipsRect cmbClose{3810, 2460, 1350, 360};
} // namespace Layout

} // namespace

ProgramVersion ProgramVersion::fromApplication()
{
    return parse(QCoreApplication::applicationVersion());
}

ProgramVersion ProgramVersion::parse(const QString &text)
{
    const QStringList parts = text.split(u'.');
    auto part = [&parts](qsizetype i) { return i < parts.size() ? parts[i].toInt() : 0; };
    ProgramVersion version;
    version.major = part(0);
    version.minor = part(1);
    version.revision = parts.size() >= 4 ? part(3) : part(2);
    return version;
}

QString versionLabelText(const ProgramVersion &version)
{
    return QStringLiteral("Version %1.%2.0.%3").arg(version.major).arg(version.minor).arg(version.revision);
}

frmAbout::frmAbout(QWidget *owner, const ProgramVersion &version) : SkinnedDialog(owner, Layout::Width, Layout::Height)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Corvane"));

    addPicture(QStringLiteral("imgShield"), Skin::shieldPicture(), Layout::shield);

    auto *title = new QLabel(QStringLiteral("Corvane"), this);
    title->setFont(Skin::font(14, true));
    place(title, Layout::title);

    m_lblVersion = new QLabel(QStringLiteral("Version 1.0"), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    place(m_lblVersion, Layout::lblVersion);
    // The placeholder text is replaced at once with the given version.
    m_lblVersion->setText(versionLabelText(version));

    auto *maker
        = new QLabel(QStringLiteral("Tessaly Solutions Inc.\nElectronic business forms for the desktop."), this);
    place(maker, Layout::maker);

    addPicture(QStringLiteral("imgSeal"), Skin::sealPicture(), Layout::seal);

    m_cmbClose = new Glintel::GlintCtl(this);
    m_cmbClose->setObjectName(QStringLiteral("cmbClose"));
    place(m_cmbClose, Layout::cmbClose);
    connect(m_cmbClose, &Glintel::GlintCtl::Click, this, &QDialog::accept);

    m_lblClose = new EventLabel(QStringLiteral("&Close"), this);
    m_lblClose->setObjectName(QStringLiteral("lblClose"));
    layCaptionOnButton(m_lblClose, m_cmbClose);
}

void frmAbout::backgroundMoved()
{
    // Instead of resetting a close picture, a move over the background is passed to the button as
    // a mouse move with no buttons, no shift keys and position 0, 0.
    m_cmbClose->EventRaiseMouseMove(0, 0, 0, 0);
}
