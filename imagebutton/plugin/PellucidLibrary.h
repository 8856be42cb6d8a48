#pragma once

#include "GlintCtlLibrary.h"
#include "Pellucid.h"

#include <QObject>

// The Pellucid control library: "Pellucid.GlintCtl", the tab.
class PellucidLibrary : public QObject, public GlintCtlLibrary<Pellucid::GlintCtl> {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ControlLibraryInterface_iid FILE "Pellucid.json")
    Q_INTERFACES(ControlLibraryInterface)
};
