#pragma once

#include <QString>

class QWidget;
struct LoadedForm;

enum class MessageIcon { Information, Critical };

// How the reader control's password question ended: the right password, the close picture, or
// a close in some other way.
enum class PasswordAnswer { Unlocked, Cancelled, Closed };

// The reader's modal questions and messages. The windows call these instead of showing dialogs
// themselves, so tests can answer in place of a user.
class ReaderPrompts {
public:
    virtual ~ReaderPrompts() = default;

    // The message window: one text, one icon, OK. Centred on the owner, or on the screen when
    // asked. Returns when the user has closed it.
    virtual void showMessage(QWidget *owner, const QString &text, MessageIcon icon = MessageIcon::Information,
                             bool centreOnScreen = false)
        = 0;

    // The publisher trust question for the loaded form (the signed look when the form is
    // signed). True when the user chose to run the form; the trust record is written then when
    // the user ticked the box (a record that could not be written is told, never passed over).
    // False for a close in any way.
    virtual bool askTrust(const LoadedForm &form) = 0;

    // The password question of a locked form. True once the right password was typed; false
    // when the dialog was closed.
    virtual bool askPassword(QWidget *owner, const LoadedForm &form) = 0;

    // The same question as the reader control of a page asks it, owned by the control: the
    // dialog has no title line, and its close picture cancels. Prompts that tell no cancel apart
    // answer from askPassword.
    virtual PasswordAnswer askControlPassword(QWidget *owner, const LoadedForm &form)
    {
        return askPassword(owner, form) ? PasswordAnswer::Unlocked : PasswordAnswer::Closed;
    }

    // The About window.
    virtual void showAbout(QWidget *owner) = 0;
};
