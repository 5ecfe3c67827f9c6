#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engines/ni/ni_tables.h"
#include "formula/number.h"

namespace levyline::engines {
namespace {

using formula::Text;
using formula::TextView;
using formula::toUtf8;

constexpr TextView kRateCodes[] = {U"EE_A", U"EE_B", U"EE_C", U"EE_D",
                                   U"ER_A", U"ER_B", U"ER_C", U"ER_D"};
constexpr TextView kLimitCodes[] = {U"LEL", U"ET", U"UEL"};

const NiYearTable& tableOf(int year) {
    for (const NiYearTable* table : niTables())
        if (table->firstCalendarYear == year) return *table;
    ADD_FAILURE() << "no NI table for " << year;
    return kNiTable2008;
}

// A table value as a number; the test fails where there is none.
double number(const NiYearTable& table, TextView code, TextView key) {
    const auto value = formula::readNumber(niParameter(table, code, key));
    EXPECT_TRUE(value.has_value())
        << table.taxYear << " " << toUtf8(code) << "(" << toUtf8(key) << ")";
    return value.value_or(NAN);
}

TEST(NiTables, RatesAndLimitsOfEachYearReadBackAsTheirExactTexts) {
    struct Row {
        int year;
        TextView code;
        TextView key;
        TextView expected;
    };
    const Row rows[] = {
        {2005, U"EE_C", U"A", U"11"},   {2006, U"EE_C", U"A", U"11"},
        {2007, U"EE_C", U"A", U"11"},   {2008, U"EE_C", U"A", U"11"},
        {2008, U"EE_C", U"B", U"4.85"}, {2005, U"ER_B", U"D", U"3.5"},
        {2006, U"ER_B", U"D", U"3.5"},  {2007, U"ER_B", U"D", U"3.7"},
        {2008, U"ER_B", U"D", U"3.7"},  {2005, U"ER_C", U"S", U"11.8"},
        {2006, U"ER_C", U"F", U"11.8"}, {2007, U"ER_C", U"S", U"11.4"},
        {2008, U"ER_C", U"F", U"11.4"}, {2008, U"EE_D", U"C", U"0"},
        {2005, U"LEL", U"M", U"356"},   {2006, U"LEL", U"M", U"364"},
        {2007, U"LEL", U"M", U"377"},   {2008, U"LEL", U"M", U"390"},
        {2008, U"UEL", U"Y", U"40040"}, {2005, U"LEL", U"Y", U"4264"},
        {2005, U"ET", U"Y", U"4895"},   {2005, U"UEL", U"Y", U"32760"},
        {2005, U"LEL", U"W", U"82"},    {2005, U"UEL", U"W", U"630"},
        {2006, U"LEL", U"Y", U"4368"},  {2006, U"ET", U"Y", U"5035"},
        {2006, U"UEL", U"Y", U"33540"}, {2006, U"LEL", U"W", U"84"},
        {2006, U"UEL", U"W", U"645"},   {2007, U"ET", U"Y", U"5225"},
        {2008, U"ET", U"Y", U"5435"},   {2007, U"UEL", U"W", U"670"},
        {2008, U"UEL", U"W", U"770"},   {2007, U"ET", U"M", U"435"},
        {2008, U"ET", U"M", U"453"},    {2007, U"UEL", U"M", U"2904"},
        {2008, U"UEL", U"M", U"3337"},  {2006, U"ET", U"W", U"97"},
        {2005, U"ET", U"M", U"408"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.year) + " " + toUtf8(row.code) + "(" + toUtf8(row.key) +
                     ")");
        EXPECT_EQ(Text(niParameter(tableOf(row.year), row.code, row.key)), Text(row.expected));
    }
}

TEST(NiTables, CategoryXHasZeroRatesFrom2008AndNoRowsBefore) {
    for (const NiYearTable* table : niTables())
        for (const TextView code : kRateCodes) {
            SCOPED_TRACE(std::string(table->taxYear) + " " + toUtf8(code));
            EXPECT_EQ(Text(niParameter(*table, code, U"X")),
                      Text(table->firstCalendarYear == 2008 ? U"0" : U""));
        }
}

TEST(NiTables, LookupIsExactAndMissingRowsGiveTheEmptyText) {
    struct Row {
        TextView code;
        TextView key;
    };
    const Row rows[] = {
        {U"EE_C", U"a"}, {U"EE_C", U" A"}, {U"EE_C", U"A "}, {U"ee_c", U"A"}, {U"EE_C ", U"A"},
        {U"LEL", U"A"},  {U"LEL", U"w"},   {U"LEL", U"X"},   {U"EE_C", U"W"}, {U"ER_D", U"Y"},
        {U"EE_E", U"A"}, {U"", U"A"},      {U"EE_C", U""},   {U"", U""},      {U"LEL", U"Q"},
    };
    for (const NiYearTable* table : niTables())
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(table->taxYear) + " " + toUtf8(row.code) + "(" +
                         toUtf8(row.key) + ")");
            EXPECT_TRUE(niParameter(*table, row.code, row.key).empty());
        }
}

TEST(NiTables, CodeListStartsEmptyAndEveryCodeHasRowsInEveryYear) {
    const auto& codes = niParameterCodes();
    ASSERT_EQ(codes.size(), 12u);
    EXPECT_EQ(codes[0], Text());
    const TextView expected[] = {U"EE_D", U"EE_C", U"EE_B", U"EE_A", U"ER_D", U"ER_C",
                                 U"ER_B", U"ER_A", U"LEL",  U"ET",   U"UEL"};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(codes[i + 1], Text(expected[i])) << i + 1;
    for (const NiYearTable* table : niTables())
        for (std::size_t i = 1; i < codes.size(); ++i) {
            SCOPED_TRACE(std::string(table->taxYear) + " " + toUtf8(codes[i]));
            EXPECT_FALSE(niParameter(*table, codes[i], U"A").empty() &&
                         niParameter(*table, codes[i], U"Y").empty());
        }
}

// Every rate of every letter and every limit of every key reads as a number.
TEST(NiTables, EveryRowIsANumber) {
    for (const NiYearTable* table : niTables()) {
        for (const TextView code : kRateCodes)
            for (const TextView letter : kNiCellLetters) number(*table, code, letter);
        for (const TextView code : kLimitCodes)
            for (const TextView key : {U"W", U"M", U"Y"}) number(*table, code, key);
    }
}

TEST(NiTables, LimitsAscendForEveryKeyAndYear) {
    for (const NiYearTable* table : niTables())
        for (const TextView key : {U"W", U"M", U"Y"}) {
            SCOPED_TRACE(std::string(table->taxYear) + " " + toUtf8(key));
            EXPECT_LT(number(*table, U"LEL", key), number(*table, U"ET", key));
            EXPECT_LT(number(*table, U"ET", key), number(*table, U"UEL", key));
        }
}

// The LEL and UEL are set weekly: the year's figure is 52 weeks of them and the month's figure a
// twelfth of the year rounded up. The ET is set yearly: its week and month are the year's share
// to the nearest pound.
TEST(NiTables, WeeklyMonthlyAndAnnualLimitsAgree) {
    for (const NiYearTable* table : niTables()) {
        SCOPED_TRACE(table->taxYear);
        for (const TextView code : {U"LEL", U"UEL"}) {
            SCOPED_TRACE(toUtf8(code));
            EXPECT_EQ(number(*table, code, U"Y"), 52 * number(*table, code, U"W"));
            EXPECT_EQ(number(*table, code, U"M"), std::ceil(number(*table, code, U"Y") / 12));
        }
        EXPECT_EQ(number(*table, U"ET", U"W"), std::round(number(*table, U"ET", U"Y") / 52));
        EXPECT_EQ(number(*table, U"ET", U"M"), std::round(number(*table, U"ET", U"Y") / 12));
    }
}

// The relations between the letters: contracted-out letters pay the standard rate less the rebate
// on the earnings above the ET, the employer's C rate and rebate always make up the standard
// 12.8 %, and the letters that share a scheme share their rates.
TEST(NiTables, RatesOfRelatedLettersAgree) {
    for (const NiYearTable* table : niTables()) {
        SCOPED_TRACE(table->taxYear);
        const auto rate = [&](TextView code, TextView letter) {
            return number(*table, code, letter);
        };
        for (const TextView letter : kNiCellLetters) {
            SCOPED_TRACE(toUtf8(letter));
            EXPECT_DOUBLE_EQ(rate(U"ER_C", letter) + rate(U"ER_B", letter), rate(U"ER_C", U"A"));
            EXPECT_EQ(rate(U"ER_D", letter), 12.8);
            EXPECT_EQ(rate(U"EE_A", letter), 0);
            EXPECT_EQ(rate(U"ER_A", letter), 0);
            EXPECT_EQ(rate(U"EE_D", letter), letter == U"C" ? 0 : 1);
            const bool employeeRebate =
                letter == U"D" || letter == U"F" || letter == U"L" || letter == U"S";
            EXPECT_EQ(rate(U"EE_B", letter), employeeRebate ? 1.6 : 0);
        }
        // Contracted out with the standard rate: D (salary related) and F (money purchase).
        for (const TextView letter : {U"D", U"F"})
            EXPECT_DOUBLE_EQ(rate(U"EE_C", letter) + rate(U"EE_B", letter), rate(U"EE_C", U"A"))
                << toUtf8(letter);
        // The reduced rate of B, and its contracted-out forms E and G.
        for (const TextView letter : {U"E", U"G"})
            EXPECT_EQ(rate(U"EE_C", letter), rate(U"EE_C", U"B"));
        // Deferment: 1 % on all earnings above the ET.
        for (const TextView letter : {U"J", U"L", U"S"}) EXPECT_EQ(rate(U"EE_C", letter), 1);
        // Over pension age: nothing from the employee, the standard rate from the employer.
        EXPECT_EQ(rate(U"EE_C", U"C"), 0);
        EXPECT_EQ(rate(U"ER_C", U"C"), rate(U"ER_C", U"A"));
        // One rebate per scheme: salary related D, E, L; money purchase F, G, S.
        for (const TextView code : {U"ER_B", U"ER_C"}) {
            for (const TextView letter : {U"E", U"L"})
                EXPECT_EQ(rate(code, letter), rate(code, U"D"));
            for (const TextView letter : {U"G", U"S"})
                EXPECT_EQ(rate(code, letter), rate(code, U"F"));
            EXPECT_EQ(rate(code, U"J"), rate(code, U"A"));
            EXPECT_EQ(rate(code, U"B"), rate(code, U"A"));
        }
    }
}

TEST(NiTables, EmployeeRatesStayTheSameAndEmployerRebatesRiseIn2007) {
    for (const TextView code : kRateCodes)
        for (const TextView letter : kNiCellLetters) {
            SCOPED_TRACE(toUtf8(code) + "(" + toUtf8(letter) + ")");
            EXPECT_EQ(Text(niParameter(kNiTable2005, code, letter)),
                      Text(niParameter(kNiTable2006, code, letter)));
            EXPECT_EQ(Text(niParameter(kNiTable2007, code, letter)),
                      Text(niParameter(kNiTable2008, code, letter)));
            if (code != U"ER_B" && code != U"ER_C") {
                EXPECT_EQ(Text(niParameter(kNiTable2006, code, letter)),
                          Text(niParameter(kNiTable2007, code, letter)));
            }
        }
}

TEST(NiTables, YearsComeInOrder) {
    const auto& tables = niTables();
    const char* const names[] = {"05/06", "06/07", "07/08", "08/09"};
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i]->firstCalendarYear, 2005 + static_cast<int>(i));
        EXPECT_EQ(tables[i]->taxYear, names[i]);
    }
}

// The monthly table's bands: 4 pounds wide counted from the base, and in 2007-08 and 2008-09
// extra band starts so that the monthly ET itself starts a band.
TEST(NiTables, MonthlyTableBandsOfEachYear) {
    struct Row {
        int year;
        double amount;
        TextView base;  // the key of the limit counted from
        double expected;
    };
    const Row rows[] = {
        {2005, 410.5, U"LEL", 408},  {2005, 413, U"ET", 412},   {2006, 2003, U"ET", 2000},
        {2006, 419.99, U"LEL", 416}, {2007, 434, U"LEL", 433},  {2007, 435.5, U"LEL", 435},
        {2007, 438, U"LEL", 437},    {2007, 436, U"ET", 435},   {2007, 432.9, U"LEL", 429},
        {2008, 451, U"LEL", 450},    {2008, 453.5, U"ET", 453}, {2008, 455, U"LEL", 454},
        {2008, 449.5, U"LEL", 446},  {2008, 1000, U"ET", 998},  {2008, 1234.56, U"ET", 1234},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.year) + " " + std::to_string(row.amount));
        const NiYearTable& table = tableOf(row.year);
        EXPECT_EQ(
            formula::tableMonthly(row.amount, number(table, row.base, U"M"), table.tableMEdges),
            row.expected);
    }
}

}  // namespace
}  // namespace levyline::engines
