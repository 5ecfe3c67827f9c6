/*
 * Tests the tax calendar, which places a date in its tax week and tax month (each tax year
 * starting on 6 April), gives the first day of a numbered week or month, and converts dates
 * between locale text and the fixed day/month/year text the engines read. TaxCalendar keeps state:
 * WeekNumberOfDate and MonthNumberOfDate set the start and end that WeekStart, WeekEnd, MonthStart
 * and MonthEnd return afterwards, so each of those checks must come after its lookup. CalendarPick
 * is tested as well: it holds the last picked date and derives from it the week, the month, their
 * spans and the period a pay frequency takes.
 */
#include <gtest/gtest.h>

#include "payslip/tax_calendar.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

// Its day/month/year order lets the literal dates below read as they are written.
const QLocale kUnitedKingdom(QLocale::English, QLocale::UnitedKingdom);

// Text that does not match the pattern gives an invalid QDate.
QDate day(const char* text) {
    return QDate::fromString(qs(text), u"dd/MM/yyyy");
}

// Worked example: 05/05/2008 is 29 days after 6 April, and 29 / 7 = 4, so it falls in week 5 (4
// May to 10 May); months run from the 6th to the 5th, so it is still month 1.
TEST(TaxCalendar, WeeksAndMonthsOfADate) {
    struct Case {
        const char* date;
        int week;
        const char* weekStart;
        const char* weekEnd;
        int month;
        const char* monthStart;
        const char* monthEnd;
    } cases[] = {
        {"06/04/2008", 1, "06/04/2008", "12/04/2008", 1, "06/04/2008", "05/05/2008"},
        {"13/04/2008", 2, "13/04/2008", "19/04/2008", 1, "06/04/2008", "05/05/2008"},
        {"05/05/2008", 5, "04/05/2008", "10/05/2008", 1, "06/04/2008", "05/05/2008"},
        {"06/05/2008", 5, "04/05/2008", "10/05/2008", 2, "06/05/2008", "05/06/2008"},
        {"05/01/2009", 40, "04/01/2009", "10/01/2009", 9, "06/12/2008", "05/01/2009"},
        {"04/04/2009", 52, "29/03/2009", "04/04/2009", 12, "06/03/2009", "05/04/2009"},
        // Week 53 runs on into the next tax year; in a tax year with 29 February it starts on
        // 4 April.
        {"05/04/2009", 53, "05/04/2009", "11/04/2009", 12, "06/03/2009", "05/04/2009"},
        {"04/04/2008", 53, "04/04/2008", "10/04/2008", 12, "06/03/2008", "05/04/2008"},
        {"05/04/2008", 53, "04/04/2008", "10/04/2008", 12, "06/03/2008", "05/04/2008"},
        {"06/04/2009", 1, "06/04/2009", "12/04/2009", 1, "06/04/2009", "05/05/2009"},
    };
    // A fresh calendar for each row, so the starts and ends checked come only from that row's
    // lookups.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.date);
        TaxCalendar calendar(kUnitedKingdom);
        EXPECT_EQ(calendar.WeekNumberOfDate(qs(row.date)), row.week);
        EXPECT_EQ(calendar.WeekStart(), qs(row.weekStart));
        EXPECT_EQ(calendar.WeekEnd(), qs(row.weekEnd));
        EXPECT_EQ(calendar.MonthNumberOfDate(day(row.date)), row.month);
        EXPECT_EQ(calendar.MonthStart(), qs(row.monthStart));
        EXPECT_EQ(calendar.MonthEnd(), qs(row.monthEnd));
    }
}

TEST(TaxCalendar, ADateOutsideThisCenturyIsPlacedByItsTwoDigitYear) {
    TaxCalendar calendar(kUnitedKingdom);
    // Sets the month start to 06/10/2008 so the failed month lookup below can be seen to leave it
    // alone.
    calendar.MonthNumberOfDate(day("10/10/2008"));
    // 1999 reads as 2099, whose tax year starts after the date, as does the one before.
    EXPECT_EQ(calendar.WeekNumberOfDate(QStringLiteral("10/10/1999")), 0);
    // Unlike the month lookup, the week lookup still rewrites the week start and end while
    // returning 0.
    EXPECT_EQ(calendar.WeekStart(), QStringLiteral("30/03/2098"));
    EXPECT_EQ(calendar.WeekEnd(), QStringLiteral("05/04/2098"));
    EXPECT_EQ(calendar.MonthNumberOfDate(day("10/10/1999")), 0);
    EXPECT_EQ(calendar.MonthStart(), QStringLiteral("06/10/2008"));  // left as it was
}

// Any text that does not parse as a date returns week 0 and leaves the week start from the earlier
// lookup.
TEST(TaxCalendar, ATextThatIsNoDateGivesWeekZeroAndChangesNothing) {
    TaxCalendar calendar(kUnitedKingdom);
    calendar.WeekNumberOfDate(QStringLiteral("06/04/2008"));
    EXPECT_EQ(calendar.WeekNumberOfDate(QStringLiteral("Payslip Date:")), 0);
    EXPECT_EQ(calendar.WeekStart(), QStringLiteral("06/04/2008"));
}

// Numbers past the year's end do not wrap: month 13 of 2008 is 06/04/2009 and week 54 is
// 12/04/2009. Week 53 of 2007 starts on 04/04/2008 because 2007-08 has 366 days. Rows with a null
// month start check only the week.
TEST(TaxCalendar, FirstDaysOfWeeksAndMonths) {
    const TaxCalendar calendar(kUnitedKingdom);
    struct Case {
        int n;
        const char* year;
        const char* weekStart;
        const char* monthStart;
    } cases[] = {
        {1, "2008", "06/04/2008", "06/04/2008"},  {2, "2008", "13/04/2008", "06/05/2008"},
        {10, "2008", "08/06/2008", "06/01/2009"}, {12, "2008", "22/06/2008", "06/03/2009"},
        {13, "2008", "29/06/2008", "06/04/2009"}, {52, "2008", "29/03/2009", nullptr},
        {53, "2008", "05/04/2009", nullptr},      {54, "2008", "12/04/2009", nullptr},
        {56, "2008", "26/04/2009", nullptr},      {53, "2007", "04/04/2008", nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.n) + " " + row.year);
        EXPECT_EQ(calendar.WeekStartDate(row.n, qs(row.year)), qs(row.weekStart));
        if (row.monthStart) {
            EXPECT_EQ(calendar.MonthStartDate(row.n, qs(row.year)), qs(row.monthStart));
        }
    }
}

TEST(TaxCalendar, APeriodBelowOneHasNoFirstDay) {
    // Once this counted up for ever; a period of 0.5 passes the period check and rounds to 0.
    const TaxCalendar calendar(kUnitedKingdom);
    // Zero, one below and far below; each gives empty text for both weeks and months.
    for (const int n : {0, -1, -56}) {
        EXPECT_EQ(calendar.WeekStartDate(n, QStringLiteral("2008")), QString());
        EXPECT_EQ(calendar.MonthStartDate(n, QStringLiteral("2008")), QString());
    }
}

// One calendar writes and reads dates over and over (it keeps the last): each text must still be
// that of its own date, whatever came before it, in either order of the fields.
TEST(TaxCalendar, DatesWrittenOneAfterAnotherEachGiveTheirOwnText) {
    // Month-first order, so both field orders are covered.
    const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
    for (const QLocale& locale : {kUnitedKingdom, unitedStates}) {
        SCOPED_TRACE(locale.name().toStdString());
        TaxCalendar calendar(locale);
        // Repeats, an invalid date and a date in year 1 are mixed in; each text is compared with a
        // fresh calendar's, so anything left over from an earlier date that shows in the text
        // fails the check.
        const QDate dates[] = {day("06/04/2008"), day("06/04/2008"), day("30/06/2008"), QDate(),
                               day("06/04/2008"), QDate(),           QDate(1, 2, 3)};
        for (const QDate date : dates) {
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(calendar.dateText(date), TaxCalendar(locale).dateText(date));
            const QString text = TaxCalendar(locale).dateText(date);
            EXPECT_EQ(calendar.engineDateText(text), TaxCalendar(locale).engineDateText(text));
        }
        // Unpadded, empty, impossible (31 February) and non-date texts, with repeats between them.
        for (const char* text : {"06/04/2008", "6/4/2008", "06/04/2008", "", "31/02/2008",
                                 "not a date", "06/04/2008", "04/06/2008", "31/02/2008"}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(calendar.engineDateText(qs(text)),
                      TaxCalendar(locale).engineDateText(qs(text)));
        }
    }
    // The engine text is always dd/MM/yyyy: the UK locale reads 6/4 day first and the US locale
    // reads 4/6 month first, and both give 06/04/2008.
    EXPECT_EQ(TaxCalendar(kUnitedKingdom).engineDateText(qs("6/4/2008")), qs("06/04/2008"));
    EXPECT_EQ(TaxCalendar(unitedStates).engineDateText(qs("4/6/2008")), qs("06/04/2008"));
}

// "08" and "8" both read as 2008, and " 07/08" takes its first year, 2007; empty or non-numeric
// text falls back to 2000. The cut-off is always 18 May of that year.
TEST(TaxCalendar, CutOffAndStartOfTheTaxYear) {
    EXPECT_EQ(TaxCalendar::MayCutoffDate(QStringLiteral("08")), QDate(2008, 5, 18));
    EXPECT_EQ(TaxCalendar::TaxYearStartDate(QStringLiteral("8")), QDate(2008, 4, 6));
    EXPECT_EQ(TaxCalendar::TaxYearStartDate(QStringLiteral(" 07/08")), QDate(2007, 4, 6));
    EXPECT_EQ(TaxCalendar::TaxYearStartDate(QString()), QDate(2000, 4, 6));
    EXPECT_EQ(TaxCalendar::MayCutoffDate(QStringLiteral("x")), QDate(2000, 5, 18));
}

// Whatever a locale writes for the year, the pattern uses four digits.
TEST(TaxCalendar, ShortDatePatternFollowsTheLocalesOrderWithFourDigitYears) {
    struct Case {
        QLocale locale;
        const char* pattern;
        const char* sixthOfApril;
    } cases[] = {
        {kUnitedKingdom, "dd/MM/yyyy", "06/04/2008"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "MM/dd/yyyy", "04/06/2008"},
        {QLocale(QLocale::German, QLocale::Germany), "dd/MM/yyyy", "06/04/2008"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "yyyy/MM/dd", "2008/04/06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ShortDatePattern(c.locale), qs(c.pattern));
        TaxCalendar calendar(c.locale);
        // The first day of week 1 is written in the locale's pattern, and dateOf reads that text
        // back as the same date.
        EXPECT_EQ(calendar.WeekStartDate(1, u"2008"_qs), qs(c.sixthOfApril));
        EXPECT_EQ(calendar.dateOf(qs(c.sixthOfApril)), QDate(2008, 4, 6));
    }
}

// The spans the calendar shows for a picked date: the tax week and the tax month, "d-mmm - d-mmm".
TEST(CalendarPick, SpansOfTheWeekAndMonthAroundTheStartOfTheTaxYear) {
    // Spans are written as day and abbreviated month, first day to last day.
    struct Case {
        const char* date;
        int week;
        const char* weekSpan;
        int month;
        const char* monthSpan;
    } cases[] = {
        {"04/04/2009", 52, "29-Mar - 4-Apr", 12, "6-Mar - 5-Apr"},
        {"05/04/2009", 53, "5-Apr - 11-Apr", 12, "6-Mar - 5-Apr"},
        {"06/04/2009", 1, "6-Apr - 12-Apr", 1, "6-Apr - 5-May"},
        // 2007-08 holds 29 February, so its week 53 starts on 4 April.
        {"04/04/2008", 53, "4-Apr - 10-Apr", 12, "6-Mar - 5-Apr"},
        {"05/04/2008", 53, "4-Apr - 10-Apr", 12, "6-Mar - 5-Apr"},
        {"06/04/2008", 1, "6-Apr - 12-Apr", 1, "6-Apr - 5-May"},
        {"05/05/2008", 5, "4-May - 10-May", 1, "6-Apr - 5-May"},
        {"06/05/2008", 5, "4-May - 10-May", 2, "6-May - 5-Jun"},
        {"05/01/2009", 40, "4-Jan - 10-Jan", 9, "6-Dec - 5-Jan"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.date);
        // A new pick for each row, so nothing carries over from the date before.
        CalendarPick pick(u"Weekly"_qs);
        pick.pick(day(row.date));
        EXPECT_EQ(pick.week(), row.week);
        EXPECT_EQ(pick.weekSpan(), qs(row.weekSpan));
        EXPECT_EQ(pick.month(), row.month);
        EXPECT_EQ(pick.monthSpan(), qs(row.monthSpan));
    }
}

TEST(CalendarPick, SpansUseTheEnglishMonthAbbreviationsInAnyLocale) {
    const QLocale before;
    // The French default is set only while the pick is made and is restored before the checks, so
    // the default locale seen by other tests is unchanged.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    CalendarPick pick(u"Monthly"_qs);
    pick.pick(QDate(2009, 2, 20));
    QLocale::setDefault(before);
    EXPECT_EQ(pick.weekSpan(), u"15-Feb - 21-Feb"_qs);
    EXPECT_EQ(pick.monthSpan(), u"6-Feb - 5-Mar"_qs);
    EXPECT_EQ(spanText(QDate(2008, 12, 6), QDate(2009, 1, 5)), u"6-Dec - 5-Jan"_qs);
}

// Which number the frequency takes, whether it is one of the frequency's periods, and the
// period OK writes.
TEST(CalendarPick, ThePeriodADateGivesEachFrequency) {
    // Fortnightly and Lunar pay use week numbers, and Monthly uses month numbers. The frequency
    // must match exactly: "weekly" and empty text give no number.
    struct Case {
        const char* frequency;
        const char* date;
        PeriodNumber number;
        const char* period;  // empty when the number does not fit
    } cases[] = {
        {"Weekly", "30/06/2008", PeriodNumber::Week, "13"},
        {"Weekly", "05/04/2009", PeriodNumber::Week, "53"},
        {"Fortnightly", "20/04/2008", PeriodNumber::Week, ""},  // week 3
        {"Fortnightly", "27/04/2008", PeriodNumber::Week, "4"},
        {"Fortnightly", "04/04/2009", PeriodNumber::Week, "52"},
        {"Fortnightly", "05/04/2009", PeriodNumber::Week, ""},  // week 53
        {"Lunar", "27/04/2008", PeriodNumber::Week, "4"},
        {"Lunar", "13/04/2008", PeriodNumber::Week, ""},  // week 2
        {"Lunar", "04/04/2009", PeriodNumber::Week, "52"},
        {"Lunar", "05/04/2009", PeriodNumber::Week, ""},
        {"Monthly", "06/04/2008", PeriodNumber::Month, "1"},
        {"Monthly", "05/04/2009", PeriodNumber::Month, "12"},
        {"Monthly", "05/05/2008", PeriodNumber::Month, "1"},
        {"", "30/06/2008", PeriodNumber::None, ""},
        {"weekly", "30/06/2008", PeriodNumber::None, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.frequency) + " " + row.date);
        CalendarPick pick(qs(row.frequency));
        pick.pick(day(row.date));
        EXPECT_EQ(pick.periodNumber(), row.number);
        // fits() is expected to be true exactly when the row's period text is not empty.
        EXPECT_EQ(pick.fits(), *row.period != '\0');
        EXPECT_EQ(pick.period(), qs(row.period));
    }
}

// Walks all 53 weeks from 6 April 2008. Fortnightly pay fits only even weeks, so week 53 does not
// fit; four-weekly pay fits weeks 4, 8 and so on up to 52.
TEST(CalendarPick, FortnightlyAndFourWeeklyPayFitOnlyTheLastWeekOfTheirPeriods) {
    CalendarPick fortnightly(u"Fortnightly"_qs);
    CalendarPick fourWeekly(u"Lunar"_qs);
    for (int week = 1; week <= 53; ++week) {
        SCOPED_TRACE(week);
        // The 7LL keeps the day count in a long long before addDays is called.
        const QDate date = QDate(2008, 4, 6).addDays(7LL * (week - 1));
        fortnightly.pick(date);
        fourWeekly.pick(date);
        ASSERT_EQ(fortnightly.week(), week);
        EXPECT_EQ(fortnightly.fits(), week % 2 == 0);
        EXPECT_EQ(fourWeekly.fits(), week % 4 == 0);
    }
}

}  // namespace
}  // namespace levyline::payslip
