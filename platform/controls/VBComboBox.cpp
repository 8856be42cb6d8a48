#include "VBComboBox.h"

VBComboBox::VBComboBox(QWidget *parent) : VBControl(parent, vb::kWindow, vb::kWindowText)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void VBComboBox::AddItem(const QString &item, int index)
{
    // QComboBox makes the first item of an empty list current, which would replace the text.
    const QString text = currentText();
    insertItem(vb::insertionRow(index, count()), item);
    setEditText(text);
}
