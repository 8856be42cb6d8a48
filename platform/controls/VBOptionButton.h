#pragma once

#include <QRadioButton>

// The intrinsic "VB.OptionButton": Value is True (-1) when selected and False (0) otherwise;
// option buttons in one container exclude each other.
class VBOptionButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    explicit VBOptionButton(QWidget *parent = nullptr) : QRadioButton(parent) { }

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    int Value() const { return isChecked() ? -1 : 0; }
    void setValue(int value)
    {
        // A selected button of a group refuses to be cleared on its own; False clears it.
        if (value == 0 && isChecked() && autoExclusive()) {
            setAutoExclusive(false);
            setChecked(false);
            setAutoExclusive(true);
            return;
        }
        setChecked(value != 0);
    }
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

private:
    QString m_tag;
};
