#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The intrinsic "VB.TextBox": one line of text, or several when MultiLine is set; the Text of a
// multi-line box breaks its lines with CR LF, as the platform's text boxes do.
class VBTextBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE setMultiLine)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    explicit VBTextBox(QWidget *parent = nullptr);

    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);
    QString Text() const;
    void setText(const QString &text);
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_line;
    QPlainTextEdit *m_lines = nullptr; // made when the box first becomes multi-line
    bool m_multiLine = false;
    QString m_tag;
};
