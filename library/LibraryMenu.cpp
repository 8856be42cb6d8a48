/*
 * Builds the library's menu form: a QMenu holding the three library choices, each action with an
 * object name, and a pop-up menu attached to the form itself.
 */
#include "LibraryMenu.h"

#include "ktPopMenu.h"

#include <QAction>
#include <QMenu>

namespace Stackwell {

frmMenu::frmMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenu"));
    m_mnuLibrary = new QMenu(this);
    m_mnuLibrary->setObjectName(QStringLiteral("mnuLibrary"));
    const std::pair<const char *, const char *> items[] = {
        {"mnuLocal", "&Local Stackwell"},
        {"mnuNetwork", "&Network Stackwell"},
        {"mnuOnline", "&Online Stackwell"},
    };
    for (const auto &[name, caption] : items) {
        QAction *action = m_mnuLibrary->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
    }
    m_cPopMenu = new ktPopMenu(this);
    m_cPopMenu->setObjectName(QStringLiteral("cPopMenu"));
    m_cPopMenu->Attach(this);
}

frmMenu::~frmMenu() = default;

QAction *frmMenu::item(const QString &name) const
{
    // Items are looked up by name through the pop-up menu attached in the constructor, not through
    // mnuLibrary directly.
    return m_cPopMenu->findItem(name);
}

} // namespace Stackwell
