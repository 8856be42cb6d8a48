#pragma once

#include "ControlLibraryInterface.h"

#include <QObject>

#include <memory>

class PenwickRoot;

// The Penwick control library: "Penwick.Letter", "Penwick.Fax", "Penwick.Memo" and
// "Penwick.Envelope". A control is made with no arguments but its parent, so the library instance
// makes the services once, with its first control, and hands them to each control it creates.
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
    std::unique_ptr<PenwickRoot> m_root;
};
