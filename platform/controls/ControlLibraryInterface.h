#pragma once

#include <QString>
#include <QtPlugin>

class QWidget;

// What a control library (a Qt plugin) offers: controls created by ProgID. The plugin's JSON
// metadata lists what it provides, so registration can read it without loading the library:
//
//   { "Controls": [ { "ProgID": "Glintel.GlintCtl", "ClassID": "{...}" } ] }
class ControlLibraryInterface {
public:
    virtual ~ControlLibraryInterface() = default;
    // A new control of one of the library's ProgIDs inside parent, or nullptr for a ProgID the
    // library does not provide. ProgIDs compare without regard to letter case.
    virtual QWidget *createControl(const QString &progId, QWidget *parent) = 0;
};

#define ControlLibraryInterface_iid "org.tessaly.ControlLibrary/1"
Q_DECLARE_INTERFACE(ControlLibraryInterface, ControlLibraryInterface_iid)
