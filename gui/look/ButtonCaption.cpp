/*
 * Puts text on buttons in two ways. layCaptionOnButton lays a separate EventLabel over an image
 * button and forwards its mouse to it. captionFormButton gives the button a mouse-transparent
 * QLabel child named lblCaption that follows the button's size through an event filter; later
 * calls find that child by name and reuse it.
 */
#include "ButtonCaption.h"

#include "EventLabel.h"
#include "Glintel.h"
#include "WindowChrome.h"

#include <QEvent>

namespace {

// The caption of a form's button: a child that follows the button's size.
class FormButtonCaption : public QLabel {
public:
    explicit FormButtonCaption(QWidget *button) : QLabel(button)
    {
        setObjectName(QStringLiteral("lblCaption"));
        // A caption from a form file is text, never markup.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        // Lets clicks and hover pass through the caption to the button underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(button->rect());
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false lets the button still handle its own resize and every other event.
        return false;
    }
};

} // namespace

void layCaptionOnButton(EventLabel *caption, Glintel::GlintCtl *button)
{
    caption->setGeometry(button->geometry());
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TranslucentBackground);
    caption->setBuddy(button);
    caption->raise();
    forwardTo(caption, button);
}

void captionFormButton(QWidget *button, const QString &caption)
{
    // Only direct children are searched, so a label nested deeper in the button is never taken.
    auto *label = button->findChild<QLabel *>(QStringLiteral("lblCaption"), Qt::FindDirectChildrenOnly);
    if (!label) {
        // With no label yet and an empty caption, nothing is created.
        if (caption.isEmpty())
            return;
        label = new FormButtonCaption(button);
    }
    label->setText(caption);
    label->setVisible(!caption.isEmpty());
}
