#include "frmReader.h"



#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

frmReader::frmReader(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmReader"));
    setWindowTitle(QString::fromLatin1(DesignCaption));

    auto *layout = new QVBoxLayout(this);
    m_lblBuild = new QLabel(QStringLiteral("Corvane"), this);
    m_lblBuild->setObjectName(QStringLiteral("lblBuild"));
    m_imfFormIcon = new QLabel(this);
    m_imfFormIcon->setObjectName(QStringLiteral("imfFormIcon"));
    m_lblCurrentForm = new QLabel(QString::fromLatin1(NoFormText), this);
    m_lblCurrentForm->setObjectName(QStringLiteral("lblCurrentForm"));
    m_lblMore = new QLabel(this);
    m_lblMore->setObjectName(QStringLiteral("lblMore"));
    m_lblMore->hide();
    layout->addWidget(m_lblBuild);
    layout->addWidget(m_imfFormIcon);
    layout->addWidget(m_lblCurrentForm);
    layout->addWidget(m_lblMore);
    resize(640, 480);
}

frmReader::~frmReader() = default;

void frmReader::resetForStartup()
{
    CurrentTab = 0;
    NextButtonIndex = 1;
    m_lblBuild->setText(QStringLiteral("Corvane"));
}

void frmReader::showFormName(const QString &name)
{
    m_lblCurrentForm->setText(name);
}

bool frmReader::showFormLogo(const QString &path)
{
    QPixmap logo(path);
    if (logo.isNull())
        return false;
    m_imfFormIcon->setPixmap(logo);
    return true;
}

void frmReader::buildFormControls(LoadedForm &)
{
}

void frmReader::showDisplayLink(const QString &text, const QString &link)
{
    m_lblMore->setText(text);
    m_lblMore->setProperty("Tag", link);
    m_lblMore->show();
}

void frmReader::layoutTabStrip()
{
}

void frmReader::showFirstPage()
{
}

void frmReader::applyFormCaptions(const QString &name)
{
    setWindowTitle(QString::fromLatin1(DesignCaption) + name);
    m_lblBuild->setText(name + QStringLiteral(" - ") + m_lblBuild->text());
}

QString frmReader::buildCaption() const
{
    return m_lblBuild->text();
}

QString frmReader::currentFormCaption() const
{
    return m_lblCurrentForm->text();
}
