#pragma once

#include "VBControl.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The intrinsic "VB.TextBox": one line of text, or several when MultiLine is set; the Text of a
// multi-line box breaks its lines with CR LF, as the platform's text boxes do.
class VBTextBox : public VBControl<QWidget> {
    Q_OBJECT
    VB_CONTROL_PROPERTIES
    VB_COLOR_PROPERTIES
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE setMultiLine)
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    explicit VBTextBox(QWidget *parent = nullptr);

    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);
    QString Text() const;
    void setText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_line;
    QPlainTextEdit *m_lines = nullptr; // made when the box first becomes multi-line
    bool m_multiLine = false;
};
