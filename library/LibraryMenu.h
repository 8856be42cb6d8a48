#pragma once

#include <QWidget>

class QMenu;
class ktPopMenu;

namespace Stackwell {

// The never-shown window that holds the library-switch menu mnuLibrary with its items mnuLocal,
// mnuNetwork and mnuOnline, drawn by the popup-menu component cPopMenu (no font, no icons). It is
// made for one popup and thrown away afterwards; choosing an item raises its triggered signal.
class frmMenu : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMenu)

public:
    explicit frmMenu(QWidget *parent = nullptr);
    ~frmMenu() override;

    QMenu *mnuLibrary() const { return m_mnuLibrary; }
    QAction *item(const QString &name) const;

private:
    QMenu *m_mnuLibrary;
    ktPopMenu *m_cPopMenu;
};

} // namespace Stackwell
