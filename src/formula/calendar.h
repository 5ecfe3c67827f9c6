#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formula/text.h"

namespace levyline::formula {

using Date = std::chrono::year_month_day;

// A date text: day/month/year with a four-digit year ("06/04/2008"; a one-digit day or month
// reads the same), or day, English month name and year ("06 April 2008"). Blanks around it are
// allowed; anything else, or a day the month does not have, is no date.
std::optional<Date> readDate(TextView text);
Text dateText(Date date);  // dd/mm/yyyy

// A tax year starts on 6 April. The 2008-09 engines find the start in the date's own calendar
// year, or on another day and month when the caller names them (month, day as texts; an empty
// month means 6 April); nullopt when that day and month form no date.
std::optional<Date> taxYearStart(Date date, TextView firstTaxMonth, TextView firstTaxDay);
// The 2005-06 to 2007-08 engines take 6 April of the year 2000 plus the date's last two year
// digits: the date's own year for every date from 2000 to 2099.
Date taxYearStartFromTwoDigitYear(Date date);

// Tax week: the 7-day weeks from the start whose first day is not after the date (0 when the
// start is after the date).
std::int32_t taxWeek(Date start, Date date);
// Tax month: the days from the start to the date, both included, that fall on `firstDay` of
// their month and are followed by day `firstDay` + 1 of the same month (day 6 for the 6 April
// start: 6 April and 5 May give 1, 6 May gives 2).
std::int32_t taxMonth(Date start, Date date, int firstDay);

// Whole days between two dates, in either order.
std::int64_t daysBetween(Date a, Date b);

// Whether a year given as text is a leap year. Every engine offers it to its callers; the
// calculation itself works from dates and does not call it.
bool isLeapYear(TextView year);

// The field order of the platform's short-date form, given the form's rendering of 3 February
// 2001: "dd MM yyyy" for day/month/year, "MM dd yyyy" for month/day/year. Every engine offers it
// to its callers; the calculation reads dates in one fixed form and does not call it.
std::string DateFormat(std::string_view shortDateOf3February2001);

// One band edge of the monthly NI table: a count that reaches `at` goes on from `becomes`.
struct TableMEdge {
    double at = 0;
    double becomes = 0;
};

// The edges that make a tax year's monthly earnings threshold a band start although it is not on
// the 4-pound grid counted from the monthly lower earnings limit.
struct TableMEdges {
    std::optional<TableMEdge> first;
    std::optional<TableMEdge> second;
};

inline const TableMEdges kTableMEdgesNone{};
inline const TableMEdges kTableMEdges2007{TableMEdge{433, 431}, TableMEdge{435, 433}};
inline const TableMEdges kTableMEdges2008{TableMEdge{450, 449}, TableMEdge{453, 450}};

// The start of the band of the monthly NI table that holds `value`, the bands 4 pounds wide and
// counted from `base`, with the year's edges; 0 when the value is below the base or not finite.
// Worked out directly, so the time does not grow with the amount.
double tableMonthly(double value, double base, const TableMEdges& edges);

}  // namespace levyline::formula
