#pragma once

#include "ControlLibraryInterface.h"

#include <QObject>

// The control library of one build of the image button: Glintel ("Glintel.GlintCtl") or, built
// with GLINTCTL_PELLUCID, Pellucid ("Pellucid.GlintCtl"). Each is its own plugin, so the class
// need not differ between them.
class GlintCtlLibrary : public QObject, public ControlLibraryInterface {
    Q_OBJECT
#ifdef GLINTCTL_PELLUCID
    Q_PLUGIN_METADATA(IID ControlLibraryInterface_iid FILE "Pellucid.json")
#else
    Q_PLUGIN_METADATA(IID ControlLibraryInterface_iid FILE "Glintel.json")
#endif
    Q_INTERFACES(ControlLibraryInterface)

public:
    QWidget *createControl(const QString &progId, QWidget *parent) override;
};
