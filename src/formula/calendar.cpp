/*
 * Reads and writes dates in two text forms, finds the start of a tax year, counts tax weeks and
 * months from that start, and finds band starts of the monthly NI table. Both tax-year functions
 * build a candidate start in the date's calendar year and, when it falls after the date, move it
 * back one year through yearEarlier. taxWeek and taxMonth then count from such a start. isLeapYear
 * relies on readDate. No function keeps state between calls.
 */
#include "formula/calendar.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "formula/number.h"

namespace levyline::formula {

namespace {

using namespace std::chrono;

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Reads 1 to `maxDigits` digits at `i`.
std::optional<int> readDigits(TextView text, std::size_t& i, std::size_t minDigits,
                              std::size_t maxDigits) {
    int value = 0;
    std::size_t count = 0;
    while (i < text.size() && isDigit(text[i]) && count < maxDigits) {
        value = value * 10 + static_cast<int>(text[i] - U'0');
        ++i;
        ++count;
    }
    // `i` has already moved past any digits read, even when too few were found and nullopt is
    // returned.
    if (count < minDigits) return std::nullopt;
    return value;
}

constexpr std::array<std::u32string_view, 12> kMonthNames = {
    U"January", U"February", U"March",     U"April",   U"May",      U"June",
    U"July",    U"August",   U"September", U"October", U"November", U"December"};

std::optional<Date> makeDate(int y, int m, int d) {
    // Checking the range before the unsigned casts keeps a negative month or day from wrapping
    // into a large value. ok() then rejects days such as 31 April or 29 February in a common year.
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const Date date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

// The same day and month one year earlier; 29 February becomes 28 February.
Date yearEarlier(Date date) {
    const year_month_day earlier{date.year() - years{1}, date.month(), date.day()};
    if (earlier.ok()) return earlier;
    return year_month_day_last{earlier.year(), month_day_last{earlier.month()}};
}

std::optional<int> readWholeNumber(TextView text) {
    const TextView trimmed = trimBlanks(text);
    std::size_t i = 0;
    const auto value = readDigits(trimmed, i, 1, 4);
    if (!value || i != trimmed.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Date> readDate(TextView text) {
    const TextView trimmed = trimBlanks(text);
    std::size_t i = 0;
    const auto d = readDigits(trimmed, i, 1, 2);
    // A day with nothing after it is no date; the next character picks the form: "/" for numbers,
    // a blank for a month name.
    if (!d || i == trimmed.size()) return std::nullopt;
    if (trimmed[i] == U'/') {
        ++i;
        const auto m = readDigits(trimmed, i, 1, 2);
        if (!m || i == trimmed.size() || trimmed[i] != U'/') return std::nullopt;
        ++i;
        const auto y = readDigits(trimmed, i, 4, 4);
        if (!y || i != trimmed.size()) return std::nullopt;
        return makeDate(*y, *m, *d);
    }
    if (trimmed[i] != kBlank) return std::nullopt;
    ++i;
    // The month name runs up to the next blank, so "06 April2008" has no name end and is rejected.
    const std::size_t nameEnd = trimmed.find(kBlank, i);
    if (nameEnd == npos) return std::nullopt;
    const TextView name = trimmed.substr(i, nameEnd - i);
    int m = 0;
    for (std::size_t k = 0; k < kMonthNames.size(); ++k)
        if (equalsNoCase(name, kMonthNames[k])) m = static_cast<int>(k) + 1;
    i = nameEnd + 1;
    const auto y = readDigits(trimmed, i, 4, 4);
    if (m == 0 || !y || i != trimmed.size()) return std::nullopt;
    return makeDate(*y, m, *d);
}

Text dateText(Date date) {
    // "dd/mm/yyyy" is ten characters plus the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return fromAscii(buffer);
}

std::optional<Date> taxYearStart(Date date, TextView firstTaxMonth, TextView firstTaxDay) {
    const int y = static_cast<int>(date.year());
    std::optional<Date> start;
    if (firstTaxMonth.empty()) {
        start = makeDate(y, 4, 6);
    } else {
        const auto m = readWholeNumber(firstTaxMonth);
        const auto d = readWholeNumber(firstTaxDay);
        if (!m || !d) return std::nullopt;
        start = makeDate(y, *m, *d);
    }
    if (!start) return std::nullopt;
    // For 1 March 2009 the candidate is 6 April 2009, which is after the date, so the start
    // becomes 6 April 2008. On 6 April 2009 itself the candidate stands.
    if (sys_days{*start} > sys_days{date}) start = yearEarlier(*start);
    return start;
}

Date taxYearStartFromTwoDigitYear(Date date) {
    // For 15 January 2008 this gives 6 April 2008, which is after the date, so 6 April 2007 is
    // returned.
    const int twoDigits = static_cast<int>(date.year()) % 100;
    Date start{year{2000 + twoDigits}, April, day{6}};
    if (sys_days{start} > sys_days{date}) start = yearEarlier(start);
    return start;
}

std::int32_t taxWeek(Date start, Date date) {
    const auto days = (sys_days{date} - sys_days{start}).count();
    if (days < 0) return 0;
    // 0 to 6 days after the start give week 1 and 7 days give week 2: from 6 April, 12 April is
    // week 1 and 13 April is week 2.
    return static_cast<std::int32_t>(days / 7 + 1);
}

std::int32_t taxMonth(Date start, Date date, int firstDay) {
    if (sys_days{start} > sys_days{date}) return 0;
    const year_month first = start.year() / start.month();
    const year_month last = date.year() / date.month();
    const auto months = (last - first).count() + 1;
    // Any day up to 27 has a following day in every month, February included. Counting calendar
    // months is then enough, less one when the start is past the day and less one when the date is
    // before it. For start 6 April, date 5 May and day 6: 2 months minus 1 gives 1.
    if (firstDay >= 1 && firstDay <= 27) {
        // Every month has the day and the day after it.
        const int startDay = static_cast<int>(static_cast<unsigned>(start.day()));
        const int endDay = static_cast<int>(static_cast<unsigned>(date.day()));
        return static_cast<std::int32_t>(months - (startDay > firstDay ? 1 : 0) -
                                         (endDay < firstDay ? 1 : 0));
    }
    std::int32_t count = 0;
    for (year_month ym = first; ym <= last; ym += std::chrono::months{1}) {
        const unsigned lastDay = static_cast<unsigned>((ym / std::chrono::last).day());
        std::optional<Date> counted;
        if (firstDay == 0) {
            counted = ym / std::chrono::last;
        } else if (firstDay > 0 && static_cast<unsigned>(firstDay) < lastDay) {
            counted = ym / day{static_cast<unsigned>(firstDay)};
        }
        if (counted && sys_days{*counted} >= sys_days{start} &&
            sys_days{*counted} <= sys_days{date})
            ++count;
    }
    return count;
}

std::int64_t daysBetween(Date a, Date b) {
    const auto days = (sys_days{b} - sys_days{a}).count();
    return days < 0 ? -days : days;
}

bool isLeapYear(TextView yearText) {
    Text text = U"29/2/";
    text += yearText;
    // readDate needs exactly four year digits, so any other year text gives false.
    return readDate(text).has_value();
}

std::string DateFormat(std::string_view shortDate) {
    std::string order;
    for (std::size_t i = 0; i < shortDate.size(); ++i) {
        const bool digit = shortDate[i] >= '0' && shortDate[i] <= '9';
        const bool endsField = digit && (i + 1 == shortDate.size() || shortDate[i + 1] < '0' ||
                                         shortDate[i + 1] > '9');
        if (!endsField) continue;
        // Only the last digit of each digit run matters. "03/02/2001" gives runs ending in 3, 2
        // and 1, which is "dd MM yyyy". Runs ending in other digits add nothing.
        if (shortDate[i] == '1') order += " yyyy";
        if (shortDate[i] == '2') order += " MM";
        if (shortDate[i] == '3') order += " dd";
    }
    const std::size_t first = order.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : order.substr(first);
}

double tableMonthly(double value, double base, const TableMEdges& edges) {
    if (!std::isfinite(value) || !std::isfinite(base)) return 0;
    double result = 0;
    double count = base;
    // Each edge can be met once on the way up; the bound only stops edge data that would cycle.
    for (int segment = 0; segment < 8; ++segment) {
        // On the first pass this gives 0 for a value below the base. Later it gives the last edge
        // reached, which starts the band holding the value.
        if (count > value) return result;
        std::optional<double> stepsToEdge;
        for (const auto& edge : {edges.first, edges.second}) {
            if (!edge || edge->at < count) continue;
            const double steps = (edge->at - count) / 4;
            // An edge counts only when it lies exactly on the 4-pound grid from the current count.
            if (steps == std::floor(steps) && count + 4 * steps == edge->at &&
                (!stepsToEdge || steps < *stepsToEdge))
                stepsToEdge = steps;
        }
        double steps = std::floor((value - count) / 4);
        while (steps > 0 && count + 4 * steps > value) steps -= 1;
        // When no edge can be reached at or below the value's band, the band start is found
        // directly. With base 442, value 452 and the 2008 edges, edge 450 is two steps away, so
        // the count moves on.
        if (!stepsToEdge || *stepsToEdge > steps) return count + 4 * steps;
        count += 4 * *stepsToEdge;
        result = count;
        // First is tested before second, so a jump can land on the second edge and jump again. In
        // the example, 450 becomes 449 and then 453 after the 4 is added. That is above 452, so
        // 450 is returned.
        if (edges.first && count == edges.first->at) count = edges.first->becomes;
        if (edges.second && count == edges.second->at) count = edges.second->becomes;
        count += 4;
    }
    return result;
}

}  // namespace levyline::formula
