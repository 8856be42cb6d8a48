#pragma once

#include "ControlLibraryInterface.h"

#include <QLatin1String>
#include <QString>

// A control library of one image-button variant. Each variant is its own plugin, a subclass
// that adds the plugin metadata (its ProgID and class id) and the interface.
template <class Control>
class GlintCtlLibrary : public ControlLibraryInterface {
public:
    QWidget *createControl(const QString &progId, QWidget *parent) override
    {
        if (progId.compare(QLatin1String(Control::ProgId), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Control(parent);
    }
};
