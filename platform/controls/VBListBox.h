#pragma once

#include "VBControl.h"

#include <QListWidget>

// The intrinsic "VB.ListBox": a list of texts of which one may be selected. ListIndex is the
// selected item's position from 0, -1 when none is; Text is its text.
class VBListBox : public VBControl<QListWidget> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(int ListCount READ ListCount)
    Q_PROPERTY(QString Text READ Text)

public:
    explicit VBListBox(QWidget *parent = nullptr);

    int ListIndex() const;
    // -1 selects nothing; a position outside the list changes nothing.
    void setListIndex(int index);
    int ListCount() const { return count(); }
    // "" when nothing is selected.
    QString Text() const;

    // Appends the item, or inserts it at index (0 first); an index past the end appends.
    Q_INVOKABLE void AddItem(const QString &item, int index = -1);
    // The text of the item at index, "" outside the list.
    Q_INVOKABLE QString List(int index) const;
};
