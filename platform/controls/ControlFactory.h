#pragma once

#include "Result.h"

#include <QString>

class QWidget;

namespace platform {

class Registry;

// Creates controls from their ProgIDs, without regard to letter case: the intrinsic "VB.*"
// controls are built in; every other ProgID comes from the control library registered for it,
// which is loaded when its first control is created and stays loaded.
class ControlFactory {
public:
    explicit ControlFactory(const Registry &registry) : m_registry(registry) { }

    // A new, hidden control inside parent; a failure, with the reason and no control, when the
    // ProgID is not registered, its library cannot be loaded, or the library makes no such control.
    Result<Outcome, QWidget *> create(const QString &progId, QWidget *parent) const;
    // The same, made by name as a window adds a control at run time: the control is named name,
    // and an intrinsic control that shows a caption beside it (check box, option button, command
    // button, frame) starts with that name as its caption.
    Result<Outcome, QWidget *> create(const QString &progId, const QString &name, QWidget *parent) const;

    static bool isIntrinsic(const QString &progId);

private:
    const Registry &m_registry;
};

} // namespace platform
