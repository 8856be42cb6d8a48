#pragma once

#include "OfficeDialog.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

class QCalendarWidget;
class QComboBox;

// The date picker: a month calendar that opens on today, and the eleven written forms of its
// date in a list. Close, or a double click on a day, hands over the list's text; a click on the
// calendar refills the list and picks its first form again.
class frmCalender : public OfficeDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmCalender)

public:
    static constexpr auto InfoText = "Choose a date by double clicking the day or select the day and pressing Close.  "
                                     "You can also choose how the date will be formatted below.";

    // today: the date the calendar opens on; locale: the month and weekday names and the date
    // separator.
    frmCalender(QWidget *owner, QDate today, QLocale locale);

    // The date as the list wrote it when the dialog was closed through Close or a double click;
    // nothing when it was closed any other way.
    const std::optional<QString> &chosenDate() const { return m_chosenDate; }

    void FillDateFormats();
    void cmdClose_Click();

    QCalendarWidget *mvDate() const { return m_mvDate; }
    QComboBox *cboFormat() const { return m_cboFormat; }

protected:
    void mainButtonClicked() override { cmdClose_Click(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLocale m_locale;
    QCalendarWidget *m_mvDate;
    QComboBox *m_cboFormat;
    std::optional<QString> m_chosenDate;
};
