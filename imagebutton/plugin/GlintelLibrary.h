#pragma once

#include "GlintCtlLibrary.h"
#include "Glintel.h"

#include <QObject>

// The Glintel control library: "Glintel.GlintCtl".
class GlintelLibrary : public QObject, public GlintCtlLibrary<Glintel::GlintCtl> {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ControlLibraryInterface_iid FILE "Glintel.json")
    Q_INTERFACES(ControlLibraryInterface)
};
