#pragma once

#include "ControlLibraryInterface.h"

#include <QObject>

#include <memory>

class CorvaneXRoot;

// The CorvaneX control library: "CorvaneX.Corvane". The factory creates its controls with no
// more than a parent, so the library instance makes the services once, with its first control,
// and hands them to each control it creates.
class CorvaneXLibrary : public QObject, public ControlLibraryInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ControlLibraryInterface_iid FILE "CorvaneX.json")
    Q_INTERFACES(ControlLibraryInterface)

public:
    CorvaneXLibrary();
    ~CorvaneXLibrary() override;
    Q_DISABLE_COPY_MOVE(CorvaneXLibrary)

    QWidget *createControl(const QString &progId, QWidget *parent) override;

private:
    std::unique_ptr<CorvaneXRoot> m_root;
};
