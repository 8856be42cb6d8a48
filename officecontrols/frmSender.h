#pragma once

#include "OfficeDialog.h"
#include "SenderStore.h"

#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The sender details dialog: eleven boxes over the sender store, filled from it when the dialog
// opens and all written back by Close. There is no Cancel; a dialog closed another way keeps
// nothing of what was typed. When the store cannot be written the dialog says so, and why where
// the settings tell it, and stays open, so that nothing typed is lost. The writes may wait for
// another program that holds the settings, with the dialog live meanwhile: it takes no second
// Close, and no other close.
class frmSender : public OfficeDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSender)

public:
    static constexpr auto NotSavedText = "Your sender details could not be saved. Please try again.";

    // Shows a message owned by the dialog.
    using MessageSink = std::function<void(QWidget *owner, const QString &text)>;

    frmSender(QWidget *owner, SenderStore store, MessageSink showMessage);

    // Close: writes every box to the store in the dialog's order and ends the dialog.
    void cmdClose_Click();
    void reject() override;

protected:
    void mainButtonClicked() override { cmdClose_Click(); }

private:
    struct Box {
        QLatin1StringView value;
        QWidget *editor;
    };
    QString text(const Box &box) const;

    SenderStore m_store;
    MessageSink m_showMessage;
    QList<Box> m_boxes;
    bool m_saving = false;
};
