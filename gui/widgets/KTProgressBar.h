#pragma once

#include <QVariant>
#include <QWidget>

class QTimer;

// The progress bar of the download and collection-install windows, the office controls'
// progress window and the reader control. Callers read and write Value, late-bound by name or
// directly: a number in a variant, 0 to 100 for a full bar. Whatever the callers add up is kept
// as it is, fractions and sums past 100 included, so a running sum read back goes on where it
// was; only the drawing holds the value to 0..100.
class KTProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue)

public:
    explicit KTProgressBar(QWidget *parent = nullptr);
    ~KTProgressBar() override;
    Q_DISABLE_COPY_MOVE(KTProgressBar)

    // The value as a double.
    QVariant Value() const { return m_value; }
    // Takes a number, or text that reads as one. Anything else, NaN and the infinities included
    // (a share computed over a total of 0), leaves the value as it was.
    void setValue(const QVariant &value);

    // The share of the bar that is drawn, 0 to 100.
    double shownPercent() const;

    void setActivity(bool on);
    bool showsActivity() const { return m_activity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step();

    double m_value = 0;
    bool m_activity = false;
    int m_position = 0; // how far the running block has gone and come back
    QTimer *m_timer = nullptr;
};
