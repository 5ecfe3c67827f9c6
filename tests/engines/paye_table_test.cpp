/*
 * Checks the PAYE band-and-rate table and the engines that read it. Each table row has a code of
 * base plus tax-year suffix and a list of dated steps, and payeValue answers a code on a day from
 * the first given number of rows by taking the latest step that has begun. Engines are made by
 * tax-class name and asked through their interpreter, or given inputs and Run. The Boge flag moves
 * every lookup to 6 April of the engine's own year while the period still comes from the real
 * payslip date. The last group checks the transcribed figures against each other and against the
 * published values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engines/engine.h"
#include "engines/income_tax/paye_table.h"

namespace levyline::engines {
namespace {

using namespace std::chrono;
using formula::Date;
using formula::fromUtf8;
using formula::RecordingMessageSink;
using formula::Text;
using formula::TextView;
using formula::toUtf8;

// One engine class per tax year; rows is how many leading table rows that class can see, 72 early
// rows plus 18 per year from 2005-06 up to its own, so 2007 has 72 + 3 × 18 = 126.
struct TaxClass {
    const char* name;
    std::size_t rows;
    const char* refYear;
    int firstYear;
};

constexpr std::array<TaxClass, 4> kTaxClasses = {{
    {"TaxClass2005", 90, "05/06", 2005},
    {"TaxClass2006", 108, "06/07", 2006},
    {"TaxClass2007", 126, "07/08", 2007},
    {"TaxClass2008", 144, "08/09", 2008},
}};

// The whole table: 18 base codes for each of the four early years (72) plus four blocks of 18, so
// passing it to payeValue makes every row visible.
constexpr std::size_t kAllRows = 144;

// EXPECT_NE records the failure but still returns the null pointer, so each caller asserts
// non-null before dereferencing it.
std::unique_ptr<Engine> create(const char* className, RecordingMessageSink& messages) {
    auto engine = createEngine(className, messages);
    EXPECT_NE(engine, nullptr) << className;
    return engine;
}

// A parameter call on the engine's own table, asked the way a formula step asks it, with the
// payslip date as its argument. Run would refuse some of the date texts tried here before any
// lookup, so the engine's interpreter is driven directly.
std::string lookUp(Engine& engine, const std::string& code) {
    // For code "C2_0809" the request text is C2_0809({payslip_date}); the answer comes back as
    // text and is turned into UTF-8 so it compares with the string literals of the cases.
    return toUtf8(engine.interpreter().RequestValues(fromUtf8(code) + U"({payslip_date})"));
}

// ---- The lookup by code and day ---------------------------------------------------------------

struct LookupCase {
    // rows limits the lookup to that many leading table rows; value is the expected text, where an
    // empty text means no step applies.
    const char* code;
    Date date;
    std::size_t rows;
    const char* value;
};

// The trace names code, date and row count, so a failing case in a long list can be told apart.
void expectLookups(const std::vector<LookupCase>& cases) {
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.code) + " at " + toUtf8(formula::dateText(row.date)) + " in " +
                     std::to_string(row.rows) + " rows");
        EXPECT_EQ(toUtf8(payeValue(fromUtf8(row.code), row.date, row.rows)), row.value);
    }
}

// C2_0809 has steps 34600 from 6 April, 36000 from 18 May and 34800 from 7 September, so 17 May
// gives 34600 and 18 May gives 36000; the last step keeps applying after the tax year ends, which
// is why 2020 still gives 34800.
TEST(PayeValue, TheLatestStepThatHasBegunApplies) {
    expectLookups({
        // A new value applies on its own date; before the first step there is none.
        {"C2_0809", 2008y / April / 5, kAllRows, ""},
        {"C2_0809", 2008y / April / 6, kAllRows, "34600"},
        {"C2_0809", 2008y / May / 17, kAllRows, "34600"},
        {"C2_0809", 2008y / May / 18, kAllRows, "36000"},
        {"C2_0809", 2008y / September / 6, kAllRows, "36000"},
        {"C2_0809", 2008y / September / 7, kAllRows, "34800"},
        {"C2_0809", 2009y / April / 5, kAllRows, "34800"},
        {"C2_0809", 2020y / January / 1, kAllRows, "34800"},
        {"K2_0809", 2008y / April / 5, kAllRows, ""},
        {"K2_0809", 2008y / April / 6, kAllRows, "6920"},
        {"K2_0809", 2008y / May / 18, kAllRows, "7200"},
        {"K2_0809", 2008y / September / 6, kAllRows, "7200"},
        {"K2_0809", 2008y / September / 7, kAllRows, "6960"},
        {"B2_0809", 2008y / September / 7, kAllRows, "34800"},
        // Only B2, C2 and K2 change on 7 September 2008.
        {"C1_0809", 2008y / April / 6, kAllRows, "0"},
        {"C1_0809", 2008y / September / 7, kAllRows, "0"},
        {"K1_0809", 2008y / May / 18, kAllRows, "0"},
        {"R1_0809", 2008y / September / 30, kAllRows, "0"},
        {"R2_0809", 2008y / April / 6, kAllRows, "20"},
        {"R2_0809", 2009y / March / 1, kAllRows, "20"},
        {"R2_0809", 2008y / April / 5, kAllRows, ""},
        // 2002-03 changed on 18 June, not 18 May.
        {"B1_0203", 2002y / May / 18, kAllRows, "1880"},
        {"B1_0203", 2002y / June / 17, kAllRows, "1880"},
        {"B1_0203", 2002y / June / 18, kAllRows, "1920"},
        // Trailing zeros are part of the stored text.
        {"K2_0506", 2005y / April / 6, kAllRows, "6665.60"},
        {"K2_0405", 2004y / May / 18, kAllRows, "6665.6"},
        {"K2_0607", 2006y / April / 6, kAllRows, "6877.20"},
        {"K2_0708", 2007y / May / 18, kAllRows, "7344.40"},
        // B1 of 2000-01 stays put while C1 moves.
        {"B1_0001", 2000y / May / 17, kAllRows, "1500"},
        {"B1_0001", 2000y / May / 18, kAllRows, "1500"},
        {"C1_0001", 2000y / May / 17, kAllRows, "1500"},
        {"C1_0001", 2000y / May / 18, kAllRows, "1520"},
    });
}

// Matching is exact on case and spaces with no prefix match, and an unknown code gives the empty
// text rather than a near row.
TEST(PayeValue, CodesAreMatchedExactly) {
    expectLookups({
        {"c2_0809", 2008y / May / 18, kAllRows, ""},
        {"C2_0809 ", 2008y / May / 18, kAllRows, ""},
        {" C2_0809", 2008y / May / 18, kAllRows, ""},
        {"C2", 2008y / May / 18, kAllRows, ""},
        {"C2_", 2008y / May / 18, kAllRows, ""},
        {"", 2008y / May / 18, kAllRows, ""},
        // There is no 2003-04 and nothing after 2008-09.
        {"C2_0304", 2003y / May / 18, kAllRows, ""},
        {"C2_0910", 2009y / May / 18, kAllRows, ""},
        {"K2_0910", 2009y / May / 18, kAllRows, ""},
    });
}

// With 90 rows the table ends at M1_0506, so K2_0607 finds nothing there, yet it is found once 108
// rows are allowed.
TEST(PayeValue, EachClassHoldsTheRowsUpToItsOwnYear) {
    expectLookups({
        {"K2_0506", 2005y / May / 17, 90, "6665.60"},
        {"K2_0506", 2005y / May / 18, 90, "6877.20"},
        {"K2_0506", 2005y / April / 5, 90, ""},
        {"K2_0506", 2006y / April / 6, 90, "6877.20"},
        {"M1_0506", 2005y / May / 18, 90, "0"},
        {"K2_0607", 2006y / May / 18, 90, ""},
        {"B1_0607", 2006y / May / 18, 90, ""},
        {"C2_0607", 2006y / May / 18, 108, "33300"},
        {"C2_0607", 2006y / April / 6, 108, "32400"},
        {"M1_0607", 2006y / May / 18, 108, "0"},
        {"K2_0708", 2007y / May / 18, 108, ""},
        {"K2_0708", 2007y / May / 18, 126, "7344.40"},
        {"M1_0708", 2007y / May / 18, 126, "0"},
        {"K2_0809", 2008y / May / 18, 126, ""},
        {"B1_0809", 2008y / May / 18, 126, ""},
        // Rows of earlier years are there in every class.
        {"K2_0405", 2004y / April / 6, 90, "6474.8"},
        {"B1_0001", 2000y / April / 6, 90, "1500"},
    });
}

// Dates are read day first, so 7/9/2008 is 7 September and gives the 34800 step; 31/02/2008 is
// refused, not rolled into March.
TEST(PayeValue, DateTextsAreReadAsDaysWhateverTheirForm) {
    // A text names a day in either form, with or without leading zeros; anything else names none.
    const std::vector<std::pair<const char32_t*, const char*>> cases = {
        {U"07/09/2008", "34800"},    {U"7/9/2008", "34800"},  {U"6/9/2008", "36000"},
        {U"06 April 2008", "34600"}, {U"18/5/2008", "36000"}, {U"17/5/2008", "34600"},
    };
    // readDate must succeed before payeValue is asked, so each value here checks both the reading
    // and the step it selects.
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(toUtf8(text));
        const auto day = formula::readDate(text);
        ASSERT_TRUE(day.has_value());
        EXPECT_EQ(toUtf8(payeValue(U"C2_0809", *day, kAllRows)), value);
    }
    for (const auto* text : {U"", U"Payslip Date:", U"0", U"31/02/2008"})
        EXPECT_FALSE(formula::readDate(text).has_value()) << toUtf8(text);
}

// ---- Lookups through an engine ----------------------------------------------------------------

struct EngineLookupCase {
    // boge is passed to setBoge; date is the raw text set as payslip_date, which need not name a
    // valid day.
    const char* className;
    bool boge;
    const char* code;
    const char* date;  // the payslip date text the call passes
    const char* value;
};

// With Boge the day is 6 April of the engine's own year, even for earlier years' rows:
// TaxClass2008 asks K2_0708 as at 6 April 2008, after both 2007-08 steps, so it gets the 18 May
// figure 7344.40.
TEST(PayeLookup, EnginesAnswerFromTheirOwnTableAndBogeTakesTheYearStart) {
    const std::vector<EngineLookupCase> cases = {
        {"TaxClass2008", false, "C2_0809", "05/04/2008", ""},
        {"TaxClass2008", false, "C2_0809", "18/05/2008", "36000"},
        {"TaxClass2008", false, "C2_0809", "7/9/2008", "34800"},
        {"TaxClass2008", false, "C2_0809", "07/09/2008", "34800"},
        {"TaxClass2008", false, "K2_0809", "06 April 2008", "6920"},
        // A text that names no day gives nothing.
        {"TaxClass2008", false, "C2_0809", "Payslip Date:", ""},
        {"TaxClass2008", false, "C2_0809", "", ""},
        {"TaxClass2008", false, "C2_0809", "31/02/2008", ""},
        // With Boge every lookup is as at 6 April, whatever the text.
        {"TaxClass2008", true, "C2_0809", "20/10/2008", "34600"},
        {"TaxClass2008", true, "C2_0809", "", "34600"},
        {"TaxClass2008", true, "C2_0809", "Payslip Date:", "34600"},
        {"TaxClass2008", true, "K2_0809", "07/09/2008", "6920"},
        {"TaxClass2008", true, "K2_0708", "20/10/2008", "7344.40"},
        {"TaxClass2008", true, "K2_0506", "20/10/2008", "6877.20"},
        {"TaxClass2005", false, "K2_0506", "17/05/2005", "6665.60"},
        {"TaxClass2005", false, "K2_0506", "18/05/2005", "6877.20"},
        {"TaxClass2005", false, "K2_0506", "05/04/2005", ""},
        {"TaxClass2005", false, "K2_0506", "06/04/2006", "6877.20"},
        // "06/04/2005" is 6 April, not 4 June (which would give the 18 May figure).
        {"TaxClass2005", true, "K2_0506", "20/10/2005", "6665.60"},
        {"TaxClass2005", true, "K2_0506", "Payslip Date:", "6665.60"},
        {"TaxClass2005", true, "K2_0405", "20/10/2005", "6665.6"},
        {"TaxClass2006", true, "C2_0607", "20/10/2006", "32400"},
        {"TaxClass2006", false, "C2_0607", "18/05/2006", "33300"},
        {"TaxClass2006", true, "K2_0607", "", "6877.20"},
        {"TaxClass2007", false, "K2_0708", "18/05/2007", "7344.40"},
        {"TaxClass2007", true, "K2_0708", "18/05/2007", "7068"},
        {"TaxClass2007", true, "C1_0708", "01/01/2008", "2150"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.className) + (row.boge ? " with Boge: " : ": ") + row.code +
                     " at \"" + row.date + "\"");
        // A fresh sink and engine per case keep settings and messages from leaking between cases.
        RecordingMessageSink messages;
        const auto engine = create(row.className, messages);
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->setBoge(row.boge));
        ASSERT_TRUE(engine->set("payslip_date", row.date));
        // Unreadable date texts, such as the label "Payslip Date:", reach the lookup here and give
        // the empty text.
        EXPECT_EQ(lookUp(*engine, row.code), row.value);
        // The caller's date text is the one it passed.
        EXPECT_EQ(engine->get("payslip_date"), row.date);
        // A lookup that finds nothing yields empty text without reporting any message.
        EXPECT_TRUE(messages.messages.empty());
    }
}

// What Run itself reads from the table: with an income far into the higher band the tax of the
// first two bands (K2) and the band limit to date (C2 × period / 12) both show.
struct BogeRunCase {
    const char* className;
    const char* refYear;
    const char* payslipDate;
    bool boge;
    const char* periodNumber;
    const char* k2;
    const char* threshold2;
};

// Boge changes which step is read but not the period: for 2005 on 20/06/2005 both runs are period
// 3, giving 32400 × 3 / 12 = 8100 without Boge and 31400 × 3 / 12 = 7850 with it.
TEST(PayeLookup, BogeMakesRunUseTheYearStartFiguresButTheRealPeriod) {
    const std::vector<BogeRunCase> cases = {
        {"TaxClass2005", "05/06", "20/06/2005", false, "3", "6877.20", "8100"},
        {"TaxClass2005", "05/06", "20/06/2005", true, "3", "6665.60", "7850"},
        {"TaxClass2006", "06/07", "20/06/2006", false, "3", "7068", "8325"},
        {"TaxClass2006", "06/07", "20/06/2006", true, "3", "6877.20", "8100"},
        {"TaxClass2007", "07/08", "20/06/2007", false, "3", "7344.40", "8650"},
        {"TaxClass2007", "07/08", "20/06/2007", true, "3", "7068", "8325"},
        {"TaxClass2008", "08/09", "20/10/2008", false, "7", "6960", "20300"},
        {"TaxClass2008", "08/09", "20/10/2008", true, "7", "6920", "20183.3333"},
        // Without leading zeros the date is the same day.
        {"TaxClass2008", "08/09", "7/9/2008", false, "6", "6960", "17400"},
        {"TaxClass2008", "08/09", "6/9/2008", false, "6", "7200", "18000"},
        {"TaxClass2008", "08/09", "06/09/2008", false, "6", "7200", "18000"},
        // Rows of an earlier year answer through RefYear like any other.
        {"TaxClass2008", "05/06", "20/10/2008", false, "7", "6877.20", "18900"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.className) + (row.boge ? " with Boge at " : " at ") +
                     row.payslipDate + " for " + row.refYear);
        RecordingMessageSink messages;
        const auto engine = create(row.className, messages);
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->setBoge(row.boge));
        // Every input is set before Run, and a refused name stops the case at once rather than
        // running on a partial setup.
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, const char*>>{{"RefYear", row.refYear},
                                                              {"payslip_date", row.payslipDate},
                                                              {"tax_code", "0T"},
                                                              {"Frequency", "M"},
                                                              {"cumulative", "Y"},
                                                              {"pay_for_period", "60000"}}) {
            ASSERT_TRUE(engine->set(name, value));
        }
        engine->Run();
        EXPECT_TRUE(messages.messages.empty());
        // Monthly periods start on the 6th, so 6 September is period 6 and 20 October period 7.
        EXPECT_EQ(engine->get("period_number"), row.periodNumber);
        EXPECT_EQ(engine->get("cumulative_annual_tax_2"), row.k2);
        EXPECT_EQ(engine->get("threshold_2"), row.threshold2);
        // Run leaves the caller's payslip date as it was set, even when Boge made it read the
        // year-start figures.
        EXPECT_EQ(engine->get("payslip_date"), row.payslipDate);
    }
}

// ---- The code list ----------------------------------------------------------------------------

// The table order written out from the base codes: four early years under each base code, then
// one block per later year, each in its own order.
std::vector<std::string> expectedCodeOrder() {
    const std::vector<std::string> base = {"B1",  "B2",  "C1",  "C2",  "K1", "K2",
                                           "R1",  "R2",  "R3",  "G",   "M",  "SK1",
                                           "SK2", "SR1", "SR2", "SR3", "G1", "M1"};
    const std::vector<std::string> order0506 = {"B1",  "B2",  "K1",  "K2",  "R1", "R2",
                                                "R3",  "G",   "M",   "C1",  "C2", "SK1",
                                                "SK2", "SR1", "SR2", "SR3", "G1", "M1"};
    const std::vector<std::string> order0607 = {"B1", "B2",  "C1",  "C2",  "K1", "SK2",
                                                "R1", "R2",  "R3",  "G",   "M",  "SK1",
                                                "K2", "SR1", "SR2", "SR3", "G1", "M1"};
    std::vector<std::string> codes;
    for (const auto& code : base)
        for (const auto* suffix : {"0001", "0102", "0203", "0405"})
            codes.push_back(code + "_" + suffix);
    for (const auto& code : order0506) codes.push_back(code + "_0506");
    for (const auto& code : order0607) codes.push_back(code + "_0607");
    for (const auto& code : order0607) codes.push_back(code + "_0708");
    for (const auto& code : base) codes.push_back(code + "_0809");
    return codes;
}

// Each class's list is compared with the leading entries of the full order, so a smaller class
// must list a prefix of the larger one, shifted by the empty element 0.
TEST(ParameterCodes, EachClassListsItsRowsInTableOrderAfterAnEmptyElement) {
    const auto expected = expectedCodeOrder();
    ASSERT_EQ(expected.size(), kAllRows);
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass.name, messages);
        ASSERT_NE(engine, nullptr);
        const auto& codes = std::as_const(*engine).interpreter().ParameterCodes();
        ASSERT_EQ(codes.size(), taxClass.rows + 1);
        EXPECT_EQ(codes[0], U"");
        for (std::size_t i = 1; i < codes.size(); ++i)
            EXPECT_EQ(toUtf8(codes[i]), expected[i - 1]) << "element " << i;
    }
}

// The landmarks are the first and last element of each block; indexes past a class's row count are
// skipped, and at() throws rather than reading past the end.
TEST(ParameterCodes, LandmarkElementsOfEachClass) {
    const std::vector<std::pair<std::size_t, const char*>> landmarks = {
        {1, "B1_0001"},   {72, "M1_0405"},  {73, "B1_0506"},  {90, "M1_0506"},  {91, "B1_0607"},
        {108, "M1_0607"}, {109, "B1_0708"}, {126, "M1_0708"}, {127, "B1_0809"}, {144, "M1_0809"},
    };
    for (const auto& taxClass : kTaxClasses) {
        RecordingMessageSink messages;
        const auto engine = create(taxClass.name, messages);
        ASSERT_NE(engine, nullptr);
        const auto& codes = std::as_const(*engine).interpreter().ParameterCodes();
        for (const auto& [index, code] : landmarks) {
            if (index > taxClass.rows) continue;
            SCOPED_TRACE(std::string(taxClass.name) + " element " + std::to_string(index));
            EXPECT_EQ(toUtf8(codes.at(index)), code);
        }
    }
}

// The year comes from the first two suffix digits: "C2_0506" gives 2005 and is looked up on 5
// April 2006, the last day of that tax year.
TEST(ParameterCodes, EveryListedCodeHasARowInItsClass) {
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass.name, messages);
        ASSERT_NE(engine, nullptr);
        const auto& codes = std::as_const(*engine).interpreter().ParameterCodes();
        for (std::size_t i = 1; i < codes.size(); ++i) {
            // Every row has a value by the end of its own tax year.
            const int suffixYear =
                2000 + std::stoi(toUtf8(codes[i].substr(codes[i].size() - 4, 2)));
            const Date yearEnd = year{suffixYear + 1} / April / 5;
            EXPECT_NE(payeValue(codes[i], yearEnd, taxClass.rows), U"") << toUtf8(codes[i]);
        }
    }
}

// ---- Integrity of the table as transcribed ----------------------------------------------------

std::string suffixOf(const Text& code) {
    return toUtf8(code.substr(code.size() - 4));
}
std::string baseOf(const Text& code) {
    return toUtf8(code.substr(0, code.size() - 5));
}

// set::insert returns false in second for a code already seen, which flags a repeated row.
TEST(PayeTable, CodesAreUniqueAndHaveNoRowsFor2003) {
    const auto& table = payeTable();
    ASSERT_EQ(table.size(), kAllRows);
    std::set<Text> seen;
    for (const auto& row : table) {
        EXPECT_TRUE(seen.insert(row.code).second) << "repeated " << toUtf8(row.code);
        EXPECT_NE(suffixOf(row.code), "0304");
    }
}

// Each suffix maps to its start days, 2002-03 changing on 18 June, and 2008-09 B2, C2 and K2 get a
// third step on 7 September.
TEST(PayeTable, StepsBeginOnTheDatesOfTheirTaxYear) {
    const std::vector<std::pair<std::string, std::vector<Date>>> dates = {
        {"0001", {2000y / April / 6, 2000y / May / 18}},
        {"0102", {2001y / April / 6, 2001y / May / 18}},
        {"0203", {2002y / April / 6, 2002y / June / 18}},
        {"0405", {2004y / April / 6, 2004y / May / 18}},
        {"0506", {2005y / April / 6, 2005y / May / 18}},
        {"0607", {2006y / April / 6, 2006y / May / 18}},
        {"0708", {2007y / April / 6, 2007y / May / 18}},
        {"0809", {2008y / April / 6, 2008y / May / 18}},
    };
    for (const auto& row : payeTable()) {
        SCOPED_TRACE(toUtf8(row.code));
        std::vector<Date> expected;
        for (const auto& [suffix, steps] : dates)
            if (suffix == suffixOf(row.code)) expected = steps;
        // A suffix with no entry in the list fails here, so a row of an unlisted year cannot slip
        // through unchecked.
        ASSERT_FALSE(expected.empty());
        const auto base = baseOf(row.code);
        if (suffixOf(row.code) == "0809" && (base == "B2" || base == "C2" || base == "K2"))
            expected.push_back(2008y / September / 7);
        std::vector<Date> actual;
        for (const auto& step : row.steps) actual.push_back(step.from);
        EXPECT_EQ(actual, expected);
        // Strictly rising starts are what let the latest begun step be picked without ties.
        for (std::size_t i = 1; i < row.steps.size(); ++i)
            EXPECT_LT(sys_days{row.steps[i - 1].from}, sys_days{row.steps[i].from});
    }
}

// Values must be plain decimal texts that readNumber can parse, and the seven codes with no
// figures must hold "0" in every step.
TEST(PayeTable, ValuesArePlainNumbersAndTheUnusedCodesAreZero) {
    for (const auto& row : payeTable()) {
        SCOPED_TRACE(toUtf8(row.code));
        const auto base = baseOf(row.code);
        const bool unused = base == "SK1" || base == "SK2" || base == "SR1" || base == "SR2" ||
                            base == "SR3" || base == "G1" || base == "M1";
        for (const auto& step : row.steps) {
            const std::string value = toUtf8(step.value);
            // Digits and at most one point: no sign, no separator, no blank.
            EXPECT_FALSE(value.empty());
            EXPECT_EQ(value.find_first_not_of("0123456789."), std::string::npos) << value;
            EXPECT_LE(std::count(value.begin(), value.end(), '.'), 1) << value;
            if (unused) {
                EXPECT_EQ(value, "0");
            }
        }
    }
}

// The band and rate figures of every year, step by step as they apply from 6 April, from
// 18 May (18 June in 2002-03) and, for 2008-09, from 7 September.
struct YearFigures {
    const char* suffix;
    std::vector<std::pair<const char*, const char*>> values;  // code: "step 1 / step 2 / step 3"
};

// Joins the step values with " / " in step order, e.g. "34600 / 36000 / 34800", to compare with
// one published line.
std::string stepsText(const PayeRow& row) {
    std::string text;
    for (const auto& step : row.steps) text += (text.empty() ? "" : " / ") + toUtf8(step.value);
    return text;
}

// Years up to 2007-08 list six codes and get five rate codes added, and 2008-09 lists all eleven,
// so 8 × 11 codes must each match exactly one row.
TEST(PayeTable, FiguresOfEveryYearAsPublished) {
    const std::vector<YearFigures> years = {
        {"0001",
         {{"B1", "1500 / 1500"},
          {"B2", "26500 / 26880"},
          {"C1", "1500 / 1520"},
          {"C2", "28000 / 28400"},
          {"K1", "150 / 152"},
          {"K2", "5980 / 6065.6"}}},
        {"0102",
         {{"B1", "1520 / 1880"},
          {"B2", "26880 / 27520"},
          {"C1", "1520 / 1880"},
          {"C2", "28400 / 29400"},
          {"K1", "152 / 188"},
          {"K2", "6065.6 / 6242.4"}}},
        {"0203",
         {{"B1", "1880 / 1920"},
          {"B2", "27520 / 27980"},
          {"C1", "1880 / 1920"},
          {"C2", "29400 / 29900"},
          {"K1", "188 / 192"},
          {"K2", "6242.4 / 6347.6"}}},
        {"0405",
         {{"B1", "1920 / 2020"},
          {"B2", "28540 / 29380"},
          {"C1", "1920 / 2020"},
          {"C2", "30500 / 31400"},
          {"K1", "192 / 202"},
          {"K2", "6474.8 / 6665.6"}}},
        {"0506",
         {{"B1", "2020 / 2090"},
          {"B2", "29380 / 30310"},
          {"C1", "2020 / 2090"},
          {"C2", "31400 / 32400"},
          {"K1", "202 / 209"},
          {"K2", "6665.60 / 6877.20"}}},
        {"0607",
         {{"B1", "2090 / 2150"},
          {"B2", "30310 / 31150"},
          {"C1", "2090 / 2150"},
          {"C2", "32400 / 33300"},
          {"K1", "209 / 215"},
          {"K2", "6877.20 / 7068"}}},
        {"0708",
         {{"B1", "2150 / 2230"},
          {"B2", "31150 / 32370"},
          {"C1", "2150 / 2230"},
          {"C2", "33300 / 34600"},
          {"K1", "215 / 223"},
          {"K2", "7068 / 7344.40"}}},
        {"0809",
         {{"B1", "0 / 0"},
          {"B2", "34600 / 36000 / 34800"},
          {"C1", "0 / 0"},
          {"C2", "34600 / 36000 / 34800"},
          {"K1", "0 / 0"},
          {"K2", "6920 / 7200 / 6960"},
          {"R1", "0 / 0"},
          {"R2", "20 / 20"},
          {"R3", "40 / 40"},
          {"G", "2 / 2"},
          {"M", "50 / 50"}}},
    };
    std::size_t checked = 0;
    for (const auto& year : years) {
        auto values = year.values;
        // Before 2008-09 the starting rate R1 is 10; in 2008-09 it is 0, so that year's rates are
        // written out in full.
        if (std::string(year.suffix) != "0809") {
            // The rates did not change from 2000-01 to 2007-08.
            for (const auto& rate :
                 std::vector<std::pair<const char*, const char*>>{{"R1", "10 / 10"},
                                                                  {"R2", "22 / 22"},
                                                                  {"R3", "40 / 40"},
                                                                  {"G", "2 / 2"},
                                                                  {"M", "50 / 50"}}) {
                values.push_back(rate);
            }
        }
        for (const auto& [base, expected] : values) {
            const std::string code = std::string(base) + "_" + year.suffix;
            SCOPED_TRACE(code);
            for (const auto& row : payeTable()) {
                if (toUtf8(row.code) != code) continue;
                EXPECT_EQ(stepsText(row), expected);
                ++checked;
            }
        }
    }
    // A code missing from the table lowers the count and a duplicated one raises it, even when
    // every compared text matched.
    EXPECT_EQ(checked, 8u * 11u);
}

// From 2005-06 on the figures hang together: the tax on band 1 is its width at the first rate,
// the tax on bands 1 and 2 adds the width of band 2 at the second rate, and the band widths are
// the differences of the limits. A slip in any one figure breaks one of these.
TEST(PayeTable, FiguresFrom2005HangTogetherAtEveryStep) {
    // The day of each step is checked, so a figure wrong only after 18 May or 7 September is still
    // caught.
    struct Year {
        const char* suffix;
        std::vector<Date> steps;
    };
    const std::vector<Year> years = {
        {"0506", {2005y / April / 6, 2005y / May / 18}},
        {"0607", {2006y / April / 6, 2006y / May / 18}},
        {"0708", {2007y / April / 6, 2007y / May / 18}},
        {"0809", {2008y / April / 6, 2008y / May / 18, 2008y / September / 7}},
    };
    for (const auto& year : years) {
        for (const auto& day : year.steps) {
            SCOPED_TRACE(std::string(year.suffix) + " from " + toUtf8(formula::dateText(day)));
            // A figure that does not read as a number records a failure and returns NaN, so every
            // relation using it also fails.
            const auto figure = [&](const char* base) {
                const auto text =
                    payeValue(fromUtf8(std::string(base) + "_" + year.suffix), day, kAllRows);
                const auto value = formula::readNumber(text);
                EXPECT_TRUE(value.has_value()) << base << " reads \"" << toUtf8(text) << "\"";
                return value.value_or(NAN);
            };
            const double c1 = figure("C1"), c2 = figure("C2"), k1 = figure("K1"), k2 = figure("K2"),
                         r1 = figure("R1"), r2 = figure("R2"), b1 = figure("B1"), b2 = figure("B2");
            // For 2005-06 from 6 April, C1 2020 at R1 10 % gives K1 202, and K2 = 202 + (31400 −
            // 2020) × 22 / 100 = 6665.6; in 2008-09 C1, K1 and R1 are 0, so K2 = 34600 × 20 / 100
            // = 6920.
            EXPECT_NEAR(k1, c1 * r1 / 100, 1e-9);
            EXPECT_NEAR(k2, k1 + (c2 - c1) * r2 / 100, 1e-9);
            // B1 is the width of band 1, equal to C1, and B2 the width of band 2, C2 − C1, so
            // 31400 − 2020 = 29380 in 2005-06.
            EXPECT_NEAR(b1, c1, 1e-9);
            EXPECT_NEAR(b2, c2 - c1, 1e-9);
        }
    }
}

}  // namespace
}  // namespace levyline::engines
