#pragma once

#include <QWidget>

class KTProgressBar;
class QLabel;

// The small window that shows how far the address book has read: a status line over a progress
// bar. It is shown without an owner while the contacts are read and closed afterwards.
class frmProgress : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmProgress)

public:
    explicit frmProgress(QWidget *over);

    void setStatus(const QString &text);
    // 0 to 100; the window is repainted at once, since the reading holds the event loop.
    void setProgress(double percent);

    QLabel *lblStatus() const { return m_lblStatus; }
    KTProgressBar *prbStatus() const { return m_prbStatus; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_lblStatus;
    KTProgressBar *m_prbStatus;
};
