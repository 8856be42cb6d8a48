/*
 * Maps an action's type text to a menu icon number and a details-list picture number through one
 * fixed table, and maps a picture number back to an icon. Type matching is exact; an unknown type
 * gives -1 or 0.
 */
#include "ActionIcons.h"

#include "MenuIcons.h"

#include <array>

namespace {

struct ActionType {
    const char *type;
    int menuIcon;
    int detailsPicture;
};

// detailsPicture skips 4, which imlActionsPicture handles on its own.
constexpr std::array<ActionType, 4> kTypes{{
    {"Word", MenuIcons::WordAction, 1},
    {"RTF", MenuIcons::RtfAction, 2},
    {"Database", MenuIcons::DatabaseAction, 3},
    {"Custom", MenuIcons::CustomAction, 5},
}};

const ActionType *typeOf(const QString &type)
{
    for (const ActionType &known : kTypes) {
        if (type == QLatin1String(known.type))
            return &known;
    }
    return nullptr;
}

} // namespace

int actionMenuIcon(const QString &type)
{
    const ActionType *known = typeOf(type);
    return known ? known->menuIcon : -1;
}

int actionDetailsPicture(const QString &type)
{
    const ActionType *known = typeOf(type);
    return known ? known->detailsPicture : 0;
}

QPixmap imlActionsPicture(int number)
{
    // Picture 4 is a plain page that no type uses.
    if (number == 4)
        return MenuIcons::icon(MenuIcons::Page);
    // Any other number resolves through the menu icon of the type that uses it.
    for (const ActionType &known : kTypes) {
        if (known.detailsPicture == number)
            return MenuIcons::icon(known.menuIcon);
    }
    return QPixmap();
}
