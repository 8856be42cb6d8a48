#include "frmAbout.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "Skin.h"

#include <QCoreApplication>
#include <QStringList>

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

frmAbout::frmAbout(QWidget *owner, const ProgramVersion &version) : SkinnedDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Corvane"));
    setFixedSize(360, 200);

    auto *picture = new QLabel(this);
    picture->setPixmap(Skin::shieldPicture());
    picture->setGeometry(16, Skin::titleHeight + 16, 48, 48);

    auto *title = new QLabel(QStringLiteral("Corvane"), this);
    title->setFont(Skin::font(14, true));
    title->setGeometry(76, Skin::titleHeight + 12, width() - 92, 28);

    m_lblVersion = new QLabel(QStringLiteral("Version 1.0"), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setGeometry(76, Skin::titleHeight + 42, width() - 92, 18);
    m_lblVersion->setText(versionLabelText(version));

    auto *maker
        = new QLabel(QStringLiteral("Tessaly Solutions Inc.\nElectronic business forms for the desktop."), this);
    maker->setGeometry(76, Skin::titleHeight + 66, width() - 92, 40);

    auto *seal = new QLabel(this);
    seal->setPixmap(Skin::sealPicture());
    seal->setGeometry(16, height() - 60, 48, 48);

    m_cmbClose = new Glintel::GlintCtl(this);
    m_cmbClose->setObjectName(QStringLiteral("cmbClose"));
    m_cmbClose->setGeometry(width() - 90 - 16, height() - 36, 90, 24);
    connect(m_cmbClose, &Glintel::GlintCtl::Click, this, &QDialog::accept);

    m_lblClose = new EventLabel(QStringLiteral("&Close"), this);
    m_lblClose->setObjectName(QStringLiteral("lblClose"));
    layCaptionOnButton(m_lblClose, m_cmbClose);
}

void frmAbout::backgroundMoved()
{
    m_cmbClose->EventRaiseMouseMove(0, 0, 0, 0);
}
