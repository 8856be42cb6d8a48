#pragma once

#include "SkinnedDialog.h"

#include <QString>

class EventLabel;
class QLabel;
namespace Glintel {
class GlintCtl;
}
namespace platform {
class Shell;
}

namespace Stackwell {

// The base of the library's notices: a title line, a close picture, two texts, a link to a
// page of the forms server and OK. Moving over the background lights OK and resets the close
// picture; OK, the close picture and Escape close the notice. The link opens its address in the
// user's browser; without an address (no forms server configured) it is hidden.
class NoticeDialog : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeDialog)

public:
    struct Texts {
        QString title; // lblBuild
        QString info; // lblSignOnInfo
        QString info2; // lblInfo2
        QString linkCaption; // lblLink
        // Why the notice is shown, in the words of what failed (the server and the cause); a line
        // of its own below the texts, which the notice grows to hold. None when empty.
        QString cause; // lblCause
    };

    // The link's address, its Tag.
    QString linkAddress() const { return m_linkAddress; }

protected:
    NoticeDialog(QWidget *owner, platform::Shell &shell, const Texts &texts, const QString &linkAddress);

    void lightOk();
    void backgroundMoved() override;

    EventLabel *m_lblInfo2;

private:
    void openLink();

    platform::Shell &m_shell;
    QString m_linkAddress;
    Glintel::GlintCtl *m_cmdCancel;
};

} // namespace Stackwell
