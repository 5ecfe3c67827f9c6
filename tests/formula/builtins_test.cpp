// The built-in functions of the formula language (TableM, SplitCode, MTaxPeriod, WTaxPeriod,
// DateDiff), the engines' date helpers, and how a call is replaced inside a formula step.

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula {
namespace {

using namespace std::chrono;
using testing::generationName;
using testing::Harness;
using testing::kBothGenerations;
using testing::show;

// Tests the formula interpreter's built-in functions: TableMonthly band starts under three edge
// sets, SplitCode writing a code's digits or other characters into variables, MTaxPeriod and
// WTaxPeriod tax month and week counts, DateDif, isLeapYear, DateFormat and readDate. Most tests
// build a Harness for a Generation, seed variables with `with`, then either call an interpreter
// method directly or run formula text through `step` or `RequestValues`. They then read stored
// values, the error flag and the collected messages. walkYear builds an independent day-by-day
// count that the period tests compare against every day of several years.
Date dmy(int d, int m, int y) {
    return Date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
}

// Renders a date through the library's own dateText, so trace output shows dates the way the
// interpreter prints them.
std::string showDate(Date date) {
    return toUtf8(dateText(date));
}

// --- TableM -------------------------------------------------------------------------------------

struct TableCase {
    // First argument of TableMonthly; `base` is the second, and `expected` is the exact result the
    // row demands.
    double amount;
    double base;
    double expected;
};

// One harness serves every row, so each row runs against the same edge set and generation.
void expectTable(const TableMEdges& edges, Generation generation,
                 const std::vector<TableCase>& cases) {
    Harness harness(generation, edges);
    for (const auto& row : cases) {
        SCOPED_TRACE("TableM(" + std::to_string(row.amount) + ", " + std::to_string(row.base) +
                     ")");
        // Exact equality holds because every expected value is the base plus a whole number of
        // steps, or 0, and all of these are representable as doubles.
        EXPECT_EQ(harness.interpreter->TableMonthly(row.amount, row.base), row.expected);
    }
}

// With no edges the result is the base plus the largest multiple of 4 not above the amount, or 0
// below the base. For example, 407.99 with base 356 gives floor(51.99 / 4) = 12 steps, so 356 + 48
// = 404. 1500 with base 390 gives floor(1110 / 4) = 277 steps, so 1498.
TEST(TableMonthly, YearsWithoutEdgesCountAPlainFourPoundGrid) {
    expectTable(kTableMEdgesNone, Generation::First,
                {
                    // 2005-06: LEL 356, ET 408 on the grid.
                    {355.99, 356, 0},
                    {356, 356, 356},
                    {359.99, 356, 356},
                    {407.99, 356, 404},
                    {408, 356, 408},
                    {411.99, 356, 408},
                    {412, 356, 412},
                    {407, 408, 0},
                    {408, 408, 408},
                    {411.99, 408, 408},
                    {412, 408, 412},
                    // 2006-07: LEL 364, ET 420 on the grid.
                    {363.99, 364, 0},
                    {419.99, 364, 416},
                    {420, 364, 420},
                    {423.99, 364, 420},
                    {424, 364, 424},
                    {419, 420, 0},
                    {420, 420, 420},
                    {424, 420, 424},
                    // The later years' edge values are ordinary counts here.
                    {436, 377, 433},
                    {452, 390, 450},
                    {453.5, 390, 450},
                    {1500, 390, 1498},
                });
}

// Under these edges the rows show 435 and 437 as extra band starts. Below 435 the grid runs from
// 377 (433 = 377 + 56). 435 and 437 each start a band. From 437 the 4-step grid resumes, so 1500
// gives 437 + 4 × 265 = 1497.
TEST(TableMonthly, EarningsThresholdOf2007IsABandStart) {
    expectTable(kTableMEdges2007, Generation::First,
                {
                    {376.99, 377, 0},
                    {377, 377, 377},
                    {432.99, 377, 429},
                    {433, 377, 433},
                    {434.99, 377, 433},
                    {435, 377, 435},
                    {436.99, 377, 435},
                    {437, 377, 437},
                    {440.99, 377, 437},
                    {441, 377, 441},
                    {1500, 377, 1497},
                    // Counted from the threshold itself.
                    {434.99, 435, 0},
                    {435, 435, 435},
                    {436.99, 435, 435},
                    {437, 435, 437},
                    {440.99, 435, 437},
                    {441, 435, 441},
                });
}

TEST(TableMonthly, EarningsThresholdOf2008IsABandStart) {
    // Here 453 and 454 are extra band starts and the grid resumes from 454, so 1500 gives 454 + 4
    // × 261 = 1498. With base 436 the rows show no pull toward the edges: 457 gives 436 + 20 =
    // 456, not 454.
    expectTable(kTableMEdges2008, Generation::Second,
                {
                    {389, 390, 0},
                    {390, 390, 390},
                    {393.99, 390, 390},
                    {449.99, 390, 446},
                    {450, 390, 450},
                    {452.99, 390, 450},
                    {453, 390, 453},
                    {453.5, 390, 453},
                    {454, 390, 454},
                    {457.99, 390, 454},
                    {458, 390, 458},
                    {1500, 390, 1498},
                    // Counted from the threshold itself.
                    {452, 453, 0},
                    {453, 453, 453},
                    {453.99, 453, 453},
                    {454, 453, 454},
                    {458, 453, 458},
                    // A count that never meets an edge exactly stays on its own grid.
                    {436, 436, 436},
                    {451, 436, 448},
                    {453, 436, 452},
                    {457, 436, 456},
                });
}

TEST(TableMonthly, FractionalBaseCarriesItsFractionIntoEveryBandStart) {
    // A half-pound base shifts the results by that half: 400 with base 390.5 gives 390.5 + 8 =
    // 398.5, and 454.5 is returned as a band start while 453.49 still falls to 450.5.
    expectTable(kTableMEdges2008, Generation::Second,
                {
                    {400, 390.5, 398.5},
                    {390.49, 390.5, 0},
                    {390.5, 390.5, 390.5},
                    {450.5, 390.5, 450.5},
                    {453.49, 390.5, 450.5},
                    {454.5, 390.5, 454.5},
                });
    // With base 376.5, 433 and 436 both give 376.5 + 56 = 432.5, and 437 gives 436.5. That is the
    // next 4-step value, not a shifted edge.
    expectTable(kTableMEdges2007, Generation::First,
                {
                    {433, 376.5, 432.5},
                    {436, 376.5, 432.5},
                    {437, 376.5, 436.5},
                });
    // A negative base still steps upward in fours: amount 0 with base -10 gives floor(10 / 4) = 2
    // steps, so -2. An amount below a positive base gives 0.
    expectTable(kTableMEdgesNone, Generation::First,
                {
                    {0.25, 0.25, 0.25},
                    {4.24, 0.25, 0.25},
                    {4.25, 0.25, 4.25},
                    {0, -10, -2},
                    {-5, 390, 0},
                });
}

TEST(TableMonthly, HugeAmountsStayOnTheGrid) {
    // 390 and 454 lie 2 above a multiple of 4, so the last band start below 10^15 is 10^15 - 2.
    for (const TableMEdges* edges : {&kTableMEdgesNone, &kTableMEdges2007, &kTableMEdges2008}) {
        Harness harness(Generation::Second, *edges);
        // Each edge set must give the same answer at this size, so the edges affect only the low
        // bands checked above.
        EXPECT_EQ(harness.interpreter->TableMonthly(1e15, 390), 999999999999998.0);
        // 356 is a multiple of 4, so 10^15 itself lies on its grid and comes back unchanged.
        EXPECT_EQ(harness.interpreter->TableMonthly(1e15, 356), 1e15);
        // Near 1e300 neighbouring doubles lie far more than 4 apart, so only a bound is checked:
        // at or below the amount and within a relative 1e-12 of it.
        const double huge = 1e300;
        const double result = harness.interpreter->TableMonthly(huge, 390);
        EXPECT_LE(result, huge);
        EXPECT_GE(result, huge * (1 - 1e-12));
        // The largest finite double must not overflow to infinity while the base is taken off and
        // added back.
        const double largest = std::numeric_limits<double>::max();
        const double top = harness.interpreter->TableMonthly(largest, 453);
        EXPECT_LE(top, largest);
        EXPECT_GE(top, largest * (1 - 1e-12));
    }
}

// Any infinite or NaN amount, and a NaN or infinite base, gives 0 rather than a non-finite result,
// under every edge set.
TEST(TableMonthly, NonFiniteAmountOrBaseGivesZero) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const TableMEdges* edges : {&kTableMEdgesNone, &kTableMEdges2007, &kTableMEdges2008}) {
        Harness harness(Generation::Second, *edges);
        EXPECT_EQ(harness.interpreter->TableMonthly(inf, 390), 0);
        EXPECT_EQ(harness.interpreter->TableMonthly(-inf, 390), 0);
        EXPECT_EQ(harness.interpreter->TableMonthly(nan, 390), 0);
        EXPECT_EQ(harness.interpreter->TableMonthly(500, nan), 0);
        EXPECT_EQ(harness.interpreter->TableMonthly(500, inf), 0);
    }
}

// --- SplitCode ----------------------------------------------------------------------------------

TEST(SplitCode, StoresTheDigitsOrTheOtherCharactersInTheirOwnVariable) {
    // `digits` is every digit of the code in order and `others` is every remaining character in
    // order; for example, "12.5L" splits into "125" and ".L", and "1 2-3" into "123" and " -".
    struct Case {
        const char32_t* code;
        const char32_t* digits;
        const char32_t* others;
    };
    const Case cases[] = {
        {U"543L", U"543", U"L"},   {U"K453", U"453", U"K"},   {U"BR", U"", U"BR"},
        {U"D0", U"0", U"D"},       {U"NT", U"", U"NT"},       {U"0T", U"0", U"T"},
        {U"1L2", U"12", U"L"},     {U"12.5L", U"125", U".L"}, {U"", U"", U""},
        {U"1 2-3", U"123", U" -"}, {U"647L", U"647", U"L"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " code " + show(row.code));
            Harness harness(generation);
            // Seeding both variables with "old" shows which one each kind writes and that the
            // other is left alone.
            harness.with({{U"tax_code_numeric", U"old"}, {U"tax_code_letter", U"old"}});

            // Kind 1 writes only the digits, to tax_code_numeric, and the call itself yields the
            // text "0".
            EXPECT_EQ(harness.interpreter->SplitCode(row.code, 1), Text(U"0"));
            EXPECT_EQ(harness.value(U"tax_code_numeric"), Text(row.digits));
            EXPECT_EQ(harness.value(U"tax_code_letter"), Text(U"old"));

            // Kind 2 writes the other characters to tax_code_letter, and the digits stored by the
            // first call stay in place.
            EXPECT_EQ(harness.interpreter->SplitCode(row.code, 2), Text(U"0"));
            EXPECT_EQ(harness.value(U"tax_code_letter"), Text(row.others));
            EXPECT_EQ(harness.value(U"tax_code_numeric"), Text(row.digits));
        }
    }
}

// Kind 7 behaves as kind 2: the letters are written and tax_code_numeric keeps "old".
TEST(SplitCode, AnyKindButOneStoresTheOtherCharacters) {
    Harness harness(Generation::Second);
    harness.with({{U"tax_code_numeric", U"old"}, {U"tax_code_letter", U"old"}});
    EXPECT_EQ(harness.interpreter->SplitCode(U"K453", 7), Text(U"0"));
    EXPECT_EQ(harness.value(U"tax_code_letter"), Text(U"K"));
    EXPECT_EQ(harness.value(U"tax_code_numeric"), Text(U"old"));
}

TEST(SplitCode, EngineWithoutTheCodeVariablesStoresNothing) {
    // The NI engines register neither variable.
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        harness.with({{U"tax_code", U"543L"}, {U"placebo", U"9"}});
        // A snapshot of every variable's value proves that neither SplitCode call changes any
        // variable.
        const std::vector<Text> before = harness.interpreter->VariableValues();
        EXPECT_EQ(harness.interpreter->SplitCode(U"543L", 1), Text(U"0"));
        EXPECT_EQ(harness.interpreter->SplitCode(U"543L", 2), Text(U"0"));
        EXPECT_EQ(harness.interpreter->VariableValues(), before);
        // A name the engine does not hold reads back as empty text.
        EXPECT_EQ(harness.value(U"tax_code_numeric"), Text());

        // Through a formula the call still stands for 0.
        harness.step(U"SplitCode({tax_code},n)={placebo}");
        EXPECT_EQ(harness.value(U"placebo"), Text(U"0"));
        // The missing variables raise no message either.
        EXPECT_TRUE(harness.messages.messages.empty());
    }
}

// In formula text the kind is a letter: "l" writes the other characters and "n" writes the digits,
// and the call's value 0 goes to the target.
TEST(SplitCode, FormulaStepsStoreBothPartsAndZeroInTheTarget) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        harness.with({{U"tax_code", U"K453"},
                      {U"tax_code_numeric", U""},
                      {U"tax_code_letter", U""},
                      {U"placebo", U"9"}});
        harness.step(U"SplitCode({tax_code},l)={placebo}");
        EXPECT_EQ(harness.value(U"placebo"), Text(U"0"));
        // Resetting the target to 9 shows that the second step's 0 is freshly stored and not left
        // over from the first.
        harness.interpreter->SetValue(U"placebo", U"9");
        harness.step(U"SplitCode({tax_code},n)={placebo}");
        EXPECT_EQ(harness.value(U"placebo"), Text(U"0"));
        EXPECT_EQ(harness.value(U"tax_code_numeric"), Text(U"453"));
        EXPECT_EQ(harness.value(U"tax_code_letter"), Text(U"K"));
        EXPECT_TRUE(harness.messages.messages.empty());
    }
}

TEST(SplitCode, UnknownKindSplitsNothingAndTakesTheLastReplacementOfThePass) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        harness.with({{U"tax_code", U"543L"},
                      {U"tax_code_numeric", U"old"},
                      {U"tax_code_letter", U"old"},
                      {U"placebo", U"9"}});
        // The TableM call before it was replaced by 1498, so the SplitCode call becomes 1498 too.
        harness.step(U"TableM(1500,390)+SplitCode({tax_code},N)={placebo}");
        // 1498 + 1498 = 2996: the unrecognised uppercase "N" leaves both code variables at "old",
        // and the call text takes the pass's previous replacement.
        EXPECT_EQ(harness.value(U"placebo"), Text(U"2996"));
        EXPECT_EQ(harness.value(U"tax_code_numeric"), Text(U"old"));
        EXPECT_EQ(harness.value(U"tax_code_letter"), Text(U"old"));
        EXPECT_TRUE(harness.messages.messages.empty());
        // Neither a message nor the error flag marks this fallback.
        EXPECT_FALSE(harness.interpreter->ErrorFlag());
    }
    // With no call before it, the empty text takes its place.
    Harness harness(Generation::Second);
    harness.with({{U"tax_code", U"543L"}, {U"tax_code_letter", U"old"}});
    // RequestValues returns the formula text with each call replaced, so the empty replacement
    // leaves only the brackets.
    EXPECT_EQ(harness.interpreter->RequestValues(U"(SplitCode({tax_code},x))"), Text(U"()"));
    EXPECT_EQ(harness.value(U"tax_code_letter"), Text(U"old"));
}

// --- Tax months and tax weeks -------------------------------------------------------------------

struct PeriodCase {
    // Expected tax month and tax week for `date` with the year starting on 6 April.
    Date date;
    int month;
    int week;
};

// Months turn on the 6th and weeks every 7 days from 6 April. 13/04/2008 is 7 days in, so week 2.
// 5/5/2008 is day 30, so week 5 but still month 1. Week 53 holds the days after 52 × 7 = 364, so
// 5/4/2009 is day 365 and week 53.
TEST(TaxPeriods, DatesAroundTheEdgesOfTheTaxYear) {
    const PeriodCase cases[] = {
        {dmy(6, 4, 2008), 1, 1},
        {dmy(12, 4, 2008), 1, 1},
        {dmy(13, 4, 2008), 1, 2},
        {dmy(5, 5, 2008), 1, 5},
        {dmy(6, 5, 2008), 2, 5},
        {dmy(31, 12, 2008), 9, 39},
        {dmy(5, 1, 2009), 9, 40},
        {dmy(6, 1, 2009), 10, 40},
        {dmy(4, 4, 2009), 12, 52},
        {dmy(5, 4, 2009), 12, 53},
        {dmy(6, 4, 2009), 1, 1},
        // 2007-08 holds 29 February 2008, so its week 53 has two days.
        {dmy(29, 2, 2008), 11, 48},
        {dmy(3, 4, 2008), 12, 52},
        {dmy(4, 4, 2008), 12, 53},
        {dmy(5, 4, 2008), 12, 53},
        {dmy(5, 4, 2006), 12, 53},
        {dmy(6, 4, 2005), 1, 1},
    };
    // Both generations must give identical periods when no start is named.
    for (const Generation generation : kBothGenerations) {
        Harness harness(generation);
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + showDate(row.date));
            EXPECT_EQ(harness.interpreter->MTaxPeriod(row.date),
                      std::optional<std::int32_t>(row.month));
            EXPECT_EQ(harness.interpreter->WTaxPeriod(row.date),
                      std::optional<std::int32_t>(row.week));
        }
    }
}

// A payroll clerk's count: walk through the year from its first day, one day at a time, turning
// to the next week every seventh day and to the next month on each later day numbered `firstDay`.
struct ClerkCount {
    Date date;
    int month;
    int week;
};

// One entry per day from `first` up to the day before the same date a year later, so 365 or 366
// entries. The weeks run to 53 and the months to 12.
std::vector<ClerkCount> walkYear(Date first, unsigned firstDay) {
    std::vector<ClerkCount> days;
    int month = 1;
    int week = 1;
    int dayOfWeek = 0;
    // The walk ends one calendar year on; every start used here exists in every year, so the
    // year_month_day is valid.
    const sys_days end{year_month_day{first.year() + years{1}, first.month(), first.day()}};
    for (sys_days d{first}; d < end; d += std::chrono::days{1}) {
        const Date date{d};
        // The first day keeps month 1 and week 1; counting starts on the day after.
        if (d != sys_days{first}) {
            // Every seventh step turns the week, so day 365 (and day 366 in a leap year) lands in
            // week 53.
            if (++dayOfWeek == 7) {
                dayOfWeek = 0;
                ++week;
            }
            // The month turns only on the start's day number. Every start used here (1, 6, 15, 27)
            // exists in every month, so no month is skipped.
            if (date.day() == day{firstDay}) ++month;
        }
        days.push_back({date, month, week});
    }
    return days;
}

// One harness per generation serves all three years; only the second generation is given the named
// start.
TEST(TaxPeriods, EveryDayOfThreeTaxYearsMatchesADayByDayCount) {
    Harness first(Generation::First);
    Harness second(Generation::Second);
    // 2007-08 holds 29 February 2008.
    for (const int startYear : {2006, 2007, 2008}) {
        const auto days = walkYear(dmy(6, 4, startYear), 6);
        // Guards the reference walk itself: if it did not end in month 12, every comparison below
        // would be measured against a wrong count.
        ASSERT_EQ(days.back().month, 12);
        for (const auto& clerk : days) {
            SCOPED_TRACE(showDate(clerk.date));
            const auto month = std::optional<std::int32_t>(clerk.month);
            const auto week = std::optional<std::int32_t>(clerk.week);
            EXPECT_EQ(first.interpreter->MTaxPeriod(clerk.date), month);
            EXPECT_EQ(first.interpreter->WTaxPeriod(clerk.date), week);
            EXPECT_EQ(second.interpreter->MTaxPeriod(clerk.date), month);
            EXPECT_EQ(second.interpreter->WTaxPeriod(clerk.date), week);
            // The start named in full is the same 6 April.
            EXPECT_EQ(second.interpreter->MTaxPeriod(clerk.date, U"4", U"6"), month);
            EXPECT_EQ(second.interpreter->WTaxPeriod(clerk.date, U"4", U"6"), week);
        }
    }
}

TEST(TaxPeriods, EveryDayFromAnotherNamedStartMatchesADayByDayCount) {
    Harness second(Generation::Second);
    struct Start {
        const char32_t* month;
        const char32_t* day;
        Date first;
    };
    const Start starts[] = {
        {U"1", U"1", dmy(1, 1, 2008)},  // a leap year
        {U"1", U"1", dmy(1, 1, 2007)},
        {U"7", U"15", dmy(15, 7, 2007)},  // a year across 29 February 2008
        {U"10", U"27", dmy(27, 10, 2008)},
    };
    for (const auto& start : starts) {
        // The walk turns months on the start's own day, for example the 27th for a 27 October
        // start.
        const auto days = walkYear(start.first, static_cast<unsigned>(start.first.day()));
        for (const auto& clerk : days) {
            SCOPED_TRACE("start " + show(start.day) + "/" + show(start.month) + ", " +
                         showDate(clerk.date));
            EXPECT_EQ(second.interpreter->MTaxPeriod(clerk.date, start.month, start.day),
                      std::optional<std::int32_t>(clerk.month));
            EXPECT_EQ(second.interpreter->WTaxPeriod(clerk.date, start.month, start.day),
                      std::optional<std::int32_t>(clerk.week));
        }
    }
}

TEST(TaxPeriods, NamedStartOf29FebruaryFallsBackTo28FebruaryInTheYearBefore) {
    // The week follows from 321 days between 28/02/2007 and 15/01/2008: 45 full weeks, so week 46.
    Harness second(Generation::Second);
    // 29/02/2008 lies after the date, so the year began on 28/02/2007; the months turn on the
    // 29th of the months that have a 30th.
    EXPECT_EQ(second.interpreter->WTaxPeriod(dmy(15, 1, 2008), U"2", U"29"),
              std::optional<std::int32_t>(46));
    EXPECT_EQ(second.interpreter->MTaxPeriod(dmy(15, 1, 2008), U"2", U"29"),
              std::optional<std::int32_t>(10));
}

TEST(TaxPeriods, NamedStartThatFormsNoDateGivesNoPeriod) {
    Harness second(Generation::Second);
    struct Case {
        const char32_t* month;
        const char32_t* day;
    };
    // The cases cover a day the month never has, month 13, a non-number, an empty day, and a 29
    // February the year lacks. Each gives no period rather than a guessed one.
    for (const auto& row : {Case{U"2", U"30"}, Case{U"13", U"1"}, Case{U"x", U"6"}, Case{U"4", U""},
                            Case{U"2", U"29"}}) {
        SCOPED_TRACE(show(row.day) + "/" + show(row.month));
        // 2009 has no 29 February.
        EXPECT_EQ(second.interpreter->MTaxPeriod(dmy(15, 7, 2009), row.month, row.day),
                  std::nullopt);
        EXPECT_EQ(second.interpreter->WTaxPeriod(dmy(15, 7, 2009), row.month, row.day),
                  std::nullopt);
    }
}

// --- Day counts and the date helpers ------------------------------------------------------------

TEST(DateDif, CountsWholeDaysInEitherOrder) {
    struct Case {
        Date a;
        Date b;
        const char32_t* expected;
    };
    // The order of the two dates does not change the count. 1900 is not a leap year, so 1900 to
    // 2000 is 100 × 365 + 24 = 36524 days. 2005 to 2009 spans one 29 February, giving 4 × 365 + 1
    // = 1461.
    const Case cases[] = {
        {dmy(6, 4, 2008), dmy(5, 4, 2009), U"364"},   {dmy(5, 4, 2009), dmy(6, 4, 2008), U"364"},
        {dmy(28, 2, 2008), dmy(1, 3, 2008), U"2"},    {dmy(28, 2, 2007), dmy(1, 3, 2007), U"1"},
        {dmy(6, 4, 2008), dmy(6, 4, 2008), U"0"},     {dmy(31, 12, 2008), dmy(1, 1, 2009), U"1"},
        {dmy(1, 1, 1900), dmy(1, 1, 2000), U"36524"}, {dmy(6, 4, 2005), dmy(6, 4, 2009), U"1461"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(showDate(row.a) + " to " + showDate(row.b));
        // DateDif is static, needs no harness, and returns the count as text.
        EXPECT_EQ(Interpreter::DateDif(row.a, row.b), Text(row.expected));
    }
}

TEST(IsLeapYear, TrueWhenThe29thOfFebruaryExists) {
    struct Case {
        const char32_t* year;
        bool leap;
    };
    // The cases follow the Gregorian rule: centuries are leap only when divisible by 400. Empty
    // text, a non-number and the two-digit "08" all give false.
    const Case cases[] = {
        {U"2008", true}, {U"2007", false}, {U"2000", true}, {U"1900", false}, {U"2100", false},
        {U"2400", true}, {U"", false},     {U"abc", false}, {U"08", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(show(row.year));
        EXPECT_EQ(isLeapYear(row.year), row.leap);
    }
}

TEST(DateFormat, NamesTheFieldOrderOfTheShortDate) {
    struct Case {
        const char* rendering;
        const char* expected;
    };
    // Each rendering is of 3 February 2001, so the position of 3 against 2 names the field order.
    // Zero padding, the separator and a two-digit year make no difference to the result.
    const Case cases[] = {
        {"03/02/2001", "dd MM yyyy"}, {"3/2/2001", "dd MM yyyy"}, {"03.02.2001", "dd MM yyyy"},
        {"02/03/2001", "MM dd yyyy"}, {"2/3/01", "MM dd yyyy"},   {"2001-02-03", "yyyy MM dd"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.rendering);
        EXPECT_EQ(DateFormat(row.rendering), row.expected);
    }
}

TEST(ReadDate, ReadsDayMonthYearAndTheLongForm) {
    struct Case {
        const char32_t* text;
        Date expected;
    };
    // Accepted forms are day/month/four-digit year with optional leading zeros, padded by spaces
    // at either end, and day, full month name and year.
    const Case cases[] = {
        {U"06/04/2008", dmy(6, 4, 2008)},    {U"6/4/2008", dmy(6, 4, 2008)},
        {U" 6/04/2008 ", dmy(6, 4, 2008)},   {U"18/05/2008", dmy(18, 5, 2008)},
        {U"29/02/2008", dmy(29, 2, 2008)},   {U"31/12/2099", dmy(31, 12, 2099)},
        {U"06 April 2008", dmy(6, 4, 2008)}, {U"6 April 2007", dmy(6, 4, 2007)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(show(row.text));
        EXPECT_EQ(readDate(row.text), std::optional<Date>(row.expected));
    }
}

TEST(ReadDate, AnythingElseIsNoDate) {
    // Rejected are impossible dates (29/02/2007, 31 April, day or month 0, month 13), a two-digit
    // year, a three-digit day, a five-digit year, other separators or field orders, a time suffix,
    // an abbreviated month, missing parts, trailing characters and an inner space.
    for (const TextView text :
         {U"", U"N/A", U"29/02/2007", U"31/04/2008", U"00/04/2008", U"06/13/2008", U"06/00/2008",
          U"06/04/08", U"006/04/2008", U"06/04/20080", U"2008-04-06", U"06-04-2008", U"06//2008",
          U"06/04/2008 10:00", U"06 Apr 2008", U"06 April", U"April 2008", U"6/4/2008x",
          U"06/04/ 2008"}) {
        SCOPED_TRACE(show(text));
        EXPECT_EQ(readDate(text), std::nullopt);
    }
}

// --- Built-in calls inside whole formula steps --------------------------------------------------

TEST(BuiltinCallsInFormulaSteps, TheCallIsReplacedByItsResultAndStored) {
    struct Case {
        const char* name;
        const char32_t* date;
        const char32_t* formula;
        const char32_t* expected;
    };
    // The "band start" row reuses payslip_date to carry the amount 1500, which TableM turns into
    // 1498 as in the grids above.
    const Case cases[] = {
        {"tax month", U"06/05/2008", U"MTaxPeriod({payslip_date}) = {period_number}", U"2"},
        {"tax week", U"05/04/2009", U"WTaxPeriod({payslip_date}) = {period_number}", U"53"},
        {"tax month, one-digit day and month", U"6/4/2008",
         U"MTaxPeriod({payslip_date}) = {period_number}", U"1"},
        {"tax week in a year with 29 February", U"04/04/2008",
         U"WTaxPeriod({payslip_date}) = {period_number}", U"53"},
        {"day count", U"06/04/2008", U"DateDiff({payslip_date},05/04/2009) = {period_number}",
         U"364"},
        {"band start", U"1500", U"(TableM({payslip_date}, 390))={period_number}", U"1498"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + row.name);
            Harness harness(generation);
            // Seeding the target with 7 shows that the stored value comes from the step.
            harness.with({{U"payslip_date", row.date}, {U"period_number", U"7"}});
            harness.step(row.formula);
            EXPECT_EQ(harness.value(U"period_number"), Text(row.expected));
            EXPECT_TRUE(harness.messages.messages.empty());
            EXPECT_FALSE(harness.interpreter->ErrorFlag());
        }
    }
}

TEST(BuiltinCallsInFormulaSteps, IdenticalCallsAreReplacedByOneResult) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        harness.with({{U"x", U"0"}});
        // Identical call text is replaced by one result everywhere it occurs, leaving plain
        // arithmetic in the text.
        EXPECT_EQ(
            harness.interpreter->RequestValues(U"MTaxPeriod(06/04/2008)+MTaxPeriod(06/04/2008)"),
            Text(U"1+1"));
        EXPECT_EQ(harness.interpreter->RequestValues(
                      U"WTaxPeriod(13/04/2008)×WTaxPeriod(13/04/2008)+WTaxPeriod(06/04/2008)"),
                  Text(U"2×2+1"));
        // The same text run as a step evaluates 1 + 1 and stores 2.
        harness.step(U"MTaxPeriod(06/04/2008)+MTaxPeriod(06/04/2008) = {x}");
        EXPECT_EQ(harness.value(U"x"), Text(U"2"));
    }
}

TEST(BuiltinCallsInFormulaSteps, StartNamedInTheCallOnlyIn2008Interpreter) {
    Harness second(Generation::Second);
    second.with({{U"x", U"0"}});
    // The start 6 April gives month 4 from 6 July, and 100 days, so 14 full weeks and week 15.
    EXPECT_EQ(second.interpreter->RequestValues(U"MTaxPeriod(15/07/2008,4,6)"), Text(U"4"));
    EXPECT_EQ(second.interpreter->RequestValues(U"WTaxPeriod(15/07/2008,4,6)"), Text(U"15"));
    // From 1 January 2008, 15 July is in month 7 and 196 days in, so 28 full weeks and week 29.
    EXPECT_EQ(second.interpreter->RequestValues(U"MTaxPeriod(15/07/2008,1,1)"), Text(U"7"));
    EXPECT_EQ(second.interpreter->RequestValues(U"WTaxPeriod(15/07/2008,1,1)"), Text(U"29"));
    EXPECT_TRUE(second.messages.messages.empty());
}

TEST(BuiltinCallsInFormulaSteps, CallThatCannotBeWorkedOutStoresNotApplicableWithOneMessage) {
    struct Case {
        const char* name;
        Generation generation;
        const char32_t* date;
        const char32_t* formula;
    };
    // "+1" keeps the rest of the expression sound, so the only message is the call's own.
    const Case cases[] = {
        {"month of no date", Generation::First, U"N/A",
         U"MTaxPeriod({payslip_date})+1 = {period_number}"},
        {"month of no date", Generation::Second, U"N/A",
         U"MTaxPeriod({payslip_date})+1 = {period_number}"},
        {"week of an empty date", Generation::First, U"",
         U"WTaxPeriod({payslip_date})+1 = {period_number}"},
        {"week of an empty date", Generation::Second, U"",
         U"WTaxPeriod({payslip_date})+1 = {period_number}"},
        {"week of 30 February", Generation::Second, U"30/02/2008",
         U"WTaxPeriod({payslip_date})+1 = {period_number}"},
        {"two identical failing calls", Generation::First, U"31/04/2008",
         U"MTaxPeriod({payslip_date})+MTaxPeriod({payslip_date})+1 = {period_number}"},
        {"two identical failing calls", Generation::Second, U"31/04/2008",
         U"MTaxPeriod({payslip_date})+MTaxPeriod({payslip_date})+1 = {period_number}"},
        {"named start in the 2005-08 interpreter", Generation::First, U"15/07/2008",
         U"MTaxPeriod({payslip_date},4,6)+1 = {period_number}"},
        {"a comma in the 2005-08 interpreter", Generation::First, U"15/07/2008",
         U"WTaxPeriod({payslip_date},)+1 = {period_number}"},
        {"two pieces in the 2008-09 interpreter", Generation::Second, U"15/07/2008",
         U"MTaxPeriod({payslip_date},4)+1 = {period_number}"},
        {"named start that forms no date", Generation::Second, U"15/07/2008",
         U"WTaxPeriod({payslip_date},2,30)+1 = {period_number}"},
        {"day count with one date", Generation::First, U"06/04/2008",
         U"DateDiff({payslip_date})+1 = {period_number}"},
        {"day count with one date", Generation::Second, U"06/04/2008",
         U"DateDiff({payslip_date})+1 = {period_number}"},
        {"day count with no date", Generation::Second, U"N/A",
         U"DateDiff({payslip_date},06/04/2008)+1 = {period_number}"},
        {"band start of no number", Generation::First, U"N/A",
         U"TableM({payslip_date}, 390)+1 = {period_number}"},
        {"band start of no number", Generation::Second, U"N/A",
         U"TableM({payslip_date}, 390)+1 = {period_number}"},
        {"band start with one piece", Generation::Second, U"1500",
         U"TableM({payslip_date})+1 = {period_number}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(generationName(row.generation) + " " + row.name);
        Harness harness(row.generation);
        harness.with({{U"payslip_date", row.date}, {U"period_number", U"7"}});
        // Clearing the flag first proves that this step, and not the harness setup, raised it.
        harness.interpreter->SetErrorFlag(false);
        harness.step(row.formula);
        EXPECT_EQ(harness.value(U"period_number"), Text(U"N/A"));
        EXPECT_TRUE(harness.interpreter->ErrorFlag());
        // Exactly one ArithmeticFailure, and the target is overwritten with "N/A" instead of
        // keeping 7.
        EXPECT_EQ(harness.messages.messages,
                  std::vector<FormulaMessage>{FormulaMessage::ArithmeticFailure});
    }
}

TEST(BuiltinCallsInFormulaSteps, EachFailingCallShowsOneMessage) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        harness.with({{U"payslip_date", U"N/A"}});
        harness.interpreter->SetErrorFlag(false);
        harness.interpreter->RequestValues(U"(MTaxPeriod({payslip_date}))");
        // Messages accumulate across calls on the same harness, so the later count includes this
        // first one.
        EXPECT_EQ(harness.messageCount(FormulaMessage::ArithmeticFailure), 1u);
        EXPECT_TRUE(harness.interpreter->ErrorFlag());
        harness.interpreter->RequestValues(U"[WTaxPeriod(N/A)+TableM(x,390)+WTaxPeriod(N/A)]");
        // The two identical WTaxPeriod(N/A) calls share one message and TableM(x,390) adds
        // another, so 1 + 2 = 3.
        EXPECT_EQ(harness.messageCount(FormulaMessage::ArithmeticFailure), 3u);
    }
}

// The same result as the "+1" cases when the failing call is the whole expression.
TEST(BuiltinCallsInFormulaSteps, ScriptFormulaWithAFailingDateStoresNotApplicableWithOneMessage) {
    for (const Generation generation : kBothGenerations) {
        for (const TextView formula : {U"MTaxPeriod({payslip_date}) = {period_number}",
                                       U"WTaxPeriod({payslip_date}) = {period_number}"}) {
            SCOPED_TRACE(generationName(generation) + " " + show(formula));
            Harness harness(generation);
            harness.with({{U"payslip_date", U"N/A"}, {U"period_number", U"7"}});
            harness.interpreter->SetErrorFlag(false);
            harness.step(formula);
            EXPECT_EQ(harness.value(U"period_number"), Text(U"N/A"));
            EXPECT_TRUE(harness.interpreter->ErrorFlag());
            EXPECT_EQ(harness.messages.messages,
                      std::vector<FormulaMessage>{FormulaMessage::ArithmeticFailure});
        }
    }
}

TEST(BuiltinCallsInFormulaSteps, NameWithoutItsBracketsStaysInTheText) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        for (const TextView text :
             {U"MTaxPeriod 06/04/2008", U"WTaxPeriod(06/04/2008", U"TableM", U"SplitCode(543L,n"}) {
            SCOPED_TRACE(show(text));
            EXPECT_EQ(harness.interpreter->RequestValues(text), Text(text));
        }
        EXPECT_TRUE(harness.messages.messages.empty());
    }
}

}  // namespace
}  // namespace levyline::formula
