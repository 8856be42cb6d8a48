#pragma once

#include "SkinnedDialog.h"

#include <functional>

class EventLabel;
class QTreeWidget;
class ReaderPrompts;
namespace Glintel {
class GlintCtl;
}

// The history browser: the entries of the form's own history file, oldest first, each by its
// date and label. Load puts the selected entry back into the reader window (through the loader)
// and closes; Cancel, the close picture or Escape close without loading.
class frmHistory : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmHistory)

public:
    static constexpr auto Title = "Form Details - Corvane";
    static constexpr auto HelpText
        = "Each form has its own process history, every time a form is processed the values used are saved.  Just "
          "select a history available below and click \"Load\".";
    static constexpr auto SelectFirstText = "You must select a history to load.";

    using Loader = std::function<void(const QString &sData)>;

    // historyPath: the form's own history file; historyField: the name of the field that labels
    // an entry (the form's History).
    frmHistory(const QString &historyPath, const QString &historyField, ReaderPrompts &prompts, Loader loader,
               QWidget *owner = nullptr);

    QTreeWidget *trvHistory() const { return m_trvHistory; }

    // The Load command (the button, its caption, a double click on a node).
    void cmdLoad_Click();

protected:
    void backgroundMoved() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lightButtons();

    ReaderPrompts &m_prompts;
    Loader m_loader;
    QTreeWidget *m_trvHistory;
    Glintel::GlintCtl *m_cmdLoad;
    EventLabel *m_lblLoad;
    Glintel::GlintCtl *m_cmbClose;
    EventLabel *m_lblClose;
};
