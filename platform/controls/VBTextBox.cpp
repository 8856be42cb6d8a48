#include "VBTextBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>

// The multi-line editor is made only for a box that becomes multi-line: a form holds many text
// boxes, and the editor costs several times what the line does.
VBTextBox::VBTextBox(QWidget *parent) : VBControl(parent, vb::kWindow, vb::kWindowText), m_line(new QLineEdit(this))
{
    setFocusProxy(m_line);
}

void VBTextBox::setMultiLine(bool multiLine)
{
    if (multiLine == m_multiLine)
        return;
    const QString text = Text();
    if (!m_lines) {
        m_lines = new QPlainTextEdit(this);
        m_lines->setGeometry(rect());
    }
    m_multiLine = multiLine;
    m_line->setVisible(!multiLine);
    m_lines->setVisible(multiLine);
    setFocusProxy(multiLine ? static_cast<QWidget *>(m_lines) : m_line);
    setText(text);
}

QString VBTextBox::Text() const
{
    if (!m_multiLine)
        return m_line->text();
    QString text = m_lines->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void VBTextBox::setText(const QString &text)
{
    if (!m_multiLine) {
        m_line->setText(text);
        return;
    }
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines->setPlainText(plain);
}

// No layout: a layout would give the box its editor's minimum size, and a form sets any size.
void VBTextBox::resizeEvent(QResizeEvent *event)
{
    m_line->setGeometry(rect());
    if (m_lines)
        m_lines->setGeometry(rect());
    VBControl::resizeEvent(event);
}
