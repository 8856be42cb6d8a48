#include "frmCalender.h"

#include "DateRenderings.h"
#include "OfficePictures.h"
#include "Skin.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QTextCharFormat>

using namespace Qt::StringLiterals;

frmCalender::frmCalender(QWidget *owner, QDate today, QLocale locale)
    : OfficeDialog(owner, 5070, 5055), m_locale(std::move(locale))
{
    setObjectName(u"frmCalender"_s);
    setWindowTitle(u"Calendar"_s);

    addPicture(u"imgPicture"_s, OfficePictures::calendarPicture(), {210, 270, 720, 720});
    addInfo(QString::fromLatin1(InfoText), {1170, 210, 3615, 825});

    m_mvDate = new QCalendarWidget(this);
    m_mvDate->setObjectName(u"mvDate"_s);
    m_mvDate->setFont(Skin::font(11.25));
    m_mvDate->setLocale(m_locale);
    m_mvDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The weekday names in the body's font would not fit their columns.
    QTextCharFormat header = m_mvDate->headerTextFormat();
    header.setFont(Skin::font(8.25, true));
    m_mvDate->setHeaderTextFormat(header);
    place(m_mvDate, {630, 1170, 3720, 3060});
    m_mvDate->installEventFilter(this);
    for (QWidget *part : m_mvDate->findChildren<QWidget *>())
        part->installEventFilter(this);

    m_cboFormat = new QComboBox(this);
    m_cboFormat->setObjectName(u"cboFormat"_s);
    place(m_cboFormat, {300, 4485, 3105, 315});

    addMainButton(u"Close"_s, {3750, 4470, 1005, 345});

    m_mvDate->setSelectedDate(today);
    FillDateFormats();
    // A day clicked, or picked with the keys, refills the list; a double click (or Enter) closes.
    connect(m_mvDate, &QCalendarWidget::clicked, this, &frmCalender::FillDateFormats);
    connect(m_mvDate, &QCalendarWidget::selectionChanged, this, &frmCalender::FillDateFormats);
    // The first click of a double click has refilled the list, so a double click gives the first
    // form of that day.
    connect(m_mvDate, &QCalendarWidget::activated, this, [this] {
        FillDateFormats();
        cmdClose_Click();
    });
}

void frmCalender::FillDateFormats()
{
    m_cboFormat->clear();
    m_cboFormat->addItems(DateRenderings::renderings(m_mvDate->selectedDate(), m_locale));
    m_cboFormat->setCurrentIndex(0);
}

void frmCalender::cmdClose_Click()
{
    m_chosenDate = m_cboFormat->currentText();
    accept();
}

bool frmCalender::eventFilter(QObject *watched, QEvent *event)
{
    // The calendar taking the focus lights Close.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()
        && (watched == m_mvDate || m_mvDate->isAncestorOf(static_cast<QWidget *>(watched))))
        lightMainButton();
    return OfficeDialog::eventFilter(watched, event);
}
