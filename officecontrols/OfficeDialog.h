#pragma once

#include "SkinnedDialog.h"

class EventLabel;
namespace Glintel {
class GlintCtl;
}

// The base of the office controls' dialogs: a skinned, borderless window of a fixed design size
// in twips, centred on its owner when shown, with one main button (`cmdClose` and the caption
// `lblClose` lying on it) that stays lit while the pointer is over the background and when the
// button loses the focus.
class OfficeDialog : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OfficeDialog)

public:
    Glintel::GlintCtl *cmdClose() const { return m_cmdClose; }

protected:
    OfficeDialog(QWidget *owner, double width, double height);

    // The instruction text `lblInfo` at its design place, wrapped.
    void addInfo(const QString &text, const platform::TwipsRect &place);
    // The main button at its design place and its caption; its Click runs mainButtonClicked().
    void addMainButton(const QString &caption, const platform::TwipsRect &place);
    // EventRaiseMouseMove with four zeros on the main button.
    void lightMainButton();

    // Runs when the main button (or its caption) is clicked.
    virtual void mainButtonClicked() = 0;

    void backgroundMoved() override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Glintel::GlintCtl *m_cmdClose = nullptr;
    EventLabel *m_lblClose = nullptr;
};
