#pragma once

#include "ControlLibraryInterface.h"

#include <QObject>

#include <memory>

// The Penwick control library: "Penwick.Letter", "Penwick.Fax", "Penwick.Memo" and
// "Penwick.Envelope". A control is made with no arguments but its parent, so the library keeps
// the one set of services its controls share, made when its first control is.
class PenwickLibrary : public QObject, public ControlLibraryInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ControlLibraryInterface_iid FILE "Penwick.json")
    Q_INTERFACES(ControlLibraryInterface)

public:
    PenwickLibrary();
    ~PenwickLibrary() override;
    Q_DISABLE_COPY_MOVE(PenwickLibrary)

    QWidget *createControl(const QString &progId, QWidget *parent) override;

private:
    class Root;
    std::unique_ptr<Root> m_root;
};
