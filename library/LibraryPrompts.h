#pragma once

#include <QString>

class QWidget;
struct UpdateDownload;

namespace Stackwell {

// The library's modal windows and messages. The library window and its start-up call these
// instead of showing dialogs themselves, so tests answer in place of a user.
class LibraryPrompts {
public:
    virtual ~LibraryPrompts() = default;

    // The question box frmMsgbox, centred on the screen: true when the user answered Yes.
    virtual bool ask(QWidget *owner, const QString &question) = 0;
    // A message box with the information icon, an OK button and that title.
    virtual void showMessage(QWidget *owner, const QString &text, const QString &title) = 0;
    // The network library notice frmNetworking, owned by owner.
    virtual void showNetworking(QWidget *owner) = 0;
    // The connection notice frmFirewall with its design texts, owned by owner.
    virtual void showFirewall(QWidget *owner) = 0;
    // The download window in update mode, shown modally; returns once it has closed.
    virtual void showUpdateDownload(const UpdateDownload &download) = 0;
};

// The title of the library's own messages.
inline constexpr char kLibraryTitle[] = "Tessaly Stackwell";

} // namespace Stackwell
