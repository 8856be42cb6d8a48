/*
 * Keeps a font, an image list and a map from menu name to icon number, and pushes them onto the
 * menus and items of the attached window. The font and image list may be set before or after
 * Attach, and each setter reapplies at once. setItemIcon needs an attached window that holds the
 * item. Items are looked up by name on every use and never kept.
 */
#include "ktPopMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QRegularExpression>
#include <QWidget>

ktPopMenu::ktPopMenu(QObject *parent) : QObject(parent) { }

ktPopMenu::~ktPopMenu() = default;

void ktPopMenu::Attach(QWidget *window)
{
    // Icon numbers recorded for an earlier window are kept and applied to the new one's items of
    // the same names.
    m_window = window;
    applyFont();
    applyIcons();
}

void ktPopMenu::setFont(const QFont &font)
{
    m_font = font;
    m_fontSet = true;
    applyFont();
}

void ktPopMenu::setImageList(const QList<QPixmap> &images)
{
    m_images = images;
    applyIcons();
}

bool ktPopMenu::setItemIcon(const QString &menuName, int iconNumber)
{
    QAction *item = findItem(menuName);
    // -1 is accepted and clears the icon, so the map holds only numbers that are set.
    if (!item || iconNumber < -1 || iconNumber >= m_images.size())
        return false;
    if (iconNumber < 0)
        m_icons.remove(menuName);
    else
        m_icons.insert(menuName, iconNumber);
    item->setIcon(iconNumber < 0 ? QIcon() : QIcon(m_images.at(iconNumber)));
    return true;
}

int ktPopMenu::ItemIcon(const QString &menuName) const
{
    return m_icons.value(menuName, -1);
}

QAction *ktPopMenu::findItem(const QString &menuName) const
{
    if (!m_window)
        return nullptr;
    // A name ending in a number in parentheses, as "mnuAction(2)", splits into the name
    // "mnuAction" and index 2; any other name is looked up whole, with no index.
    static const QRegularExpression element(QStringLiteral("^(.+)\\(([0-9]+)\\)$"));
    const QRegularExpressionMatch match = element.match(menuName);
    const QString name = match.hasMatch() ? match.captured(1) : menuName;
    bool indexOk = false;
    const int index = match.hasMatch() ? match.captured(2).toInt(&indexOk) : -1;
    // Digits too many for an int fail toInt, and such a name then matches nothing.
    if (match.hasMatch() && !indexOk)
        return nullptr;

    const QList<QAction *> items = m_window->findChildren<QAction *>(name);
    for (QAction *item : items) {
        const QVariant itemIndex = item->property("Index");
        // An indexed name matches only an item carrying that Index; a plain name matches only an
        // item without one, so array elements never answer to their bare name.
        if (match.hasMatch() ? itemIndex.isValid() && itemIndex.toInt() == index : !itemIndex.isValid())
            return item;
    }
    return nullptr;
}

void ktPopMenu::applyFont()
{
    if (!m_window || !m_fontSet)
        return;
    const QList<QMenu *> menus = m_window->findChildren<QMenu *>();
    for (QMenu *menu : menus)
        menu->setFont(m_font);
}

void ktPopMenu::applyIcons()
{
    for (auto it = m_icons.cbegin(); it != m_icons.cend(); ++it) {
        // A number stored while the image list was longer gives no icon rather than an
        // out-of-range picture.
        if (QAction *item = findItem(it.key()))
            item->setIcon(it.value() < m_images.size() ? QIcon(m_images.at(it.value())) : QIcon());
    }
}
