#pragma once

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

// The popup-menu component both programs draw their menus with. Attached to the never-shown
// window that holds the menus (QMenu children with their items as QAction children), it gives
// those menus one font and each item an icon from its image list. Items are found by their
// menu name: the QAction's objectName, or for an element of an item array (items that share
// one objectName and are told apart by the dynamic property "Index") the name followed by the
// index in parentheses, "mnuAction(2)". The menus stay ordinary menus: choosing an item raises
// its QAction::triggered as any menu does.
class ktPopMenu : public QObject {
    Q_OBJECT
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(QList<QPixmap> ImageList READ ImageList WRITE setImageList)

public:
    explicit ktPopMenu(QObject *parent = nullptr);
    ~ktPopMenu() override;
    Q_DISABLE_COPY_MOVE(ktPopMenu)

    // The window whose menus the component draws; called after the window's items are built.
    // What was set before (font, icons) is given to the new window's menus.
    Q_INVOKABLE void Attach(QWidget *window);

    // Until a font is set the menus keep their own.
    QFont Font() const { return m_font; }
    void setFont(const QFont &font);

    QList<QPixmap> ImageList() const { return m_images; }
    void setImageList(const QList<QPixmap> &images);

    // Gives the item of that menu name the image of that number (-1: no icon). False, and
    // nothing changed, when the attached window has no such item or the number is not one of
    // the image list's.
    Q_INVOKABLE bool setItemIcon(const QString &menuName, int iconNumber);
    // The item's icon number, or -1 when it has none.
    Q_INVOKABLE int ItemIcon(const QString &menuName) const;

    // The attached window's item of that menu name, or nullptr.
    QAction *findItem(const QString &menuName) const;

private:
    void applyFont();
    void applyIcons();

    QPointer<QWidget> m_window;
    QFont m_font;
    bool m_fontSet = false;
    QList<QPixmap> m_images;
    QMap<QString, int> m_icons; // by menu name
};
