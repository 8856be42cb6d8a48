// The eleven written forms of a date, and the date picker that offers them.

#include "DateRenderings.h"
#include "OfficeTestSupport.h"
#include "frmCalender.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// United States English, so the names are English and the separator is "/".
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// The picker's starting day; the renderings below show it falls on a Friday.
const QDate kFriday(2007, 3, 2);

TEST(DateRenderings, OrdinalSuffixesFollowTheLastDigitButForTheTeens)
{
    // 11 to 13 take "th" though they end in 1 to 3, while 21, 22, 23 and 31 follow their last
    // digit.
    const std::pair<int, const char *> cases[]
        = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {11, "th"}, {12, "th"},
           {13, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}, {31, "st"}, {30, "th"}};
    for (const auto &[day, suffix] : cases) {
        SCOPED_TRACE(day);
        EXPECT_EQ(DateRenderings::ordinalSuffix(day), QString::fromLatin1(suffix));
    }
}

TEST(DateRenderings, ElevenFormsInTheListsOrder)
{
    // For 2 March 2007, index 7 "03/02/2007" puts the month first and index 9 "02/03/2007" puts
    // the day first; indices 8 and 10 are the same with two-digit years.
    EXPECT_EQ(DateRenderings::renderings(kFriday, kEnglish),
              (QStringList{u"March 2nd 2007"_s, u"Friday March 2nd 2007"_s, u"March 02, 2007"_s, u"Mar-02-2007"_s,
                           u"Mar-02-07"_s, u"02-Mar-2007"_s, u"02-Mar-07"_s, u"03/02/2007"_s, u"03/02/07"_s,
                           u"02/03/2007"_s, u"02/03/07"_s}));
    EXPECT_EQ(DateRenderings::renderings(QDate(2023, 12, 13), kEnglish).at(1), u"Wednesday December 13th 2023"_s);
    // The year 2005 gives "05" at index 8.
    EXPECT_EQ(DateRenderings::renderings(QDate(2005, 1, 1), kEnglish).at(8), u"01/01/05"_s);
}

// Names and the separator are the user's; the suffixes stay English.
TEST(DateRenderings, NamesAndSeparatorComeFromTheLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // German uses "." where US English uses "/".
    EXPECT_EQ(DateRenderings::dateSeparator(german), u"."_s);
    const QStringList forms = DateRenderings::renderings(kFriday, german);
    EXPECT_EQ(forms.at(0), u"März 2nd 2007"_s);
    EXPECT_EQ(forms.at(1), u"Freitag März 2nd 2007"_s);
    EXPECT_EQ(forms.at(9), u"02.03.2007"_s);
}

class DatePickerTest : public ::testing::Test {
protected:
    std::unique_ptr<frmCalender> open()
    {
        auto dialog = std::make_unique<frmCalender>(nullptr, kFriday, kEnglish);
        dialog->show();
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value; waiting
        // for exposure lets the later mouse clicks reach a shown window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // The calendar's cell of a day of the shown month.
    static QPoint cellOf(const frmCalender &dialog, int day)
    {
        // Scans the calendar's table model row by row for a cell whose text is the day number and
        // returns the centre of the first match, or a default QPoint when nothing matches.
        auto *view = dialog.mvDate()->findChild<QTableView *>();
        const QAbstractItemModel *model = view->model();
        // Days of the months before and after are shown too; the 10th to the 20th are this month's.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (model->data(index).toString() == QString::number(day))
                    return view->visualRect(index).center();
            }
        }
        return {};
    }

    static void click(const frmCalender &dialog, int day, bool twice = false)
    {
        // Clicks go to the table's viewport, where the view takes its mouse input.
        QWidget *viewport = dialog.mvDate()->findChild<QTableView *>()->viewport();
        if (twice)
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellOf(dialog, day));
        else
            QTest::mouseClick(viewport, Qt::LeftButton, {}, cellOf(dialog, day));
    }
};

TEST_F(DatePickerTest, CloseAtOnceGivesTodayInTheFirstForm)
{
    auto dialog = open();
    EXPECT_EQ(dialog->mvDate()->selectedDate(), kFriday);
    // One entry per rendering, DateRenderings::Count of them.
    EXPECT_EQ(dialog->cboFormat()->count(), DateRenderings::Count);
    dialog->cmdClose_Click();
    EXPECT_EQ(dialog->chosenDate(), u"March 2nd 2007"_s);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DatePickerTest, AClickedDayInAPickedFormIsWhatCloseGives)
{
    auto dialog = open();
    click(*dialog, 15);
    // A click fills the list with the clicked day's forms and picks the first.
    EXPECT_EQ(dialog->cboFormat()->currentText(), u"March 15th 2007"_s);
    // Index 8 is the month-first form with a two-digit year.
    dialog->cboFormat()->setCurrentIndex(8);
    dialog->cmdClose_Click();
    EXPECT_EQ(dialog->chosenDate(), u"03/15/07"_s);
}

TEST_F(DatePickerTest, ADoubleClickedDayGivesItsFirstFormWhateverWasPicked)
{
    auto dialog = open();
    dialog->cboFormat()->setCurrentIndex(5);
    click(*dialog, 12);
    EXPECT_EQ(dialog->cboFormat()->currentIndex(), 0) << "a click picks the first form again";
    // A user's double click is a click and then the second click of the pair.
    click(*dialog, 13);
    // Form 5 is picked again between the two clicks so that the double click can show it is
    // ignored.
    dialog->cboFormat()->setCurrentIndex(5);
    click(*dialog, 13, true);
    EXPECT_EQ(dialog->chosenDate(), u"March 13th 2007"_s);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DatePickerTest, ClosedAnotherWayGivesNoDate)
{
    auto dialog = open();
    // Escape closes the dialog without choosing a date.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->chosenDate(), std::nullopt);
}

} // namespace
