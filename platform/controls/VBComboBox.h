#pragma once

#include "VBControl.h"

#include <QComboBox>

// The intrinsic "VB.ComboBox": an editable text with a drop-down list. Adding items leaves the
// text as it was.
class VBComboBox : public VBControl<QComboBox> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    explicit VBComboBox(QWidget *parent = nullptr);

    QString Text() const { return currentText(); }
    void setText(const QString &text) { setEditText(text); }

    // Appends the item, or inserts it at index (0 first); an index past the end appends.
    Q_INVOKABLE void AddItem(const QString &item, int index = -1);
};
