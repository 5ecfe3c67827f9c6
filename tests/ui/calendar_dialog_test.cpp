/*
 * Drives CalendarDialog over the harness's payslip and fixed clock, and reads its child widgets by
 * object name. Each test sets the header fields before it builds the dialog. It then picks dates
 * through the calendar widget and checks the week and month labels, their painted colours and the
 * OK button. Modal runs are ended by a zero-delay timer queued before exec, and afterwards the
 * payslip is read for what OK, Cancel or the close box wrote into it.
 */
#include "ui/calendar_dialog.h"

#include <functional>

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "find_widget.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

using payslip::Field;
using payslip::Grid;

// The dialog over a started payslip on the real engines; the clock reads 30 June 2008, in tax
// week 13 (29 June to 5 July) and tax month 3 (6 June to 5 July).
class CalendarDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        payslip().start();
        // One taxable, NI-able payment, so that a valid header calculates.
        payslip().editName(Grid::Payments, 0, u"Basic Pay"_qs);
        // Columns 1 and 2 are the row's two flags, which the code dialog tests read back as flag1
        // for taxable and flag2 for NI-able.
        payslip().editFlag(Grid::Payments, 0, 1, true);
        payslip().editFlag(Grid::Payments, 0, 2, true);
        // The amount goes in as text, as it would be typed.
        payslip().editAmount(Grid::Payments, 0, u"2000.00"_qs);
    }

    // Every dialog in these tests is built on this one payslip, so whatever OK writes can be read
    // straight back from it.
    payslip::Payslip& payslip() { return h.payslip; }
    // Writes a header field from a plain C string, converted with qs.
    void set(Field field, const char* text) { payslip().setText(field, qs(text)); }

    template <typename T>
    static T* find(CalendarDialog& dialog, const char* name) {
        return findNamed<T>(dialog, name);
    }
    static QString label(CalendarDialog& dialog, const char* name) {
        return find<QLabel>(dialog, name)->text();
    }
    // What the label shows: its painted background is yellow.
    static bool yellow(CalendarDialog& dialog, const char* name) {
        QLabel* control = find<QLabel>(dialog, name);
        // Pixel (1,1) sits just inside the corner and must equal pure yellow, RGB 255,255,0,
        // exactly, so any other shade counts as not marked.
        return control->grab().toImage().pixelColor(1, 1) == QColor(255, 255, 0);
    }
    // The painted background is the window colour of a valid input field.
    static bool windowColoured(CalendarDialog& dialog, const char* name) {
        QLabel* control = find<QLabel>(dialog, name);
        // Compared against the label's own Base palette colour, the fill Qt gives editable input
        // fields.
        return control->grab().toImage().pixelColor(1, 1) ==
               control->palette().color(QPalette::Base);
    }
    static void pick(CalendarDialog& dialog, QDate date) {
        // Setting the selected date is enough to update the labels, since the tests read them
        // straight after this call.
        find<QCalendarWidget>(dialog, "Calendar1")->setSelectedDate(date);
    }

    // Holds the payslip, the clock the dialog reads as today, and the message sink where
    // Calculate's complaints are collected.
    payslip::PayslipHarness h;
};

TEST_F(CalendarDialogTest, OpensOnTodaysTaxWeekAndMonthFromTheClock) {
    set(Field::Frequency, "Weekly");
    CalendarDialog dialog(payslip(), h.clock);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), u"frmCalender"_qs);
    EXPECT_EQ(dialog.windowTitle(), u"Calendar"_qs);
    // The calendar opens on the clock's date.
    EXPECT_EQ(find<QCalendarWidget>(dialog, "Calendar1")->selectedDate(), QDate(2008, 6, 30));
    EXPECT_EQ(label(dialog, "Label1"), u"Week Number: "_qs);
    EXPECT_EQ(label(dialog, "lblWeek"), u"13"_qs);
    // 6 April plus 12 weeks is 29 June, so week 13 runs 29 June to 5 July, shown as day, dash,
    // three-letter month.
    EXPECT_EQ(label(dialog, "lblWeekSpan"), u"29-Jun - 5-Jul"_qs);
    EXPECT_EQ(label(dialog, "Label3"), u"Month Number: "_qs);
    EXPECT_EQ(label(dialog, "lblMonth"), u"3"_qs);
    // Month 3 runs from the 6th of June to the 5th of July.
    EXPECT_EQ(label(dialog, "lblMothSpan"), u"6-Jun - 5-Jul"_qs);
    EXPECT_EQ(find<QPushButton>(dialog, "cmdReset")->text(), u"Today"_qs);
    EXPECT_EQ(find<QPushButton>(dialog, "cmdCalcel")->text(), u"Cancel"_qs);
    QPushButton* ok = find<QPushButton>(dialog, "smdOK");
    EXPECT_EQ(ok->text(), u"OK"_qs);
    // Week 13 is a period of the weekly frequency, so OK starts enabled and as the default button.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(yellow(dialog, "lblWeek"));
}

TEST_F(CalendarDialogTest, PickingADateShowsItsFiguresAndTodayGoesBack) {
    CalendarDialog dialog(payslip(), h.clock);
    dialog.show();
    // A week on from 30 June by the keyboard: 7 July starts week 14 and month 4 began the day
    // before.
    QTest::keyClick(find<QTableView>(dialog, "qt_calendar_calendarview"), Qt::Key_Down);
    // Key_Down moves the selection one row, seven days, to 7 July; 6 April plus 13 weeks is 6
    // July, so week 14 spans 6 to 12 July.
    EXPECT_EQ(label(dialog, "lblWeek"), u"14"_qs);
    EXPECT_EQ(label(dialog, "lblWeekSpan"), u"6-Jul - 12-Jul"_qs);
    EXPECT_EQ(label(dialog, "lblMonth"), u"4"_qs);
    EXPECT_EQ(label(dialog, "lblMothSpan"), u"6-Jul - 5-Aug"_qs);

    pick(dialog, QDate(2009, 4, 5));
    // 6 April 2008 plus 52 weeks is 5 April 2009, so the last day of the tax year falls in a week
    // 53 of its own, while still inside month 12.
    EXPECT_EQ(label(dialog, "lblWeek"), u"53"_qs);
    EXPECT_EQ(label(dialog, "lblWeekSpan"), u"5-Apr - 11-Apr"_qs);
    EXPECT_EQ(label(dialog, "lblMonth"), u"12"_qs);
    EXPECT_EQ(label(dialog, "lblMothSpan"), u"6-Mar - 5-Apr"_qs);

    // Today goes back to the clock's date and refreshes every label from it.
    find<QPushButton>(dialog, "cmdReset")->click();
    EXPECT_EQ(find<QCalendarWidget>(dialog, "Calendar1")->selectedDate(), QDate(2008, 6, 30));
    EXPECT_EQ(label(dialog, "lblWeek"), u"13"_qs);
    EXPECT_EQ(label(dialog, "lblMothSpan"), u"6-Jun - 5-Jul"_qs);
}

// OK writes the period as the user's typing would: the payslip date follows, the results are
// cleared and Calc's validation takes the new period.
TEST_F(CalendarDialogTest, OkWritesThePeriodThroughTheHeadersHandling) {
    // periodBefore is typed and calculated before the dialog opens; period and payslipDate are
    // what OK must leave in the header afterwards.
    struct Case {
        const char* name;
        const char* frequency;
        const char* periodBefore;
        QDate date;
        const char* period;
        const char* payslipDate;
    } cases[] = {
        {"monthly from a calculated period 3", "Monthly", "3", QDate(2008, 4, 6), "1",
         "06/04/2008"},
        {"fortnightly from the odd period 3", "Fortnightly", "3", QDate(2008, 4, 27), "4",
         "27/04/2008"},
        {"weekly week 53", "Weekly", "1", QDate(2009, 4, 5), "53", "05/04/2009"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        set(Field::Frequency, row.frequency);
        set(Field::Period, row.periodBefore);
        const bool calculated = payslip().Calculate();
        // Some rows start from a period that may not calculate, such as an odd fortnightly one;
        // this only requires that Calculate's answer agrees with periodValid, so each row starts
        // from a consistent state.
        ASSERT_EQ(calculated, payslip().data().periodValid);

        CalendarDialog dialog(payslip(), h.clock);
        pick(dialog, row.date);
        // exec runs its own event loop; the zero-delay timer queues the OK click to run inside
        // that loop, so exec returns instead of waiting for a user.
        QTimer::singleShot(0, &dialog, [&] { find<QPushButton>(dialog, "smdOK")->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);

        EXPECT_EQ(payslip().text(Field::Period), qs(row.period));
        EXPECT_EQ(payslip().text(Field::PayslipDate), qs(row.payslipDate));
        EXPECT_FALSE(payslip().data().PayslipCalculated);
        EXPECT_TRUE(payslip().data().periodValid);
        EXPECT_TRUE(payslip().data().calcEnabled);
        // On failure, the messages Calculate showed are joined into the test output.
        EXPECT_TRUE(payslip().Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    }
}

TEST_F(CalendarDialogTest, CancelOrTheCloseBoxWritesNothing) {
    // Each closer ends the modal run in a different way, and both must give Rejected.
    const struct {
        const char* name;
        std::function<void(CalendarDialog&)> close;
    } closers[] = {
        {"Cancel", [](CalendarDialog& dialog) { find<QPushButton>(dialog, "cmdCalcel")->click(); }},
        {"close box", [](CalendarDialog& dialog) { dialog.close(); }},
    };
    set(Field::Frequency, "Monthly");
    set(Field::Period, "3");
    // The payslip is calculated first, so any write by the dialog would show up as the calculated
    // flag dropping.
    ASSERT_TRUE(payslip().Calculate());
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.name);
        CalendarDialog dialog(payslip(), h.clock);
        pick(dialog, QDate(2008, 12, 25));
        QTimer::singleShot(0, &dialog, [&] { closer.close(dialog); });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(payslip().text(Field::Period), u"3"_qs);
        EXPECT_TRUE(payslip().data().PayslipCalculated);
    }
}

// Only the number that the frequency takes is marked, and OK waits for one that is a period.
TEST_F(CalendarDialogTest, ANumberThatIsNoPeriodOfTheFrequencyIsYellowAndOkIsOff) {
    // The frequency decides which of the two labels is judged; weekYellow and monthYellow say
    // which one must be marked.
    struct Case {
        const char* frequency;
        QDate date;
        bool okEnabled;
        bool weekYellow;
        bool monthYellow;
    } cases[] = {
        {"Fortnightly", QDate(2008, 4, 20), false, true, false},  // week 3
        {"Fortnightly", QDate(2008, 4, 27), true, false, false},  // week 4
        {"Fortnightly", QDate(2009, 4, 5), false, true, false},   // week 53
        {"Lunar", QDate(2008, 5, 4), false, true, false},         // week 5
        {"Lunar", QDate(2009, 4, 4), true, false, false},         // week 52
        {"Weekly", QDate(2009, 4, 5), true, false, false},
        {"Monthly", QDate(2009, 4, 5), true, false, false},
        {"", QDate(2008, 4, 20), false, false, false},
    };
    // A blank frequency keeps OK off, even though neither label is marked.
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.frequency) + " " + row.date.toString().toStdString());
        set(Field::Frequency, row.frequency);
        CalendarDialog dialog(payslip(), h.clock);
        dialog.show();
        pick(dialog, row.date);
        EXPECT_EQ(find<QPushButton>(dialog, "smdOK")->isEnabled(), row.okEnabled);
        EXPECT_EQ(yellow(dialog, "lblWeek"), row.weekYellow);
        EXPECT_EQ(yellow(dialog, "lblMonth"), row.monthYellow);
    }
}

TEST_F(CalendarDialogTest, AMarkedNumberClearsWhenTheDateFits) {
    set(Field::Frequency, "Lunar");
    CalendarDialog dialog(payslip(), h.clock);
    dialog.show();
    // 6 April 2008 plus 4 weeks is 4 May, the first day of week 5; 1 May is still in week 4, which
    // Lunar takes.
    pick(dialog, QDate(2008, 5, 4));  // week 5
    EXPECT_TRUE(yellow(dialog, "lblWeek"));
    pick(dialog, QDate(2008, 5, 1));  // week 4
    EXPECT_FALSE(yellow(dialog, "lblWeek"));
    EXPECT_TRUE(find<QPushButton>(dialog, "smdOK")->isEnabled());
}

// A valid number showed on the dialog's grey instead of the window colour of valid input; the
// number the frequency does not take keeps the dialog's own colour.
TEST_F(CalendarDialogTest, AValidNumberShowedOnTheDialogsGrey) {
    const struct {
        // marked is the label that the frequency judges; unmarked is the other one.
        const char* frequency;
        QDate date;
        const char* marked;
        const char* unmarked;
    } cases[] = {
        {"Weekly", QDate(2008, 5, 4), "lblWeek", "lblMonth"},
        {"Lunar", QDate(2008, 5, 1), "lblWeek", "lblMonth"},
        {"Monthly", QDate(2008, 5, 4), "lblMonth", "lblWeek"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.frequency);
        set(Field::Frequency, row.frequency);
        CalendarDialog dialog(payslip(), h.clock);
        dialog.show();
        pick(dialog, row.date);
        // If the palette's Base and Window colours were equal, windowColoured could not tell a
        // valid number from the dialog's own colour.
        ASSERT_NE(dialog.palette().color(QPalette::Base), dialog.palette().color(QPalette::Window));
        EXPECT_TRUE(windowColoured(dialog, row.marked));
        EXPECT_FALSE(windowColoured(dialog, row.unmarked));
    }
}

}  // namespace
}  // namespace levyline::ui
