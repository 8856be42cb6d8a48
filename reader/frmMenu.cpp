/*
 * Builds the reader's two popup menus from a loaded form and turns each choice into a signal.
 * actionMenuItems filters the form's actions into items carrying a caption, a 1-based position and
 * an icon number. The constructor makes one QAction in mnuActions per item, or a single "First
 * Action" item when none qualifies, then adds the three fixed items of mnuFormLoaded. Last it
 * attaches the popup-menu component, sets its font and image list, and assigns icons by item name,
 * the action items as "mnuAction(i)" with i their place in the menu.
 */
#include "frmMenu.h"

#include "ActionIcons.h"
#include "LoadedForm.h"
#include "MenuIcons.h"
#include "Text.h"

#include <QAction>
#include <QMenu>

QList<ActionMenuItem> actionMenuItems(const KTActions &actions)
{
    QList<ActionMenuItem> items;
    // Counted before the skip so hidden and unnamed actions still use up a position: with A hidden
    // and then B, B's item carries position 2.
    int position = 0;
    for (const KTAction &action : actions) {
        ++position;
        // Only the exact text "False" shows an action; "false", an empty value or anything else
        // hides it.
        if (action.KT_ActionHidden != QLatin1String("False") || isBlank(action.KT_ActionName))
            continue;
        items.append({action.KT_ActionName, position, actionMenuIcon(action.KT_ActionType)});
    }
    return items;
}

frmMenu::frmMenu(const LoadedForm *form) : QWidget(nullptr)
{
    setObjectName(QStringLiteral("frmMenu"));

    m_mnuActions = new QMenu(this);
    m_mnuActions->setObjectName(QStringLiteral("mnuActions"));
    // Element 0 is there from the start; with no visible action it runs the first one.
    QList<ActionMenuItem> items = form ? actionMenuItems(form->FormActions) : QList<ActionMenuItem>();
    // The fallback runs action 1 and has icon -1, so the icon loop below gives it none.
    if (items.isEmpty())
        items.append({QString::fromLatin1(FirstActionCaption), 1, -1});
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ActionMenuItem &item = items[i];
        // The text as the form names the action; "&" is shown, not taken for a shortcut key.
        QString caption = item.caption;
        caption.replace(u'&', QStringLiteral("&&"));
        auto *action = new QAction(caption, m_mnuActions);
        action->setObjectName(QStringLiteral("mnuAction"));
        // Index is the item's place in the menu from 0, not the action's position; the position
        // travels separately in the lambda below.
        action->setProperty("Index", int(i));
        action->setIconVisibleInMenu(true);
        m_mnuActions->addAction(action);
        const int position = item.position;
        connect(action, &QAction::triggered, this, [this, position] { emit actionChosen(position); });
        m_mnuAction.append(action);
    }

    m_mnuFormLoaded = new QMenu(this);
    m_mnuFormLoaded->setObjectName(QStringLiteral("mnuFormLoaded"));
    connect(addFormItem("mnuLoadHistory", QStringLiteral("&Load Form History")), &QAction::triggered, this,
            &frmMenu::loadHistoryChosen);
    connect(addFormItem("mnuAddToFavs", QStringLiteral("&Add to Library Favorites")), &QAction::triggered, this,
            &frmMenu::addToFavoritesChosen);
    m_mnuFormLoaded->addSeparator()->setObjectName(QStringLiteral("mnuSep"));
    connect(addFormItem("mnuFormDetails", QStringLiteral("Show Form &Details")), &QAction::triggered, this,
            &frmMenu::formDetailsChosen);

    m_cPopMenu.Attach(this);
    QFont font = m_cPopMenu.Font();
    font.setFamily(QStringLiteral("Verdana"));
    m_cPopMenu.setFont(font);
    m_cPopMenu.setImageList(MenuIcons::imageList());
    m_cPopMenu.setItemIcon(QStringLiteral("mnuLoadHistory"), MenuIcons::History);
    m_cPopMenu.setItemIcon(QStringLiteral("mnuAddToFavs"), MenuIcons::Favorites);
    m_cPopMenu.setItemIcon(QStringLiteral("mnuFormDetails"), MenuIcons::Details);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Icon -1 means none, so no icon is set; the name uses the menu index i, the same number
        // as the action's Index property.
        if (items[i].icon >= 0)
            m_cPopMenu.setItemIcon(QStringLiteral("mnuAction(%1)").arg(i), items[i].icon);
    }
}

frmMenu::~frmMenu() = default;

QAction *frmMenu::mnuAction(int index) const
{
    // An index outside the list gives nullptr rather than failing.
    return index >= 0 && index < m_mnuAction.size() ? m_mnuAction[index] : nullptr;
}

QAction *frmMenu::addFormItem(const char *objectName, const QString &caption)
{
    // Parented to the form menu, which owns and deletes it.
    auto *item = new QAction(caption, m_mnuFormLoaded);
    item->setObjectName(QString::fromLatin1(objectName));
    m_mnuFormLoaded->addAction(item);
    return item;
}
