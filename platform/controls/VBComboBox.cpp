#include "VBComboBox.h"

VBComboBox::VBComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void VBComboBox::AddItem(const QString &item, int index)
{
    // QComboBox makes the first item of an empty list current, which would replace the text.
    const QString text = currentText();
    insertItem(index < 0 || index > count() ? count() : index, item);
    setEditText(text);
}
