#pragma once

#include <QComboBox>

// The intrinsic "VB.ComboBox": an editable text with a drop-down list. Adding items leaves the
// text as it was.
class VBComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    explicit VBComboBox(QWidget *parent = nullptr);

    QString Text() const { return currentText(); }
    void setText(const QString &text) { setEditText(text); }
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Appends the item, or inserts it at index (0 first); an index past the end appends.
    Q_INVOKABLE void AddItem(const QString &item, int index = -1);

private:
    QString m_tag;
};
