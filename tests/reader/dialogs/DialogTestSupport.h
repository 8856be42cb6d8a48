#pragma once

#include "EventLabel.h"
#include "ReaderPrompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QWidget>

// Records the messages a dialog shows instead of showing them.
class RecordingPrompts : public ReaderPrompts {
public:
    struct Message {
        QPointer<QWidget> owner;
        QString text;
        MessageIcon icon;
    };
    QList<Message> messages;

    void showMessage(QWidget *owner, const QString &text, MessageIcon icon, bool) override
    {
        messages.append({owner, text, icon});
    }
    bool askTrust(const LoadedForm &) override { return false; }
    bool askPassword(QWidget *, const LoadedForm &) override { return false; }
    void showAbout(QWidget *) override { }
};

// Shows a window and waits until it is the active one, so keys and focus behave as for a user.
inline bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// What a held key sends after its first press.
inline void sendAutoRepeatEnter(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(widget, &press);
}

// The ways a user can close a dialog without its main button.
inline constexpr const char *kCloseWays[] = {"close picture", "Escape", "window close"};

inline void closeDialogBy(QWidget &dialog, const char *way)
{
    const QString w = QString::fromLatin1(way);
    if (w == u"close picture")
        QTest::mouseClick(dialog.findChild<EventLabel *>(QStringLiteral("btnClose")), Qt::LeftButton);
    else if (w == u"Escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
}
