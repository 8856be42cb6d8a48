#pragma once

#include <QString>
#include <QWidget>

// A rubber stamp drawn on the form: its caption in a red frame, slightly turned.
class SampleStamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit SampleStamp(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption = QStringLiteral("APPROVED");
};
