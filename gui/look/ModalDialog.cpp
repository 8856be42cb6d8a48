#include "ModalDialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

int runModal(QDialog &dialog, const DialogHook &hook)
{
    // A command that shows the hourglass may ask a question or report a failure: the user
    // answers with the ordinary pointer, and the hourglass comes back afterwards.
    const bool busyPointer = QGuiApplication::overrideCursor() != nullptr;
    if (busyPointer)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto restorePointer = qScopeGuard([busyPointer] {
        if (busyPointer)
            QGuiApplication::restoreOverrideCursor();
    });
    if (hook) {
        QPointer<QDialog> shown(&dialog);
        QTimer::singleShot(0, &dialog, [hook, shown] {
            if (shown)
                hook(*shown);
        });
    }
    return dialog.exec();
}
