#pragma once

#include "ControlLibraryInterface.h"
#include "SampleStamp.h"

#include <QObject>

// The sample collection's control library: makes the one control its metadata declares.
class SampleStampLibrary : public QObject, public ControlLibraryInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ControlLibraryInterface_iid FILE "stamp.json")
    Q_INTERFACES(ControlLibraryInterface)

public:
    QWidget *createControl(const QString &progId, QWidget *parent) override
    {
        if (progId.compare(QLatin1String("Samples.Stamp"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new SampleStamp(parent);
    }
};
