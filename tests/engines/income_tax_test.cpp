/*
 * Checks what Run computes for tax years 2005 to 2008, and each script formula on its own.
 * payslip() builds an engine of a year with monthly cumulative defaults and lays the given inputs
 * over them. expectFigure compares results by value. The worked examples give figures that hold in
 * every year and figures of each year's own tables. Further tests check inputs that must be taxed
 * alike, the splitting of the code letters, period numbers across the year, and failure on bad
 * dates, bad pay and a junk RefYear. They also check that a second Run recovers. The last test
 * runs single formulas from IncomeTaxEngine::scriptFormula in a Harness, in both interpreter
 * generations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engines/engine.h"
#include "engines/income_tax/income_tax_engine.h"
#include "support/formula_fixture.h"

namespace levyline::engines {
namespace {

using formula::C;
using formula::FormulaMessage;
using formula::fromUtf8;
using formula::RecordingMessageSink;
using formula::toUtf8;

// One income tax year: the calendar year it starts in, the engine class of that year and its
// RefYear text.
struct TaxYear {
    int firstYear;
    const char* className;
    const char* refYear;
};

// Tests pick a row from here by firstYear through taxYear; the whole-year test and the bad-date
// test loop over all four.
constexpr std::array<TaxYear, 4> kTaxYears = {{
    {2005, "TaxClass2005", "05/06"},
    {2006, "TaxClass2006", "06/07"},
    {2007, "TaxClass2007", "07/08"},
    {2008, "TaxClass2008", "08/09"},
}};

// An unlisted year records a test failure yet returns the TaxClass2008 row, so the caller goes on
// with that class instead of reading past the array.
const TaxYear& taxYear(int firstYear) {
    for (const auto& year : kTaxYears)
        if (year.firstYear == firstYear) return year;
    ADD_FAILURE() << "no income tax class for " << firstYear;
    return kTaxYears.back();
}

// "30/04" in the tax year that starts in April of firstYear: days before 6 April fall in the
// next calendar year.
std::string dateInTaxYear(int firstYear, const std::string& dayMonth) {
    // dayMonth must be exactly "dd/mm". The digits are read from positions 0–1 and 3–4, and
    // std::stoi throws when no digits stand there.
    const int day = std::stoi(dayMonth.substr(0, 2));
    const int month = std::stoi(dayMonth.substr(3, 2));
    // Any day before 6 April belongs to the next calendar year. With firstYear 2007, "30/04" gives
    // "30/04/2007", while "05/04" gives "05/04/2008", the last day of the same tax year.
    const bool nextCalendarYear = month < 4 || (month == 4 && day < 6);
    return dayMonth + "/" + std::to_string(firstYear + (nextCalendarYear ? 1 : 0));
}

// A property name with a text, used both as an input to set and as an expected figure.
struct Figure {
    const char* name;
    const char* value;
};

// An engine of the year with the inputs of a monthly cumulative payslip, then `inputs` on top;
// a payslip_date of the form "dd/mm" is placed in the engine's tax year.
std::unique_ptr<Engine> payslip(int firstYear, const std::vector<Figure>& inputs,
                                RecordingMessageSink& messages) {
    // The defaults are set first and the inputs after them, in order, so an input can replace
    // Frequency or cumulative; the weekly and week-1 examples rely on this.
    const auto& year = taxYear(firstYear);
    auto engine = createEngine(year.className, messages);
    EXPECT_NE(engine, nullptr) << year.className;
    // With no engine the caller's ASSERT_NE ends the test; the sets below need a live engine.
    if (!engine) return engine;
    EXPECT_TRUE(engine->set("RefYear", year.refYear));
    EXPECT_TRUE(engine->set("Frequency", "M"));
    EXPECT_TRUE(engine->set("cumulative", "Y"));
    for (const auto& input : inputs) {
        std::string value = input.value;
        // Only a five-character payslip_date is taken as "dd/mm"; any other text, a full date
        // included, is set as given.
        if (std::string(input.name) == "payslip_date" && value.size() == 5)
            value = dateInTaxYear(firstYear, value);
        // A refused set is reported with its name but does not stop the remaining inputs.
        EXPECT_TRUE(engine->set(input.name, value)) << input.name;
    }
    return engine;
}

// Figures compare as the engine's own tests compare them: numbers by value (so 2,884.00 is
// 2884), other texts exactly.
void expectFigure(const Engine& engine, const Figure& figure) {
    // ASSERT_TRUE leaves only this helper, so an unknown figure name ends the check of that
    // figure, not the test.
    const auto actual = engine.get(figure.name);
    ASSERT_TRUE(actual.has_value()) << figure.name;
    EXPECT_TRUE(C(fromUtf8(*actual)) == C(fromUtf8(figure.value)))
        << figure.name << " is \"" << *actual << "\", expected \"" << figure.value << "\"";
}

// ---- Worked examples ----------------------------------------------------------------------------

struct YearFigures {
    // One year's own figures for an Example, checked after the figures the example shares across
    // years.
    int firstYear;
    std::vector<Figure> figures;
};

// One payslip run in each year listed: the figures that the tables do not touch are the same in
// every year, the band limits and the tax are each year's own. The years include one class of
// each interpreter generation.
struct Example {
    const char* name;
    // Laid over payslip()'s monthly cumulative defaults, with a "dd/mm" payslip_date placed in
    // each listed year.
    std::vector<Figure> inputs;
    // Checked in every listed year, before that year's own figures.
    std::vector<Figure> everyYear;
    std::vector<YearFigures> years;
};

// Monthly and cumulative unless the inputs say otherwise; no pay to date and no tax paid.
const std::vector<Example> kExamples = {
    // clang-format off
    // Free pay by the 500 rule: 416.67 for the whole 500 and (43 × 10 + 9) / 12 up to pence.
    {"MonthlySuffixCodeInTheBasicBand",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "2000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "1546.74"}, {"max_tax_deductible", "1000"},
      {"tax_code_letter", "L"}, {"free_pay_part_2", "36.59"}},
     {{2005, {{"threshold_1", "168.3333"}, {"Cvalue1", "169"}, {"threshold_2", "2616.6666"},
              {"Cvalue2", "2617"}, {"threshold_tax_1", "16.8333"}, {"tax_liability", "319.91"},
              {"tax_due", "319.91"}}},
      {2006, {{"threshold_1", "174.1666"}, {"Cvalue1", "175"}, {"threshold_2", "2700"},
              {"Cvalue2", "2700"}, {"threshold_tax_1", "17.4166"}, {"tax_liability", "319.21"},
              {"tax_due", "319.21"}}},
      {2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "318.61"},
              {"tax_due", "318.61"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "309.2"},
              {"tax_due", "309.2"}}}}},
    {"SecondMonthAddsPayToDateAndTakesOffTaxPaid",
     {{"tax_code", "543L"}, {"payslip_date", "31/05"}, {"pay_for_period", "2000"},
      {"pay_to_date", "2000"}, {"tax_liability_year_to_date", "300"}},
     {{"period_number", "2"}, {"free_pay_for_period", "906.52"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "3093.48"}, {"max_tax_deductible", "1000"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "371.6666"}, {"Cvalue1", "372"}, {"threshold_2", "5766.6666"},
              {"Cvalue2", "5767"}, {"threshold_tax_1", "37.1666"}, {"tax_liability", "635.85"},
              {"tax_due", "335.85"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "6000"}, {"Cvalue2", "6000"},
              {"threshold_tax_1", "0"}, {"tax_liability", "618.6"}, {"tax_due", "318.6"}}}}},
    {"PayAboveTheBasicBandIsTaxedAtTheHigherRate",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "5000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "4546.74"}, {"max_tax_deductible", "2500"},
      {"tax_code_letter", "L"}},
     {{2005, {{"threshold_1", "168.3333"}, {"Cvalue1", "169"}, {"threshold_2", "2616.6666"},
              {"Cvalue2", "2617"}, {"threshold_tax_2", "555.4666"}, {"tax_liability", "1327.19"},
              {"tax_due", "1327.19"}}},
      {2006, {{"threshold_1", "174.1666"}, {"Cvalue1", "175"}, {"threshold_2", "2700"},
              {"Cvalue2", "2700"}, {"threshold_tax_2", "573.1"}, {"tax_liability", "1311.5"},
              {"tax_due", "1311.5"}}},
      {2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_2", "589"}, {"tax_liability", "1297.4"},
              {"tax_due", "1297.4"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_2", "576.6666"}, {"tax_liability", "1241.73"},
              {"tax_due", "1241.73"}}}}},
    {"SameCodeWithHigherPay",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2546.74"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "538.61"},
              {"tax_due", "538.61"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "509.2"},
              {"tax_due", "509.2"}}}}},
    {"ThirdMonthCumulative",
     {{"tax_code", "543L"}, {"payslip_date", "30/06"}, {"pay_for_period", "3000"}},
     {{"period_number", "3"}, {"free_pay_for_period", "1359.78"},
      {"additional_pay_for_period", "0"}, {"taxable_pay_pre_rounding", "1640.22"},
      {"max_tax_deductible", "1500"}, {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "557.5"}, {"Cvalue1", "558"}, {"threshold_2", "8650"},
              {"Cvalue2", "8650"}, {"threshold_tax_1", "55.75"}, {"tax_liability", "293.9"},
              {"tax_due", "293.9"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "9000"}, {"Cvalue2", "9000"},
              {"threshold_tax_1", "0"}, {"tax_liability", "328"}, {"tax_due", "328"}}}}},
    {"TaxablePayPenceAreDroppedBeforeTheRate",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000.25"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2546.99"}, {"max_tax_deductible", "1500.125"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "538.61"},
              {"tax_due", "538.61"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "509.2"},
              {"tax_due", "509.2"}}}}},
    {"OverridingLimitIsNotRounded",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "3001.55"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2548.29"}, {"max_tax_deductible", "1500.775"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "539.05"},
              {"tax_due", "539.05"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "509.6"},
              {"tax_due", "509.6"}}}}},
    // Free pay covers the pay: no overriding limit, so any tax is all due whatever was paid.
    {"NoLimitWhenFreePayCoversThePay",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "600"},
      {"tax_liability_year_to_date", "5"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "146.74"}, {"max_tax_deductible", "0"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_tax_1", "17.9166"},
              {"tax_liability", "14.6"}, {"tax_due", "14.6"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "29.2"},
              {"tax_due", "29.2"}}}}},
    // The whole pounds of -235.76 are -236.
    {"NegativeTaxablePayIsCutDownToWholePounds",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "217.5"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "-235.76"}, {"max_tax_deductible", "0"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_tax_1", "17.9166"},
              {"tax_liability", "-23.6"}, {"tax_due", "-23.6"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_tax_1", "0"},
              {"tax_liability", "0"}, {"tax_due", "0"}}}}},
    {"PayBelowFreePayGivesNoLimitAndTakesOffTaxPaid",
     {{"tax_code", "543L"}, {"payslip_date", "30/04"}, {"pay_for_period", "200"},
      {"tax_liability_year_to_date", "10"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "-253.26"}, {"max_tax_deductible", "0"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_tax_1", "17.9166"},
              {"tax_liability", "-25.4"}, {"tax_due", "-35.4"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_tax_1", "0"},
              {"tax_liability", "0"}, {"tax_due", "-10"}}}}},
    {"KCodeAddsItsAmountToPay",
     {{"tax_code", "K453"}, {"payslip_date", "30/04"}, {"pay_for_period", "2000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "378.25"},
      {"taxable_pay_pre_rounding", "2378.25"}, {"max_tax_deductible", "1000"},
      {"tax_code_letter", "K"}},
     {{2005, {{"threshold_1", "168.3333"}, {"Cvalue1", "169"}, {"threshold_2", "2616.6666"},
              {"Cvalue2", "2617"}, {"threshold_tax_1", "16.8333"}, {"tax_liability", "502.95"},
              {"tax_due", "502.95"}}},
      {2006, {{"threshold_1", "174.1666"}, {"Cvalue1", "175"}, {"threshold_2", "2700"},
              {"Cvalue2", "2700"}, {"threshold_tax_1", "17.4166"}, {"tax_liability", "502.25"},
              {"tax_due", "502.25"}}},
      {2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "501.65"},
              {"tax_due", "501.65"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "475.6"},
              {"tax_due", "475.6"}}}}},
    {"KCodeInTheHigherBand",
     {{"tax_code", "K453"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "378.25"},
      {"taxable_pay_pre_rounding", "3378.25"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "K"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_2", "589"}, {"tax_liability", "830.2"},
              {"tax_due", "830.2"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_2", "576.6666"}, {"tax_liability", "774.53"},
              {"tax_due", "774.53"}}}}},
    // The tax to date exceeds half the pay, so half the pay is what is not due.
    {"KCodeTaxDueIsCappedAtHalfThePay",
     {{"tax_code", "K453"}, {"payslip_date", "30/09"}, {"pay_for_period", "500"}},
     {{"period_number", "6"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "2269.5"},
      {"taxable_pay_pre_rounding", "2769.5"}, {"max_tax_deductible", "250"},
      {"tax_code_letter", "K"}},
     {{2007, {{"threshold_1", "1115"}, {"Cvalue1", "1115"}, {"threshold_2", "17300"},
              {"Cvalue2", "17300"}, {"threshold_tax_1", "111.5"}, {"tax_liability", "475.38"},
              {"tax_due", "225.38"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "17400"},
              {"Cvalue2", "17400"}, {"threshold_tax_1", "0"}, {"tax_liability", "553.8"},
              {"tax_due", "303.8"}}}}},
    {"KCodeWeekly",
     {{"tax_code", "K453"}, {"payslip_date", "10/04"}, {"pay_for_period", "100"},
      {"Frequency", "W"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "87.29"},
      {"taxable_pay_pre_rounding", "187.29"}, {"max_tax_deductible", "50"},
      {"tax_code_letter", "K"}, {"free_pay_part_2", "87.29"}},
     {{2007, {{"threshold_1", "41.3461"}, {"Cvalue1", "42"}, {"threshold_2", "640.3846"},
              {"Cvalue2", "641"}, {"threshold_tax_1", "4.1346"}, {"tax_liability", "36.17"},
              {"tax_due", "36.17"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "665.3846"},
              {"Cvalue2", "666"}, {"threshold_tax_1", "0"}, {"tax_liability", "37.4"},
              {"tax_due", "37.4"}}}}},
    {"WeeklyCumulativeCountsTaxWeeks",
     {{"tax_code", "543L"}, {"payslip_date", "18/04"}, {"pay_for_period", "1000"},
      {"pay_to_date", "500"}, {"tax_liability_year_to_date", "79"}, {"Frequency", "W"}},
     {{"period_number", "2"}, {"free_pay_for_period", "209.22"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "1290.78"}, {"max_tax_deductible", "500"},
      {"tax_code_letter", "L"}},
     {{2005, {{"threshold_1", "77.6923"}, {"Cvalue1", "78"}, {"threshold_2", "1207.6923"},
              {"Cvalue2", "1208"}, {"threshold_tax_2", "256.3692"}, {"tax_liability", "289.29"},
              {"tax_due", "210.29"}}},
      {2006, {{"threshold_1", "80.3846"}, {"Cvalue1", "81"}, {"threshold_2", "1246.1538"},
              {"Cvalue2", "1247"}, {"threshold_tax_2", "264.5076"}, {"tax_liability", "282.04"},
              {"tax_due", "203.04"}}},
      {2007, {{"threshold_1", "82.6923"}, {"Cvalue1", "83"}, {"threshold_2", "1280.7692"},
              {"Cvalue2", "1281"}, {"threshold_tax_2", "271.8461"}, {"tax_liability", "275.53"},
              {"tax_due", "196.53"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "1330.7692"},
              {"Cvalue2", "1331"}, {"threshold_tax_1", "0"}, {"tax_liability", "258"},
              {"tax_due", "179"}}}}},
    // The last day of the tax year is in week 53.
    {"WeekFiftyThree",
     {{"tax_code", "543L"}, {"payslip_date", "05/04"}, {"pay_for_period", "600"},
      {"pay_to_date", "31000"}, {"tax_liability_year_to_date", "6000"}, {"Frequency", "W"}},
     {{"period_number", "53"}, {"free_pay_for_period", "5544.33"},
      {"additional_pay_for_period", "0"}, {"taxable_pay_pre_rounding", "26055.67"},
      {"max_tax_deductible", "300"}, {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "2272.8846"}, {"Cvalue1", "2273"}, {"threshold_2", "35265.3846"},
              {"Cvalue2", "35266"}, {"threshold_tax_1", "227.2884"}, {"tax_liability", "5459.35"},
              {"tax_due", "5159.35"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "35469.2307"},
              {"Cvalue2", "35470"}, {"threshold_tax_1", "0"}, {"tax_liability", "5211"},
              {"tax_due", "4911"}}}}},
    // On the week 1/month 1 basis the period count comes from w1m1, not from the date.
    {"MonthOneBasisIgnoresTheDateAndThePeriodGiven",
     {{"tax_code", "543L"}, {"payslip_date", "30/09"}, {"pay_for_period", "3000"},
      {"cumulative", "N"}, {"w1m1", "1"}, {"period_number", "53"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2546.74"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "185.8333"}, {"Cvalue1", "186"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "18.5833"}, {"tax_liability", "537.81"},
              {"tax_due", "537.81"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2900"}, {"Cvalue2", "2900"},
              {"threshold_tax_1", "0"}, {"tax_liability", "509.2"}, {"tax_due", "509.2"}}}}},
    {"WeekOneBasisWeekly",
     {{"tax_code", "543L"}, {"payslip_date", "10/05"}, {"pay_for_period", "500"},
      {"Frequency", "W"}, {"cumulative", "N"}, {"w1m1", "1"}, {"period_number", "9"}},
     {{"period_number", "1"}, {"free_pay_for_period", "104.61"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "395.39"}, {"max_tax_deductible", "250"},
      {"tax_code_letter", "L"}, {"free_pay_part_2", "8.45"}},
     {{2007, {{"threshold_1", "41.3461"}, {"Cvalue1", "42"}, {"threshold_2", "640.3846"},
              {"Cvalue2", "641"}, {"threshold_tax_1", "4.1346"}, {"tax_liability", "81.93"},
              {"tax_due", "81.93"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "665.3846"},
              {"Cvalue2", "666"}, {"threshold_tax_1", "0"}, {"tax_liability", "79"},
              {"tax_due", "79"}}}}},
    {"WeekOneBasisAfterSeptemberLimits",
     {{"tax_code", "543L"}, {"payslip_date", "30/09"}, {"pay_for_period", "1000"},
      {"Frequency", "W"}, {"cumulative", "N"}, {"w1m1", "1"}},
     {{"period_number", "1"}, {"free_pay_for_period", "104.61"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "895.39"}, {"max_tax_deductible", "500"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "42.8846"}, {"Cvalue1", "43"}, {"threshold_2", "665.3846"},
              {"Cvalue2", "666"}, {"threshold_tax_2", "141.2384"}, {"tax_liability", "233.08"},
              {"tax_due", "233.08"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "669.2307"},
              {"Cvalue2", "670"}, {"threshold_tax_2", "133.8461"}, {"tax_liability", "224.15"},
              {"tax_due", "224.15"}}}}},
    {"FortnightlyWeekOneBasisCountsTwoWeeks",
     {{"tax_code", "543L"}, {"payslip_date", "10/05"}, {"pay_for_period", "1000"},
      {"Frequency", "W"}, {"cumulative", "N"}, {"w1m1", "2"}},
     {{"period_number", "2"}, {"free_pay_for_period", "209.22"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "790.78"}, {"max_tax_deductible", "500"},
      {"tax_code_letter", "L"}},
     {{2005, {{"threshold_1", "77.6923"}, {"Cvalue1", "78"}, {"threshold_2", "1207.6923"},
              {"Cvalue2", "1208"}, {"threshold_tax_1", "7.7692"}, {"tax_liability", "164.47"},
              {"tax_due", "164.47"}}},
      {2006, {{"threshold_1", "80.3846"}, {"Cvalue1", "81"}, {"threshold_2", "1246.1538"},
              {"Cvalue2", "1247"}, {"threshold_tax_1", "8.0384"}, {"tax_liability", "164.15"},
              {"tax_due", "164.15"}}},
      {2007, {{"threshold_1", "82.6923"}, {"Cvalue1", "83"}, {"threshold_2", "1280.7692"},
              {"Cvalue2", "1281"}, {"threshold_tax_1", "8.2692"}, {"tax_liability", "163.87"},
              {"tax_due", "163.87"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "1330.7692"},
              {"Cvalue2", "1331"}, {"threshold_tax_1", "0"}, {"tax_liability", "158"},
              {"tax_due", "158"}}}}},
    {"FourWeeklyWeekOneBasisCountsFourWeeks",
     {{"tax_code", "543L"}, {"payslip_date", "10/05"}, {"pay_for_period", "2000"},
      {"Frequency", "W"}, {"cumulative", "N"}, {"w1m1", "4"}},
     {{"period_number", "4"}, {"free_pay_for_period", "418.44"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "1581.56"}, {"max_tax_deductible", "1000"},
      {"tax_code_letter", "L"}},
     {{2007, {{"threshold_1", "165.3846"}, {"Cvalue1", "166"}, {"threshold_2", "2561.5384"},
              {"Cvalue2", "2562"}, {"threshold_tax_1", "16.5384"}, {"tax_liability", "327.97"},
              {"tax_due", "327.97"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2661.5384"},
              {"Cvalue2", "2662"}, {"threshold_tax_1", "0"}, {"tax_liability", "316.2"},
              {"tax_due", "316.2"}}}}},
    // A multiple of 500 counts one 500 fewer, with a remainder of 500.
    {"CodeNumberAMultipleOf500",
     {{"tax_code", "1000L"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "834.09"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2165.91"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "L"}, {"free_pay", "834.09"}, {"free_pay_part_2", "417.42"},
      {"tax_code_integer", "1"}, {"tax_code_remainder", "500"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "454.79"},
              {"tax_due", "454.79"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "433"},
              {"tax_due", "433"}}}}},
    {"CodeNumberAMultipleOf500Weekly",
     {{"tax_code", "1000L"}, {"payslip_date", "10/04"}, {"pay_for_period", "3000"},
      {"Frequency", "W"}},
     {{"period_number", "1"}, {"free_pay_for_period", "192.49"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2807.51"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "L"}, {"free_pay", "192.49"}, {"free_pay_part_2", "96.33"}},
     {{2007, {{"threshold_1", "41.3461"}, {"Cvalue1", "42"}, {"threshold_2", "640.3846"},
              {"Cvalue2", "641"}, {"threshold_tax_2", "135.923"}, {"tax_liability", "1002.56"},
              {"tax_due", "1002.56"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "665.3846"},
              {"Cvalue2", "666"}, {"threshold_tax_2", "133.0769"}, {"tax_liability", "989.72"},
              {"tax_due", "989.72"}}}}},
    {"CodeNumber500",
     {{"tax_code", "500L"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "417.42"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2582.58"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "L"}, {"free_pay", "417.42"}, {"tax_code_integer", "0"},
      {"tax_code_remainder", "500"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "546.53"},
              {"tax_due", "546.53"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "516.4"},
              {"tax_due", "516.4"}}}}},
    {"CodeNumber1",
     {{"tax_code", "1L"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "1.59"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2998.41"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "L"}, {"free_pay_part_2", "1.59"}, {"tax_code_integer", "0"},
      {"tax_code_remainder", "1"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_2", "589"}, {"tax_liability", "678.2"},
              {"tax_due", "678.2"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_2", "576.6666"}, {"tax_liability", "622.53"},
              {"tax_due", "622.53"}}}}},
    // A code number below 1 skips the free pay.
    {"ZeroCodeHasNoFreePay",
     {{"tax_code", "0T"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "3000"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", "T"}, {"free_pay", "0"}, {"free_pay_part_2", "0"}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_2", "589"}, {"tax_liability", "679"},
              {"tax_due", "679"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_2", "576.6666"}, {"tax_liability", "623.33"},
              {"tax_due", "623.33"}}}}},
    // No digits: the empty code number reads as 0, and one 500 fewer leaves a remainder of 500.
    {"NoTaxCodeMonthly",
     {{"tax_code", "NT"}, {"payslip_date", "30/06"}},
     {{"period_number", "3"}, {"free_pay_for_period", "2.25"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "-2.25"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "NT"},
      {"free_pay", "0.75"}, {"free_pay_part_2", "417.42"}, {"tax_code_numeric", ""}},
     {{2007, {{"threshold_1", "557.5"}, {"Cvalue1", "558"}, {"threshold_tax_1", "55.75"},
              {"tax_liability", "-0.3"}, {"tax_due", "-0.3"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_tax_1", "0"},
              {"tax_liability", "0"}, {"tax_due", "0"}}}}},
    {"NoTaxCodeWeekly",
     {{"tax_code", "NT"}, {"payslip_date", "11/04"}, {"Frequency", "W"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0.17"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "-0.17"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "NT"},
      {"free_pay", "0.17"}},
     {{2007, {{"threshold_1", "41.3461"}, {"Cvalue1", "42"}, {"threshold_tax_1", "4.1346"},
              {"tax_liability", "-0.1"}, {"tax_due", "-0.1"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_tax_1", "0"},
              {"tax_liability", "0"}, {"tax_due", "0"}}}}},
    // No letter: taxed like any suffix code.
    {"DigitsOnlyCode",
     {{"tax_code", "543"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "453.26"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "2546.74"}, {"max_tax_deductible", "1500"},
      {"tax_code_letter", ""}},
     {{2007, {{"threshold_1", "179.1666"}, {"Cvalue1", "180"}, {"threshold_2", "2775"},
              {"Cvalue2", "2775"}, {"threshold_tax_1", "17.9166"}, {"tax_liability", "538.61"},
              {"tax_due", "538.61"}}},
      {2008, {{"threshold_1", "0"}, {"Cvalue1", "0"}, {"threshold_2", "2883.3333"},
              {"Cvalue2", "2884"}, {"threshold_tax_1", "0"}, {"tax_liability", "509.2"},
              {"tax_due", "509.2"}}}}},
    // BR taxes the pay to date in whole pounds at the basic rate, less the tax paid.
    {"BasicRateCodeTaxesPayToDateInWholePounds",
     {{"tax_code", "BR"}, {"payslip_date", "31/05"}, {"pay_for_period", "3000"},
      {"pay_to_date", "3000"}, {"tax_liability_year_to_date", "600"}},
     {{"period_number", "2"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "0"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "BR"},
      {"G_Value", "2"}, {"pay_for_period", "6000"}, {"free_pay", "0"}, {"threshold_1", "0"},
      {"Cvalue1", "0"}, {"round_dec_down", "0"}},
     {{2005, {{"tax_liability", "1320"}, {"tax_due", "720"}}},
      {2006, {{"tax_liability", "1320"}, {"tax_due", "720"}}},
      {2007, {{"tax_liability", "1320"}, {"tax_due", "720"}}},
      {2008, {{"tax_liability", "1200"}, {"tax_due", "600"}}}}},
    {"BasicRateCodeDropsPence",
     {{"tax_code", "BR"}, {"payslip_date", "30/04"}, {"pay_for_period", "1000.5"},
      {"tax_liability_year_to_date", "50"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "0"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "BR"},
      {"G_Value", "2"}, {"pay_for_period", "1000.5"}, {"free_pay", "0"}, {"threshold_1", "0"},
      {"Cvalue1", "0"}, {"round_dec_down", "0"}},
     {{2007, {{"tax_liability", "220"}, {"tax_due", "170"}}},
      {2008, {{"tax_liability", "200"}, {"tax_due", "150"}}}}},
    {"BasicRateCodeDropsPenceNearAPound",
     {{"tax_code", "BR"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000.99"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "0"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "BR"},
      {"pay_for_period", "3000.99"}, {"free_pay", "0"}, {"threshold_1", "0"}, {"Cvalue1", "0"},
      {"round_dec_down", "0"}},
     {{2007, {{"tax_liability", "660"}, {"tax_due", "660"}}},
      {2008, {{"tax_liability", "600"}, {"tax_due", "600"}}}}},
    // D0 taxes the period's pay alone at the higher rate; pay to date and tax paid play no part.
    {"D0TaxesThePeriodPayAloneAtTheHigherRate",
     {{"tax_code", "D0"}, {"payslip_date", "31/05"}, {"pay_for_period", "3000.75"},
      {"pay_to_date", "3000"}, {"tax_liability_year_to_date", "600"}},
     {{"period_number", "2"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "0"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "D"},
      {"G_Value", "3"}, {"pay_for_period", "3000.75"}, {"Rate_by_G", "1"}, {"free_pay", "0"},
      {"threshold_1", "0"}, {"Cvalue1", "0"}, {"round_dec_down", "0"}},
     {{2005, {{"tax_liability", "1200"}, {"tax_due", "1200"}}},
      {2006, {{"tax_liability", "1200"}, {"tax_due", "1200"}}},
      {2007, {{"tax_liability", "1200"}, {"tax_due", "1200"}}},
      {2008, {{"tax_liability", "1200"}, {"tax_due", "1200"}}}}},
    {"D0DropsPence",
     {{"tax_code", "D0"}, {"payslip_date", "30/04"}, {"pay_for_period", "3001.5"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "0"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "D"},
      {"G_Value", "3"}, {"free_pay", "0"}, {"threshold_1", "0"}, {"Cvalue1", "0"},
      {"round_dec_down", "0"}},
     {{2007, {{"tax_liability", "1200.4"}, {"tax_due", "1200.4"}}},
      {2008, {{"tax_liability", "1200.4"}, {"tax_due", "1200.4"}}}}},
    {"DWithoutDigitsIsD0",
     {{"tax_code", "D"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "0"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "D"},
      {"G_Value", "3"}, {"Rate_by_G", "1"}, {"free_pay", "0"}, {"threshold_1", "0"},
      {"Cvalue1", "0"}, {"round_dec_down", "0"}},
     {{2007, {{"tax_liability", "1200"}, {"tax_due", "1200"}}},
      {2008, {{"tax_liability", "1200"}, {"tax_due", "1200"}}}}},
    // D1 points past the last rate: no rate applies and the tax stays as it was.
    {"D1AppliesNoRate",
     {{"tax_code", "D1"}, {"payslip_date", "30/04"}, {"pay_for_period", "3000"}},
     {{"period_number", "1"}, {"free_pay_for_period", "0"}, {"additional_pay_for_period", "0"},
      {"taxable_pay_pre_rounding", "0"}, {"max_tax_deductible", "0"}, {"tax_code_letter", "D"},
      {"G_Value", "4"}, {"Rate_by_G", "2"}, {"free_pay", "0"}, {"threshold_1", "0"},
      {"Cvalue1", "0"}, {"round_dec_down", "0"}},
     {{2007, {{"tax_liability", "0"}, {"tax_due", "0"}}},
      {2008, {{"tax_liability", "0"}, {"tax_due", "0"}}}}},
    // clang-format on
};

// Each example gets a fresh engine and one Run in each of its years. In
// MonthlySuffixCodeInTheBasicBand, for instance, 543L gives free pay of 416.67 + 36.59 = 453.26,
// and a pay of 2000 leaves 1546.74 taxable. In TaxClass2008 a fifth of the 1546 whole pounds is
// 309.2. That is the tax_liability, and with nothing paid it is also the tax_due.
TEST(IncomeTaxRun, WorkedExamplesInEveryYear) {
    for (const auto& example : kExamples) {
        for (const auto& year : example.years) {
            // The trace names both the example and the class, since one example runs in up to four
            // years.
            SCOPED_TRACE(std::string(example.name) + " in " + taxYear(year.firstYear).className);
            RecordingMessageSink messages;
            const auto engine = payslip(year.firstYear, example.inputs, messages);
            ASSERT_NE(engine, nullptr);
            engine->Run();
            // A worked example must run without raising any message at all.
            EXPECT_TRUE(messages.messages.empty());
            for (const auto& figure : example.everyYear) expectFigure(*engine, figure);
            // The year figures show each year's tables at work. In
            // SecondMonthAddsPayToDateAndTakesOffTaxPaid the same 3093.48 of taxable pay gives a
            // liability of 635.85 in TaxClass2007 and 618.6 in TaxClass2008. Each tax_due is that
            // liability less the 300 paid: 335.85 and 318.6.
            for (const auto& figure : year.figures) expectFigure(*engine, figure);
        }
    }
}

// The results a payslip reads after Run.
const std::vector<const char*> kResults = {
    "period_number",
    "free_pay_for_period",
    "additional_pay_for_period",
    "taxable_pay_pre_rounding",
    "max_tax_deductible",
    "tax_liability",
    "tax_due",
};

// Two input sets that must be taxed alike. Both are laid over the same base payslip, and every
// payslip result of one is compared with the other's.
struct SameResultCase {
    const char* name;
    std::vector<Figure> inputs;
    std::vector<Figure> likeInputs;
};

// In each row one input must give exactly the results of another. A lower-case "d0" is taxed as a
// code number 0 like "0T", and "br" as a code without digits like "NT". A lower-case "m" is weekly
// like "W". A period_number given before Run is replaced by the one taken from the date. A pay
// that is no number counts as 0.
TEST(IncomeTaxRun, InputsThatAreTaxedLikeOthers) {
    // Code letters are compared case for case: a lower-case letter is none of K, D and BR.
    const std::vector<SameResultCase> cases = {
        {"lower-case suffix", {{"tax_code", "543l"}}, {{"tax_code", "543L"}}},
        {"digits without a letter", {{"tax_code", "543"}}, {{"tax_code", "543L"}}},
        {"lower-case k is no K code", {{"tax_code", "k453"}}, {{"tax_code", "453L"}}},
        {"lower-case d is no D code", {{"tax_code", "d0"}}, {{"tax_code", "0T"}}},
        {"lower-case br is no BR code", {{"tax_code", "br"}}, {{"tax_code", "NT"}}},
        {"lower-case m is not monthly",
         {{"Frequency", "m"}, {"payslip_date", "18/04"}},
         {{"Frequency", "W"}, {"payslip_date", "18/04"}}},
        {"a period given before Run", {{"period_number", "53"}}, {{"period_number", "0"}}},
        {"a week 1 basis period given before Run",
         {{"cumulative", "N"}, {"w1m1", "1"}, {"period_number", "7"}},
         {{"cumulative", "N"}, {"w1m1", "1"}}},
        // Letters are no part of a number in a formula, and count for nothing.
        {"letters for pay", {{"pay_for_period", "abc"}}, {{"pay_for_period", "0"}}},
        {"no text for pay", {{"pay_for_period", ""}}, {{"pay_for_period", "0"}}},
    };
    // Three of the four years, including both ends of the range.
    for (const int firstYear : {2005, 2007, 2008}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.name) + " in " + taxYear(firstYear).className);
            // The row's inputs are appended after this base, so they replace the base value of the
            // same property: "543l" overrides "543L" because the later set wins.
            std::vector<Figure> inputs = {
                {"payslip_date", "30/04"}, {"pay_for_period", "3000"}, {"tax_code", "543L"}};
            std::vector<Figure> likeInputs = inputs;
            inputs.insert(inputs.end(), row.inputs.begin(), row.inputs.end());
            likeInputs.insert(likeInputs.end(), row.likeInputs.begin(), row.likeInputs.end());
            RecordingMessageSink messages;
            const auto engine = payslip(firstYear, inputs, messages);
            // Both engines report to one sink, so the empty check below covers both Runs.
            const auto like = payslip(firstYear, likeInputs, messages);
            ASSERT_NE(engine, nullptr);
            ASSERT_NE(like, nullptr);
            engine->Run();
            like->Run();
            EXPECT_TRUE(messages.messages.empty());
            for (const auto* result : kResults) {
                // Results are compared here as exact texts, which is stricter than expectFigure.
                EXPECT_EQ(engine->get(result), like->get(result)) << result;
                // Two failed Runs would both read "N/A" and still match; this check rules that
                // out.
                EXPECT_NE(engine->get(result), "N/A") << result;
            }
        }
    }
}

// tax_code_letter keeps the letters of the code as written, case included. "k453" keeps "k",
// digits alone give an empty text, and "NT" keeps both letters.
TEST(IncomeTaxRun, CodeLettersAreSplitOffAsWritten) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"543L", "L"}, {"k453", "k"}, {"543", ""}, {"BR", "BR"}, {"d0", "d"}, {"NT", "NT"},
    };
    for (const int firstYear : {2007, 2008}) {
        for (const auto& [code, letters] : cases) {
            SCOPED_TRACE(std::string(code) + " in " + taxYear(firstYear).className);
            RecordingMessageSink messages;
            const auto engine =
                payslip(firstYear, {{"payslip_date", "30/04"}, {"tax_code", code}}, messages);
            ASSERT_NE(engine, nullptr);
            engine->Run();
            EXPECT_EQ(engine->get("tax_code_letter"), std::string(letters));
            // placebo reads "0" for every code, whether it has letters, digits or both.
            EXPECT_EQ(engine->get("placebo"), "0");
            // The split leaves tax_code itself as it was given.
            EXPECT_EQ(engine->get("tax_code"), std::string(code));
        }
    }
}

TEST(IncomeTaxRun, TheWholeTaxYearIsAccepted) {
    struct Case {
        const char* dayMonth;
        const char* frequency;
        const char* period;
    };
    // Monthly periods begin on the 6th, so 05/05 is still period 1 and 06/05 is period 2. Weekly
    // periods are seven days counted from 6 April. 12/04 is the last day of week 1 and 13/04 opens
    // week 2. In a 365-day year 05/04 is day 364, which falls in week 53, and 03/04 is day 362, in
    // week 52.
    const std::vector<Case> cases = {
        {"06/04", "M", "1"},  {"05/05", "M", "1"},  {"06/05", "M", "2"},
        {"05/04", "M", "12"}, {"06/04", "W", "1"},  {"12/04", "W", "1"},
        {"13/04", "W", "2"},  {"05/04", "W", "53"}, {"03/04", "W", "52"},
    };
    for (const auto& year : kTaxYears) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(year.className) + " " + row.frequency + " " + row.dayMonth);
            RecordingMessageSink messages;
            const auto engine = payslip(year.firstYear,
                                        {{"payslip_date", row.dayMonth},
                                         {"Frequency", row.frequency},
                                         {"tax_code", "543L"},
                                         {"pay_for_period", "1000"}},
                                        messages);
            ASSERT_NE(engine, nullptr);
            engine->Run();
            EXPECT_TRUE(messages.messages.empty());
            // The period follows from the date and the frequency alone; the pay of 1000 plays no
            // part in it.
            EXPECT_EQ(engine->get("period_number"), std::string(row.period));
            // Each date of the year must give figures, not a failed Run.
            EXPECT_NE(engine->get("tax_due"), "N/A");
        }
        // 4 April is the last day but one: week 53 only when the year holds 29 February.
        RecordingMessageSink messages;
        const auto engine = payslip(
            year.firstYear, {{"payslip_date", "04/04"}, {"Frequency", "W"}, {"tax_code", "543L"}},
            messages);
        ASSERT_NE(engine, nullptr);
        engine->Run();
        // The tax year from 2007 holds 29 February 2008, so there 4 April is day 364 and opens
        // week 53. In the other years it is day 363, still in week 52.
        EXPECT_EQ(engine->get("period_number"), std::string(year.firstYear == 2007 ? "53" : "52"))
            << year.className;
    }
}

// A pay date that names no day, or a day outside the engine's tax year, would give another
// year's period or no figures at all: the run fails once and shows no figures.
TEST(IncomeTaxRun, PayDateOutsideTheTaxYearFailsTheRun) {
    struct Case {
        const char* date;  // "{y}" and "{n}" stand for the first and second calendar year
        const char* code;
        const char* letters;
    };
    // Each date is either just outside the year (the day before it starts, or the first day of the
    // next), far away, or impossible (31 February). Others are empty, a label, a bare number, or
    // written in another order or with other separators. The codes vary so that the K, BR, D and
    // suffix paths all meet a bad date.
    const std::vector<Case> cases = {
        {"05/04/{y}", "K453", "K"},     {"06/04/{n}", "543L", "L"}, {"30/04/{n}", "BR", "BR"},
        {"31/12/2001", "D0", "D"},      {"31/02/{n}", "543L", "L"}, {"", "K453", "K"},
        {"Payslip Date:", "543L", "L"}, {"0", "543L", "L"},         {"{y}-04-30", "543L", "L"},
        {"30.04.{y}", "543L", "L"},     {"N/A", "0T", "T"},
    };
    // Replaces every {y} with firstYear and every {n} with firstYear + 1. With 2007, "05/04/{y}"
    // becomes "05/04/2007", the day before that tax year starts.
    const auto place = [](std::string text, int firstYear) {
        for (const auto& [mark, year] : {std::pair{std::string("{y}"), firstYear},
                                         std::pair{std::string("{n}"), firstYear + 1}}) {
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), std::to_string(year));
        }
        return text;
    };
    for (const auto& year : kTaxYears) {
        for (const auto& row : cases) {
            // The marks are filled in per year, so each row misses every class's own year in the
            // same way.
            const std::string date = place(row.date, year.firstYear);
            SCOPED_TRACE(std::string(year.className) + " \"" + date + "\" " + row.code);
            RecordingMessageSink messages;
            // The date is left out of the inputs and set directly below, so payslip()'s "dd/mm"
            // placement never touches it.
            const auto engine = payslip(year.firstYear,
                                        {{"tax_code", row.code},
                                         {"pay_for_period", "2000"},
                                         {"pay_to_date", "1000"},
                                         {"tax_liability_year_to_date", "100"}},
                                        messages);
            ASSERT_NE(engine, nullptr);
            ASSERT_TRUE(engine->set("payslip_date", date));
            engine->Run();
            // The whole Run raises exactly one ArithmeticFailure, however many later steps depend
            // on the missing period.
            EXPECT_EQ(messages.messages,
                      std::vector<FormulaMessage>{FormulaMessage::ArithmeticFailure});
            // Every result a payslip reads shows "N/A", never a stale or partial figure.
            for (const auto* result : kResults) EXPECT_EQ(engine->get(result), "N/A") << result;
            // The code is still split into its letters even though the date failed.
            EXPECT_EQ(engine->get("tax_code_letter"), std::string(row.letters));
            // The inputs are left as they were given.
            EXPECT_EQ(engine->get("payslip_date"), date);
            EXPECT_EQ(engine->get("pay_for_period"), "2000");
        }
    }
}

TEST(IncomeTaxRun, PayThatIsNoNumberFailsTheRunWithoutEndingIt) {
    struct Case {
        const char* code;
        const char* property;
        const char* value;
        std::vector<const char*> notAvailable;
    };
    // From the failing step on every figure reads "N/A".
    const std::vector<const char*> taxFigures = {"taxable_pay_pre_rounding", "max_tax_deductible",
                                                 "tax_liability", "tax_due"};
    // The pays are malformed numbers, with two points or a lone point. A suffix or K code loses
    // every tax figure. BR also loses pay_for_period itself, whose step writes pay plus pay to
    // date back into it, and G_Value. D0 loses only tax_liability and tax_due.
    const std::vector<Case> cases = {
        {"543L", "pay_for_period", "1.2.3", taxFigures},
        {"543L", "pay_for_period", ".", taxFigures},
        {"543L", "pay_to_date", "12..5", taxFigures},
        {"K453", "pay_for_period", "1.2.3", taxFigures},
        {"BR", "pay_for_period", "1.2.3", {"pay_for_period", "G_Value", "tax_due"}},
        {"D0", "pay_for_period", "1.2.3", {"tax_liability", "tax_due"}},
    };
    // One earlier class and TaxClass2008.
    for (const int firstYear : {2006, 2008}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(taxYear(firstYear).className) + " " + row.code + " " +
                         row.property + " \"" + row.value + "\"");
            RecordingMessageSink messages;
            const auto engine = payslip(firstYear,
                                        {{"payslip_date", "30/04"},
                                         {"tax_code", row.code},
                                         {"pay_for_period", "2000"},
                                         {row.property, row.value}},
                                        messages);
            ASSERT_NE(engine, nullptr);
            // A failing step must not throw out of Run; the failure arrives only as messages.
            EXPECT_NO_THROW(engine->Run());
            EXPECT_FALSE(messages.messages.empty());
            // Any number of messages may come, but each one must be ArithmeticFailure.
            for (const auto message : messages.messages)
                EXPECT_EQ(message, FormulaMessage::ArithmeticFailure);
            // Only the listed figures are checked; the steps before the failing one keep their
            // figures.
            for (const auto* result : row.notAvailable)
                EXPECT_EQ(engine->get(result), "N/A") << result;
            // The period comes from the date and survives the failure: 30/04 gives period 1.
            EXPECT_EQ(engine->get("period_number"), "1");
        }
    }
}

TEST(IncomeTaxRun, ATaxYearOfJunkThatHoldsTheYearPlaceholderFailsTheRun) {
    // Each "XXXX" of a formula takes the tax year, and a value that holds the year takes it again
    // for each of its own "XXXX" in the formula after: such a year of 2,800 characters made a
    // figure of more than a million.
    std::string junkYear;
    // 400 copies of seven characters make 2,800 characters, with 400 placeholders and an unclosed
    // bracket after each one.
    for (int i = 0; i < 400; ++i) junkYear += "XXXX(1+";
    for (const auto& year : kTaxYears) {
        SCOPED_TRACE(year.className);
        RecordingMessageSink messages;
        const auto engine = payslip(year.firstYear,
                                    {{"payslip_date", "30/04"},
                                     {"tax_code", "543L"},
                                     {"pay_for_period", "2000"},
                                     {"pay_to_date", "4000"}},
                                    messages);
        ASSERT_NE(engine, nullptr);
        // Set after payslip(), so it replaces the year's own RefYear while the other payslip
        // inputs stay valid.
        ASSERT_TRUE(engine->set("RefYear", junkYear));
        engine->Run();
        // The Run must fail rather than give a figure, and at least one of its messages must be
        // ArithmeticFailure; others may come too.
        EXPECT_EQ(engine->get("tax_due"), "N/A");
        EXPECT_NE(std::find(messages.messages.begin(), messages.messages.end(),
                            FormulaMessage::ArithmeticFailure),
                  messages.messages.end());
        // No property text, the results included, may reach 20,000 characters. This bounds what
        // repeated substitution of the year can build.
        for (const auto& [name, value] : engine->properties())
            EXPECT_LT(value.size(), 20'000u) << name;
    }
}

TEST(IncomeTaxRun, ASecondRunStartsWithoutTheFailureOfTheFirst) {
    // D codes write every figure they read, so a second run shows whether the failure state of
    // the first was cleared.
    for (const int firstYear : {2007, 2008}) {
        SCOPED_TRACE(taxYear(firstYear).className);
        RecordingMessageSink messages;
        // "x.." is no number, so the D0 steps fail on the first Run.
        const auto engine = payslip(
            firstYear, {{"payslip_date", "30/04"}, {"tax_code", "D0"}, {"pay_for_period", "x.."}},
            messages);
        ASSERT_NE(engine, nullptr);
        engine->Run();
        // Recovery is checked only when the first Run did fail.
        ASSERT_EQ(engine->get("tax_due"), "N/A");
        ASSERT_TRUE(engine->set("pay_for_period", "3000"));
        // Clearing the sink leaves only the second Run's messages to check.
        messages.messages.clear();
        engine->Run();
        EXPECT_TRUE(messages.messages.empty());
        // With D0 and a pay of 3000, G_Value is 3 and the liability is 1200, two fifths of the
        // pay. An "N/A" left over from the first Run would show here.
        EXPECT_EQ(engine->get("G_Value"), "3");
        EXPECT_EQ(engine->get("tax_liability"), "1200");
        EXPECT_EQ(engine->get("tax_due"), "1200");
    }
}

// ---- The formula texts --------------------------------------------------------------------------

TEST(TaxScript, FormulaTextsByNumber) {
    // Formulas are numbered 1 to 44; 0, negative numbers and 45 give an empty text rather than a
    // failure.
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(0), U"");
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(-1), U"");
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(45), U"");
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(1), U"MTaxPeriod({payslip_date}) = {period_number}");
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(44), U"({tax_liability})={tax_due}");
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(16),
              U"(C1_XXXX({payslip_date})\u00D7{period_number}/{frequency_factor})t={threshold_1}");
    // Some numbers repeat an earlier formula's text exactly: 22 is 16 again and 23 is 17.
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(22), IncomeTaxEngine::scriptFormula(16));
    EXPECT_EQ(IncomeTaxEngine::scriptFormula(23), IncomeTaxEngine::scriptFormula(17));
    // Every formula from 1 to 44 holds an "=" that separates the expression from the variable it
    // fills.
    for (int n = 1; n <= 44; ++n) {
        const auto text = IncomeTaxEngine::scriptFormula(n);
        EXPECT_NE(text.find(U'='), formula::npos) << n;
    }
}

// One formula of the script evaluated on its own over the engine's variables, in both
// interpreter generations, with the settings Run gives: 4 decimals for "t", 2 for "rU" and "rD".
struct FormulaCase {
    int n;
    // Variables set before the step, on top of the Run settings the test gives every row.
    std::vector<std::pair<const char32_t*, const char32_t*>> values;
    std::vector<std::pair<const char32_t*, const char32_t*>> parameters;  // on the payslip date
    // The variable the formula writes, compared with result as exact text, grouping commas and a
    // bare leading point included, as in "2,884.00" and ".00".
    const char32_t* target;
    const char32_t* result;
};

// Each row traces one formula. 543 splits into one whole 500 and a remainder of 43 (formulas 4 and
// 5). 43 gives (43 × 10 + 9) / 12 = 36.583, taken up to 36.59, or 439 / 52 = 8.44, taken up to
// 8.45 weekly (formula 8). 1000 gives 2 and 0, then formula 6 takes one 500 off and formula 7 sets
// the remainder to 500. That remainder gives 5009 / 12 = 417.416, taken up to 417.42.
TEST(TaxScript, EachFormulaGivesTheSameFigureInBothGenerations) {
    const std::vector<FormulaCase> cases = {
        // clang-format off
        // Free pay of a code number: ((N × 10) + 9) / periods, cut to 4 decimals, up to pence.
        {3, {{U"tax_code_numeric", U"543"}}, {}, U"free_pay_for_period", U"453.25"},
        {3, {{U"tax_code_numeric", U"453"}}, {}, U"free_pay_for_period", U"378.25"},
        {3, {{U"tax_code_numeric", U"453"}, {U"frequency_factor", U"52"}},
         {}, U"free_pay_for_period", U"87.29"},
        {4, {{U"tax_code_numeric", U"543"}}, {}, U"tax_code_integer", U"1"},
        {4, {{U"tax_code_numeric", U"1000"}}, {}, U"tax_code_integer", U"2"},
        {4, {{U"tax_code_numeric", U"1"}}, {}, U"tax_code_integer", U"0"},
        {5, {{U"tax_code_numeric", U"543"}}, {}, U"tax_code_remainder", U"43"},
        {5, {{U"tax_code_numeric", U"1000"}}, {}, U"tax_code_remainder", U"0"},
        {5, {{U"tax_code_numeric", U"1"}}, {}, U"tax_code_remainder", U"1"},
        {6, {{U"tax_code_integer", U"2"}}, {}, U"tax_code_integer", U"1"},
        {7, {}, {}, U"tax_code_remainder", U"500"},
        {8, {{U"tax_code_remainder", U"43"}}, {}, U"free_pay_part_2", U"36.59"},
        {8, {{U"tax_code_remainder", U"500"}}, {}, U"free_pay_part_2", U"417.42"},
        {8, {{U"tax_code_remainder", U"500"}, {U"frequency_factor", U"52"}},
         {}, U"free_pay_part_2", U"96.33"},
        {8, {{U"tax_code_remainder", U"43"}, {U"frequency_factor", U"52"}},
         {}, U"free_pay_part_2", U"8.45"},
        {8, {{U"tax_code_remainder", U"1"}}, {}, U"free_pay_part_2", U"1.59"},
        {9, {{U"tax_code_integer", U"1"}}, {}, U"free_pay_part_1", U"416.67"},
        {10, {{U"free_pay_part_1", U"416.67"}, {U"free_pay_part_2", U"36.59"}},
         {}, U"free_pay", U"453.26"},
        {10, {{U"free_pay_part_1", U"416.67"}, {U"free_pay_part_2", U"417.42"}},
         {}, U"free_pay", U"834.09"},
        {11, {{U"free_pay", U"453.26"}, {U"period_number", U"2"}},
         {}, U"free_pay_for_period", U"906.52"},
        {14, {{U"pay_for_period", U"2000"}, {U"pay_to_date", U"0"},
          {U"additional_pay_for_period", U"378.25"}},
         {}, U"taxable_pay_pre_rounding", U"2378.25"},
        {15, {{U"pay_for_period", U"2000"}, {U"pay_to_date", U"0"},
          {U"free_pay_for_period", U"453.26"}},
         {}, U"taxable_pay_pre_rounding", U"1546.74"},
        // Band limits to date, cut to 4 decimals, and the same up to the pound for the tests.
        {17, {}, {{U"C2_0809", U"34600"}}, U"threshold_2", U"2883.3333"},
        {17, {{U"frequency_factor", U"52"}}, {{U"C2_0809", U"34800"}}, U"threshold_2", U"669.2307"},
        {17, {}, {{U"C2_0809", U"34800"}}, U"threshold_2", U"2900"},
        {16, {}, {{U"C1_0809", U"0"}}, U"threshold_1", U"0"},
        // No figure in force on the date: the call stands for nothing.
        {16, {}, {}, U"threshold_1", U"0"},
        {31, {{U"threshold_2", U"2883.3333"}}, {}, U"Cvalue2", U"2,884.00"},
        {31, {{U"threshold_2", U"669.2307"}}, {}, U"Cvalue2", U"670.00"},
        {31, {{U"threshold_2", U"2900"}}, {}, U"Cvalue2", U"2,900.00"},
        {30, {{U"threshold_1", U"0"}}, {}, U"Cvalue1", U".00"},
        {30, {{U"threshold_1", U"1115"}}, {}, U"Cvalue1", U"1,115.00"},
        {24, {{U"cumulative_annual_tax_1", U"223"}, {U"period_number", U"2"}},
         {}, U"threshold_tax_1", U"37.1666"},
        {25, {{U"cumulative_annual_tax_2", U"6920"}}, {}, U"threshold_tax_2", U"576.6666"},
        {27, {}, {{U"K1_0809", U"0"}}, U"cumulative_annual_tax_1", U"0"},
        {28, {}, {{U"K2_0809", U"6920"}}, U"cumulative_annual_tax_2", U"6920"},
        // The tax of each band: whole pounds of taxable pay, cut to 4 decimals, down to pence.
        {26, {{U"taxable_pay_pre_rounding", U"-235.76"}},
         {{U"R1_0809", U"10"}}, U"tax_liability", U"-23.6"},
        {26, {{U"taxable_pay_pre_rounding", U"146.74"}},
         {{U"R1_0809", U"10"}}, U"tax_liability", U"14.6"},
        {29, {{U"taxable_pay_pre_rounding", U"1546.74"}},
         {{U"R2_0809", U"20"}}, U"tax_liability", U"309.2"},
        {29, {{U"taxable_pay_pre_rounding", U"2546.99"}},
         {{U"R2_0809", U"20"}}, U"tax_liability", U"509.2"},
        {29, {{U"taxable_pay_pre_rounding", U"3093.48"}, {U"threshold_1", U"371.6666"},
          {U"threshold_tax_1", U"37.1666"}},
         {{U"R2_0809", U"22"}}, U"tax_liability", U"635.85"},
        {32, {{U"taxable_pay_pre_rounding", U"4546.74"}, {U"threshold_2", U"2883.3333"},
          {U"threshold_tax_2", U"576.6666"}},
         {{U"R3_0809", U"40"}}, U"tax_liability", U"1241.73"},
        {33, {{U"tax_liability", U"509.23456"}}, {}, U"tax_liability", U"509.23"},
        {34, {{U"tax_liability", U"1200"}, {U"tax_liability_year_to_date", U"600"}},
         {}, U"tax_due", U"600"},
        {35, {{U"pay_for_period", U"3001.55"}},
         {{U"M_0809", U"50"}}, U"max_tax_deductible", U"1500.775"},
        {36, {{U"tax_liability", U"553.8"}, {U"max_tax_deductible", U"250"}},
         {}, U"tax_due", U"303.8"},
        // D and BR codes: pay in whole pounds at one rate.
        {37, {{U"tax_code_numeric", U"0"}}, {}, U"Rate_by_G", U"1"},
        {37, {{U"tax_code_numeric", U""}}, {}, U"Rate_by_G", U"1"},
        {38, {}, {{U"G_0809", U"2"}}, U"G_Value", U"2"},
        {39, {{U"Rate_by_G", U"1"}, {U"G_Value", U"2"}}, {}, U"G_Value", U"3"},
        {41, {{U"pay_for_period", U"1000.5"}, {U"round_dec_down", U"0"}},
         {{U"R2_0809", U"20"}}, U"tax_liability", U"200"},
        {41, {{U"pay_for_period", U"3000.99"}, {U"round_dec_down", U"0"}},
         {{U"R2_0809", U"20"}}, U"tax_liability", U"600"},
        {42, {{U"pay_for_period", U"3001.5"}, {U"round_dec_down", U"0"}},
         {{U"R3_0809", U"40"}}, U"tax_liability", U"1200.4"},
        {40, {{U"pay_for_period", U"3000"}, {U"round_dec_down", U"0"}},
         {{U"R1_0809", U"10"}}, U"tax_liability", U"300"},
        {43, {{U"pay_for_period", U"3000"}, {U"pay_to_date", U"3000"}},
         {}, U"pay_for_period", U"6000"},
        {44, {{U"tax_liability", U"1200"}}, {}, U"tax_due", U"1200"},
        // The tax period and the split of the code.
        {1, {{U"payslip_date", U"30/06/2008"}}, {}, U"period_number", U"3"},
        {2, {{U"payslip_date", U"18/04/2008"}}, {}, U"period_number", U"2"},
        {2, {{U"payslip_date", U"05/04/2009"}}, {}, U"period_number", U"53"},
        {19, {{U"tax_code", U"543L"}}, {}, U"tax_code_letter", U"L"},
        {20, {{U"tax_code", U"543L"}}, {}, U"tax_code_numeric", U"543"},
        {19, {{U"tax_code", U"D0"}}, {}, U"tax_code_letter", U"D"},
        {20, {{U"tax_code", U"BR"}}, {}, U"tax_code_numeric", U""},
        {20, {{U"tax_code", U"BR"}}, {}, U"placebo", U"0"},
        // clang-format on
    };
    // This sink serves only the model engine; each formula reports to its harness's own messages.
    RecordingMessageSink sink;
    // The engine is used only for its property names, so each harness holds the same variables in
    // the same order as a TaxClass2008 engine.
    const auto model = createEngine("TaxClass2008", sink);
    ASSERT_NE(model, nullptr);
    // These are the names the formulas' _XXXX codes take with RefYear "08/09", so a row can give a
    // figure for, say, C2_0809.
    std::vector<formula::Text> codes;
    for (const auto* base : {U"C1", U"C2", U"K1", U"K2", U"R1", U"R2", U"R3", U"G", U"M"})
        codes.push_back(formula::Text(base) + U"_0809");
    // Every row runs in each interpreter generation the fixture offers, and all of them must give
    // the same text.
    for (const auto generation : formula::testing::kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(formula::testing::generationName(generation) + ": formula " +
                         std::to_string(row.n) + " into " + toUtf8(row.target));
            // Each row gets a new harness, so no value left by one formula reaches the next.
            formula::testing::Harness harness(generation);
            auto& interpreter = *harness.interpreter;
            for (const auto& [name, value] : model->properties())
                interpreter.AddVariable(fromUtf8(name));
            // The settings Run gives: 4 decimals for cutting, 2 for rounding up and down, and 12
            // periods a year. They also give frequency_factor_freepay 416.67, which formula 9
            // turns into free_pay_part_1 for one whole 500, and period 1 on 30/04/2008.
            for (const auto& [name, value] :
                 std::vector<std::pair<const char32_t*, const char32_t*>>{
                     {U"RefYear", U"08/09"},
                     {U"payslip_date", U"30/04/2008"},
                     {U"truncate_to_dec", U"4"},
                     {U"round_dec_up", U"2"},
                     {U"round_dec_down", U"2"},
                     {U"frequency_factor", U"12"},
                     {U"frequency_factor_freepay", U"416.67"},
                     {U"period_number", U"1"}}) {
                // Every one of these names is among the properties registered just above.
                interpreter.SetValue(name, value);
            }
            for (const auto& [name, value] : row.values)
                ASSERT_TRUE(interpreter.SetValue(name, value));
            harness.codes(codes);
            // Each parameter is keyed on the payslip date as it stands after the row's values. A
            // row with no entry for a code finds no figure, as the threshold_1 row with an empty
            // list shows.
            for (const auto& [code, value] : row.parameters)
                harness.parameters.values[{code, harness.value(U"payslip_date")}] = value;
            // For formula 29 with 3093.48 of taxable pay, the 3093 whole pounds less threshold_1
            // of 371.6666, at 22, give 598.6933. Adding threshold_tax_1 of 37.1666 makes 635.8599,
            // cut down to pence as 635.85. In formula 26, -235.76 becomes -236 whole pounds, and
            // at 10 that gives -23.6.
            harness.step(IncomeTaxEngine::scriptFormula(row.n));
            // The comparison is of exact text. Cvalue rows expect the grouped form, such as
            // "2,884.00", where 2883.3333 is taken up to the next pound.
            EXPECT_EQ(harness.value(row.target), formula::Text(row.result));
            // A formula evaluated on its own must raise no message in either generation.
            EXPECT_TRUE(harness.messages.messages.empty());
        }
    }
}

}  // namespace
}  // namespace levyline::engines
