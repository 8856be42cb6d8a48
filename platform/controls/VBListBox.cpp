#include "VBListBox.h"

VBListBox::VBListBox(QWidget *parent) : VBControl(parent, vb::kWindow, vb::kWindowText)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// From the selection, not the current row: a list that takes the focus gets a current row while
// nothing is selected.
int VBListBox::ListIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void VBListBox::setListIndex(int index)
{
    if (index == -1) {
        clearSelection();
        setCurrentRow(-1);
    } else if (index >= 0 && index < count()) {
        setCurrentRow(index);
    }
}

QString VBListBox::Text() const
{
    return List(ListIndex());
}

void VBListBox::AddItem(const QString &item, int index)
{
    insertItem(vb::insertionRow(index, count()), item);
}

QString VBListBox::List(int index) const
{
    const QListWidgetItem *entry = index >= 0 ? item(index) : nullptr;
    return entry ? entry->text() : QString();
}
