#pragma once

#include "ktPopMenu.h"

#include <QList>
#include <QString>
#include <QWidget>

class KTActions;
class QAction;
class QMenu;
struct LoadedForm;

// One item of the actions menu: the action's name as it stands, its position in the form's
// actions counting from 1 (hidden ones too), and its icon number (-1: none).
struct ActionMenuItem {
    QString caption;
    int position = 1;
    int icon = -1;

    bool operator==(const ActionMenuItem &) const = default;
};

// The actions the menu offers, in collection order: those whose KT_ActionHidden is exactly
// "False" and whose name is not blank.
QList<ActionMenuItem> actionMenuItems(const KTActions &actions);

// The window that holds the reader's two popup menus and is never shown: the actions menu
// mnuActions (one item mnuAction(i) a visible action; "First Action", which runs action 1, when
// there is none) and the form menu mnuFormLoaded. Both are built from the form when the window
// is made and drawn by the popup-menu component with our menu icons. Choosing an item raises
// the matching signal; the main window makes one for each popup and drops it afterwards.
class frmMenu : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMenu)

public:
    static constexpr auto FirstActionCaption = "First Action";

    // form: the loaded form, or nullptr when none is loaded.
    explicit frmMenu(const LoadedForm *form);
    ~frmMenu() override;

    QMenu *mnuActions() const { return m_mnuActions; }
    QMenu *mnuFormLoaded() const { return m_mnuFormLoaded; }
    ktPopMenu &cPopMenu() { return m_cPopMenu; }
    // Element index of the item array mnuAction, or nullptr.
    QAction *mnuAction(int index) const;

signals:
    // An action item was chosen: run the action at this position (from 1).
    void actionChosen(int nActionIndex);
    void loadHistoryChosen();
    void addToFavoritesChosen();
    void formDetailsChosen();

private:
    QAction *addFormItem(const char *objectName, const QString &caption);

    QMenu *m_mnuActions;
    QMenu *m_mnuFormLoaded;
    QList<QAction *> m_mnuAction;
    ktPopMenu m_cPopMenu;
};
