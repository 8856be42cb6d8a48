#pragma once

#include "SkinnedDialog.h"

class EventLabel;
class QLabel;
namespace Glintel {
class GlintCtl;
}

namespace Stackwell {

// The library's question box: one question, Yes and No. Yes is the only way to answer Yes
// (gbAnswerYes); No, Escape and any other close leave the answer No. Each box starts with the
// design question, so a caller that sets no text asks that one.
class frmMsgbox : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMsgbox)

public:
    static constexpr auto DesignQuestion
        = "Form(s) have been added to your local library, do you want to go there now?";

    explicit frmMsgbox(QWidget *owner);

    void setMessage(const QString &text);
    bool gbAnswerYes() const { return m_answerYes; }

protected:
    void backgroundMoved() override;

private:
    void lightButtons();

    QLabel *m_lblMessage;
    Glintel::GlintCtl *m_cmdYes;
    Glintel::GlintCtl *m_cmdNo;
    bool m_answerYes = false;
};

} // namespace Stackwell
