/*
 * Tests the director's NI engines for 2005 to 2008 through their property interface. A Calculation
 * makes a fresh engine, sets text inputs and runs it, and properties are read back as text.
 * calculate() puts the three inputs the payslip always sets before the caller's. Figures are
 * compared by value, and expectNoOtherCellWritten checks that no letter's result cells were
 * written except those expected. Hand-worked rows pin known figures, and reckon() recomputes every
 * letter near each limit in whole pence from the year's tables. The remaining tests cover category
 * counts, unusable inputs, Boge, categories without rates and a second run on one engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engines/director_ni/director_ni_engine.h"
#include "engines/engine.h"
#include "engines/ni/ni_tables.h"
#include "formula/number.h"

namespace levyline::engines {
namespace {

using formula::FormulaMessage;
using formula::Text;
using formula::TextView;
using formula::toUtf8;

using Inputs = std::vector<std::pair<std::string, std::string>>;

// The classes in year order; the interface test expects directorNiClassNames() to list them in
// this same order.
const char* const kClasses[] = {"NIDClass2005", "NIDClass2006", "NIDClass2007", "NIDClass2008"};
// Each letter here has five result cells, one per entry of kColumns. X is not listed because it
// has no cells at all.
const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "J", "L", "S"};
const char* const kColumns[] = {"_1a", "_1b", "_1c", "_1d", "_1e"};

// One calculation of a director's NI: a new engine, its inputs, Run.
struct Calculation {
    // messages is declared before engine, so it is already built when the engine is created with
    // it. A missing class is reported once and leaves engine null. Boge is switched on before any
    // input is set, and each set must succeed, with a failure naming the input.
    explicit Calculation(const std::string& className, const Inputs& inputs = {}, bool boge = false)
        : engine(createDirectorNiEngine(className, messages)) {
        if (!engine) {
            ADD_FAILURE() << "no engine " << className;
            return;
        }
        if (boge) {
            EXPECT_TRUE(engine->setBoge(true));
        }
        for (const auto& [name, value] : inputs) EXPECT_TRUE(engine->set(name, value)) << name;
    }
    Calculation& run() {
        // Without an engine the run does nothing; returning *this lets a caller build and run a
        // Calculation in one expression.
        if (engine) engine->Run();
        return *this;
    }
    std::string operator[](const std::string& name) const {
        // A property the engine lacks reads as a text that no expected figure in these tests has,
        // so the comparison fails and shows the name.
        return engine->get(name).value_or("<no property>");
    }

    formula::RecordingMessageSink messages;
    std::unique_ptr<Engine> engine;
};

// The inputs as the payslip calculation sets them, with the caller's extras after them.
Calculation calculate(const std::string& className, const Inputs& inputs) {
    // These defaults are the table method off, one category and a whole year as director. The
    // caller's inputs are set after them, so a caller's weeks_as_director of "26" overrides the
    // "0".
    Inputs all = {{"IsTable", "N"}, {"cat_count", "1"}, {"weeks_as_director", "0"}};
    all.insert(all.end(), inputs.begin(), inputs.end());
    Calculation calculation(className, all);
    calculation.run();
    return calculation;
}

// A figure compared by value: the engine's text forms ("3420.6", "3420.60") are its own business.
void expectFigure(const Calculation& calculation, const std::string& name,
                  const std::string& expected) {
    const std::string actual = calculation[name];
    // Both texts are read as numbers, so "3420.6" and "3420.60" compare equal, while "N/A" or "<no
    // property>" would not match a figure.
    EXPECT_TRUE(formula::C(formula::fromUtf8(actual)) == formula::C(formula::fromUtf8(expected)))
        << name << " is " << actual << ", expected " << expected;
}

struct Figures {
    const char* name;
    const char* value;
};

void expectFigures(const Calculation& calculation, const std::vector<Figures>& figures) {
    for (const Figures& figure : figures) expectFigure(calculation, figure.name, figure.value);
}

// Every result cell of every letter but `except` still holds its "0".
void expectNoOtherCellWritten(const Calculation& calculation,
                              const std::vector<std::string>& except = {}) {
    // A letter named in `except` is skipped whole. Every other letter must still show "0" in all
    // five of its columns.
    for (const char* letter : kLetters) {
        if (std::find(except.begin(), except.end(), letter) != except.end()) continue;
        for (const char* column : kColumns)
            EXPECT_EQ(calculation[std::string(letter) + column], "0") << letter << column;
    }
}

// --- The interface --------------------------------------------------------------------------

TEST(DirectorNiInterface, VariablesInRegistrationOrderAllZeroAtCreation) {
    // Adjacent string literals are joined, so each piece but the last ends in a space. The names,
    // joined by single spaces, must come in exactly this order, and each of the 87 must read "0"
    // before any input is set.
    const std::string expected =
        "A_1a A_1b A_1c A_1d A_1e annual_basis Annual_Earnings_Threshold "
        "Annual_Lower_Earnings_Limit "
        "Annual_Upper_Earnings_Limit B_1a B_1b B_1c B_1d B_1e C_1a C_1b C_1c C_1d C_1e cat_count "
        "cat_index "
        "D_1a D_1b D_1c D_1d D_1e E_1a E_1b E_1c E_1d E_1e Earnings_Frequency F_1a F_1b F_1c F_1d "
        "F_1e "
        "Frequency G_1a G_1b G_1c G_1d G_1e Gross_Pay_for_NI_purposes_1 "
        "Gross_Pay_for_NI_purposes_2 "
        "Gross_Pay_for_NI_purposes_3 IsTable J_1a J_1b J_1c J_1d J_1e L_1a L_1b L_1c L_1d L_1e "
        "NI_Category_1 "
        "NI_Category_2 NI_Category_3 p1Value Placebo Result round_dec_down round_dec_nearest "
        "round_dec_up "
        "S_1a S_1b S_1c S_1d S_1e Stage_1_result Stage_10_result Stage_11_result Stage_2_result "
        "Stage_3_result Stage_4_result Stage_5_result Stage_6_result Stage_7_result Stage_8_result "
        "Stage_9_result Stage_9_Temp truncate_to_dec weeks_as_director weeks_months_in_Pay_Period "
        "weeks_months_in_tax_year";
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const Calculation calculation(className);
        std::string names;
        std::size_t count = 0;
        for (const auto& [name, value] : calculation.engine->properties()) {
            names += (names.empty() ? "" : " ") + name;
            EXPECT_EQ(value, "0") << name;
            ++count;
        }
        EXPECT_EQ(count, 87u);
        EXPECT_EQ(names, expected);
    }
}

TEST(DirectorNiInterface, ClassesByYearWithTheirGenerationAndBoge) {
    EXPECT_EQ(directorNiClassNames(),
              std::vector<std::string>(std::begin(kClasses), std::end(kClasses)));
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const Calculation calculation(className);
        // Only the 2008 class offers Boge and runs on the second generation of the interpreter.
        // All four years share the same NI parameter codes.
        const bool is2008 = std::string(className) == "NIDClass2008";
        EXPECT_EQ(calculation.engine->className(), className);
        EXPECT_EQ(calculation.engine->hasBoge(), is2008);
        EXPECT_FALSE(calculation.engine->Boge());
        EXPECT_EQ(calculation.engine->interpreter().generation(),
                  is2008 ? formula::Generation::Second : formula::Generation::First);
        EXPECT_EQ(calculation.engine->interpreter().ParameterCodes(), niParameterCodes());
    }
    formula::NullMessageSink messages;
    // An unknown year and a class of another family both give no engine, not a default one.
    EXPECT_EQ(createDirectorNiEngine("NIDClass2004", messages), nullptr);
    EXPECT_EQ(createDirectorNiEngine("NIClass2008", messages), nullptr);
}

TEST(DirectorNiInterface, PropertiesKeepTheCallersText) {
    Calculation calculation("NIDClass2007");
    // The name is matched regardless of case, so setting "P1Value" changes the property read back
    // as "p1Value".
    EXPECT_TRUE(calculation.engine->set("P1Value", "1"));
    EXPECT_EQ(calculation["p1Value"], "1");
    EXPECT_TRUE(calculation.engine->set("cat_count", "1"));
    // Values are kept exactly as given, spaces included, and may be replaced.
    EXPECT_TRUE(calculation.engine->set("Frequency", " W "));
    EXPECT_EQ(calculation["Frequency"], " W ");
    EXPECT_TRUE(calculation.engine->set("Frequency", "Y"));
    EXPECT_EQ(calculation["Frequency"], "Y");
    // A letter with no result cells has no property, so set fails.
    EXPECT_FALSE(calculation.engine->set("X_1a", "1"));
}

TEST(DirectorNiInterface, ScriptIsOneTextForEveryYear) {
    // Steps are numbered 1 to 35. Step 0 and step 36 give empty texts, and every step in between
    // holds a formula.
    EXPECT_EQ(toUtf8(DirectorNiEngine::scriptFormula(0)), "");
    EXPECT_EQ(toUtf8(DirectorNiEngine::scriptFormula(36)), "");
    for (int n = 1; n <= 35; ++n) EXPECT_FALSE(DirectorNiEngine::scriptFormula(n).empty()) << n;
    // Step 21 sets Annual_Earnings_Threshold from the ET looked up under Earnings_Frequency, times
    // weeks_months_in_Pay_Period over weeks_months_in_tax_year.
    EXPECT_EQ(
        toUtf8(DirectorNiEngine::scriptFormula(21)),
        "((ET({Earnings_Frequency})×{weeks_months_in_Pay_Period}/{weeks_months_in_tax_year}))rU"
        "={Annual_Earnings_Threshold}");
    EXPECT_EQ(toUtf8(DirectorNiEngine::scriptFormula(3)),
              "(({Gross_Pay_for_NI_purposes_1}-{Annual_Earnings_Threshold})-({Gross_Pay_for_NI_"
              "purposes_1}-"
              "({Annual_Upper_Earnings_Limit})#)#)={Stage_3_result}");
    EXPECT_EQ(toUtf8(DirectorNiEngine::scriptFormula(32)),
              "(TableM({Gross_Pay_for_NI_purposes_1}, "
              "{Annual_Earnings_Threshold}))={Gross_Pay_for_NI_purposes_1}");
}

// --- The earnings period ------------------------------------------------------------------------

TEST(DirectorNiRun, EarningsPeriodLimits) {
    // periodsInYear is the expected weeks_months_in_tax_year and limitKey the expected
    // Earnings_Frequency: "Y" with a divisor of 12 or 1, "W" when the limits are scaled by the
    // weeks.
    struct Row {
        const char* name;
        const char* className;
        const char* weeks;
        const char* annualBasis;
        const char* lower;
        const char* threshold;
        const char* upper;
        const char* periodsInYear;
        const char* limitKey;
    };
    // A month's share divides the annual limits by 12 and rounds up to whole pounds: 2006's ET of
    // 5035 gives 419.58, so 420. Twenty pro-rata weeks scale the weekly LEL and UEL by the weeks
    // and the annual ET by weeks over 52: 5035 × 20 / 52 = 1936.54, so 1937. A weeks value of
    // "0.0" counts as 0, and only an upper-case Y selects the annual basis.
    const Row rows[] = {
        {"2006 annual basis", "NIDClass2006", "0", "Y", "4368", "5035", "33540", "1", "Y"},
        {"2006 a month's share", "NIDClass2006", "0", "0", "364", "420", "2795", "12", "Y"},
        {"2005 a month's share", "NIDClass2005", "0", "0", "356", "408", "2730", "12", "Y"},
        {"2007 a month's share: ET 435.42 up to 436", "NIDClass2007", "0", "0", "377", "436",
         "2904", "12", "Y"},
        {"2008 a month's share", "NIDClass2008", "0", "0", "390", "453", "3337", "12", "Y"},
        {"2008 annual basis", "NIDClass2008", "0", "Y", "4680", "5435", "40040", "1", "Y"},
        {"2006 pro rata 20 weeks", "NIDClass2006", "20", "0", "1680", "1937", "12900", "1", "W"},
        {"2005 pro rata 20 weeks", "NIDClass2005", "20", "Y", "1640", "1883", "12600", "1", "W"},
        {"2008 pro rata 26 weeks", "NIDClass2008", "26", "0", "2340", "2718", "20020", "1", "W"},
        {"2007 pro rata 2.5 weeks: rounded up", "NIDClass2007", "2.5", "0", "218", "252", "1675",
         "1", "W"},
        {"weeks 0.0 is the whole year", "NIDClass2008", "0.0", "0", "390", "453", "3337", "12",
         "Y"},
        {"lower-case y is no annual basis", "NIDClass2008", "0", "y", "390", "453", "3337", "12",
         "Y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Pay of 100000 is above every limit of every year, so A_1a always holds the whole
        // period's LEL.
        const Calculation calculation =
            calculate(row.className, {{"NI_Category_1", "A"},
                                      {"Gross_Pay_for_NI_purposes_1", "100000"},
                                      {"weeks_as_director", row.weeks},
                                      {"annual_basis", row.annualBasis}});
        expectFigures(calculation, {{"Annual_Lower_Earnings_Limit", row.lower},
                                    {"Annual_Earnings_Threshold", row.threshold},
                                    {"Annual_Upper_Earnings_Limit", row.upper},
                                    {"A_1a", row.lower}});
        EXPECT_EQ(calculation["weeks_months_in_tax_year"], row.periodsInYear);
        EXPECT_EQ(calculation["Earnings_Frequency"], row.limitKey);
        EXPECT_EQ(calculation["annual_basis"], row.annualBasis);
        // After a run, round_dec_up is "0", truncate_to_dec is "3" and cat_index is "1" on every
        // basis shown here.
        EXPECT_EQ(calculation["round_dec_up"], "0");
        EXPECT_EQ(calculation["truncate_to_dec"], "3");
        EXPECT_EQ(calculation["cat_index"], "1");
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
    }
}

// --- Whole runs worked by hand ---------------------------------------------------------------

TEST(DirectorNiRun, StagesAndColumnsMatchTheFiguresWorkedByHand) {
    struct Row {
        const char* name;
        const char* className;
        Inputs inputs;
        std::vector<Figures> expected;
    };
    // First row: Stage_1 is 50000 − 4680, Stage_2 is the band 5435 − 4680 = 755, Stage_3 is 40040
    // − 5435 = 34605 and Stage_4 is 50000 − 40040 = 9960. A_1d is the total 3906.15 + 5704.32 =
    // 9610.47. With the table method at 451, A_1b of 60 puts the banded pay at 450, and the final
    // 452 is that figure plus the £2 midpoint. At 1234.56, 390 + 63 + 781 gives 1234, plus 2 gives
    // 1236. For D 5500, the employee figure 6.11 − 12.08 = −5.97 goes to Stage_9_Temp.
    const Row rows[] = {
        {"2008 annual basis, exact, A 50000",
         "NIDClass2008",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "50000"}, {"annual_basis", "Y"}},
         {{"Stage_1_result", "45320"},
          {"Stage_2_result", "755"},
          {"Stage_3_result", "34605"},
          {"Stage_4_result", "9960"},
          {"Stage_5_result", "3906.15"},
          {"Stage_6_result", "5704.32"},
          {"A_1a", "4680"},
          {"A_1b", "755"},
          {"A_1c", "34605"},
          {"A_1d", "9610.47"},
          {"A_1e", "3906.15"},
          {"Stage_7_result", "0"},
          {"Stage_8_result", "0"},
          {"Stage_10_result", "5704.32"}}},
        {"month's share, table, A 1234.56",
         "NIDClass2008",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "1234.56"}, {"IsTable", "Y"}},
         {{"A_1a", "390"},
          {"A_1b", "63"},
          {"A_1c", "781"},
          {"Gross_Pay_for_NI_purposes_1", "1236"},
          {"A_1e", "86.13"},
          {"A_1d", "186.35"},
          {"Stage_10_result", "100.22"},
          {"round_dec_down", "0"}}},
        {"month's share, table, A 451",
         "NIDClass2008",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "451"}, {"IsTable", "Y"}},
         {{"A_1a", "390"},
          {"A_1b", "60"},
          {"A_1c", "0"},
          {"Gross_Pay_for_NI_purposes_1", "452"},
          {"A_1e", "0"},
          {"A_1d", "0"},
          {"round_dec_down", "2"}}},
        {"pro rata 26 weeks, exact, A 20000",
         "NIDClass2008",
         {{"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "20000"},
          {"weeks_as_director", "26"}},
         {{"A_1a", "2340"},
          {"A_1b", "378"},
          {"A_1c", "17282"},
          {"A_1e", "1901.02"},
          {"A_1d", "4113.12"},
          {"Stage_10_result", "2212.1"},
          {"round_dec_down", "2"}}},
        {"pro rata 26 weeks, table, A 20000.5",
         "NIDClass2008",
         {{"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "20000.5"},
          {"weeks_as_director", "26"},
          {"IsTable", "Y"}},
         {{"A_1a", "2340"},
          {"A_1b", "378"},
          {"A_1c", "17282"},
          {"Gross_Pay_for_NI_purposes_1", "20002"},
          {"A_1e", "1901.24"},
          {"A_1d", "4113.59"}}},
        {"annual basis, table: midpoint above the UEL too",
         "NIDClass2008",
         {{"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "50000.7"},
          {"annual_basis", "Y"},
          {"IsTable", "Y"}},
         {{"A_1a", "4680"},
          {"A_1b", "755"},
          {"A_1c", "34605"},
          {"Gross_Pay_for_NI_purposes_1", "50002"},
          {"A_1e", "3906.17"},
          {"A_1d", "9610.75"}}},
        {"annual basis, exact, D 5500: rebate larger than contributions",
         "NIDClass2008",
         {{"NI_Category_1", "D"}, {"Gross_Pay_for_NI_purposes_1", "5500"}, {"annual_basis", "Y"}},
         {{"D_1a", "4680"},
          {"D_1b", "755"},
          {"D_1c", "65"},
          {"Stage_5_result", "6.11"},
          {"Stage_7_result", "12.08"},
          {"Stage_9_result", "0"},
          {"Stage_8_result", "27.93"},
          {"Stage_10_result", "-27.99"},
          {"D_1e", "0"},
          {"D_1d", "-27.99"},
          {"Stage_9_Temp", "-5.97"}}},
        {"annual basis below the LEL",
         "NIDClass2008",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "4000"}, {"annual_basis", "Y"}},
         {{"Stage_1_result", "-680"},
          {"A_1a", "0"},
          {"Stage_2_result", "0"},
          {"Stage_10_result", "0"}}},
        {"annual basis at the LEL",
         "NIDClass2008",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "4680"}, {"annual_basis", "Y"}},
         {{"A_1a", "4680"},
          {"A_1b", "0"},
          {"A_1c", "0"},
          {"A_1d", "0"},
          {"A_1e", "0"},
          {"Stage_2_result", "0"}}},
        {"2007 month's share, table, A 435.5: the 2007 band edge",
         "NIDClass2007",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "435.5"}, {"IsTable", "Y"}},
         {{"Annual_Earnings_Threshold", "436"},
          {"A_1a", "377"},
          {"A_1b", "58"},
          {"A_1c", "0"},
          {"Gross_Pay_for_NI_purposes_1", "437"},
          {"A_1e", "0.11"},
          {"A_1d", "0.24"}}},
        {"2006 annual basis, exact, A 40000",
         "NIDClass2006",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "40000"}, {"annual_basis", "Y"}},
         {{"Stage_2_result", "667"},
          {"Stage_3_result", "28505"},
          {"Stage_4_result", "6460"},
          {"Stage_5_result", "3200.15"},
          {"Stage_6_result", "4475.52"},
          {"Stage_7_result", "0"},
          {"Stage_8_result", "0"},
          {"A_1a", "4368"},
          {"A_1b", "667"},
          {"A_1c", "28505"},
          {"A_1e", "3200.15"},
          {"A_1d", "7675.67"}}},
        {"2006 annual basis: two equal products both count",
         "NIDClass2006",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "62045"}, {"annual_basis", "Y"}},
         {{"Stage_3_result", "28505"},
          {"Stage_4_result", "28505"},
          {"Stage_6_result", "7297.28"},
          {"Stage_5_result", "3420.6"}}},
        {"2006 D: half a penny goes down, six tenths up",
         "NIDClass2006",
         {{"NI_Category_1", "D"}, {"Gross_Pay_for_NI_purposes_1", "40000"}, {"annual_basis", "Y"}},
         {{"Stage_2_result", "667"}, {"Stage_8_result", "23.34"}, {"Stage_7_result", "10.67"}}},
        {"2006 month's share, table, A 2003",
         "NIDClass2006",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "2003"}, {"IsTable", "Y"}},
         {{"A_1a", "364"},
          {"A_1b", "56"},
          {"A_1c", "1580"},
          {"Gross_Pay_for_NI_purposes_1", "2002"},
          {"Stage_3_result", "1582"}}},
        {"2006 annual basis, table, A 50000",
         "NIDClass2006",
         {{"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "50000"},
          {"annual_basis", "Y"},
          {"IsTable", "Y"}},
         {{"Gross_Pay_for_NI_purposes_1", "50002"}, {"Stage_4_result", "16462"}}},
        {"month's share, table, on the ET after banding: no midpoint",
         "NIDClass2008",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "453.5"}, {"IsTable", "Y"}},
         {{"Gross_Pay_for_NI_purposes_1", "453"}, {"A_1b", "63"}, {"A_1c", "0"}, {"A_1d", "0"}}},
        {"month's share, table, above the UEL: no midpoint",
         "NIDClass2008",
         {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "4000.99"}, {"IsTable", "Y"}},
         {{"Gross_Pay_for_NI_purposes_1", "4000"},
          {"Stage_4_result", "663"},
          {"round_dec_down", "0"}}},
        {"pro rata, table: whole pounds then the midpoint",
         "NIDClass2006",
         {{"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "1999.99"},
          {"weeks_as_director", "20"},
          {"IsTable", "Y"}},
         {{"A_1b", "257"},
          {"A_1c", "62"},
          {"Gross_Pay_for_NI_purposes_1", "2001"},
          {"Stage_3_result", "64"}}},
        {"Frequency, Result and P1Value change nothing",
         "NIDClass2008",
         {{"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "50000"},
          {"annual_basis", "Y"},
          {"Frequency", "M"},
          {"Result", "7"},
          {"P1Value", "4"}},
         {{"A_1d", "9610.47"}, {"Result", "7"}, {"p1Value", "4"}, {"Frequency", "M"}}},
    };
    // Each row must run without a message and write no letter's cells but the charged one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Calculation calculation = calculate(row.className, row.inputs);
        expectFigures(calculation, row.expected);
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
        // After a run, NI_Category_1 holds the letter that was charged, so its cells are the only
        // ones excused from the "0" check.
        expectNoOtherCellWritten(calculation, {calculation["NI_Category_1"]});
    }
}

TEST(DirectorNiRun, CategoryXChargesNothingAndHasNoCells) {
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const Calculation calculation =
            calculate(className, {{"NI_Category_1", "X"},
                                  {"Gross_Pay_for_NI_purposes_1", "50000"},
                                  {"annual_basis", "Y"}});
        // X still gets its earnings bands, since Stage_3_result is not zero, but every charge from
        // Stage_5 to Stage_11 reads 0.
        for (const char* stage :
             {"Stage_5_result", "Stage_6_result", "Stage_7_result", "Stage_8_result",
              "Stage_9_result", "Stage_10_result", "Stage_11_result"})
            expectFigure(calculation, stage, "0");
        EXPECT_NE(calculation["Stage_3_result"], "0");
        expectNoOtherCellWritten(calculation);
        EXPECT_FALSE(calculation.engine->hasProperty("X_1a"));
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
    }
}

// --- Every letter on every earnings period around its limits, against a plain reckoning -------

using Pence = std::int64_t;

// A rate of pay worked out as the NI tables do: cut to three decimals, then to pence with a
// penny added only for a third decimal of 6 or more.
Pence contribution(Pence amount, TextView rate) {
    // Rates are read as numbers and held in hundredths of a percent, so "12.8" gives 1280 and
    // unreadable text gives 0.
    const Pence hundredths = std::llround(formula::readNumber(rate).value_or(0) * 100);
    // The result is in tenths of a penny, cut toward zero. 6p at "11" gives 0.66p, which is 6
    // mills, so 0p plus a penny. 5p gives 5 mills, which stays at 0.
    const Pence mills = amount * hundredths / 1000;
    // The amounts passed here are Stage_2, Stage_3 and Stage_4, which are never negative, so the
    // last digit is always between 0 and 9.
    return mills / 10 + (mills % 10 >= 6 ? 1 : 0);
}

Pence pounds(TextView text) {
    // A limit read from the tables is turned into pence; a text that cannot be read counts as 0.
    return std::llround(formula::readNumber(text).value_or(0) * 100);
}

// Whole pounds, any part of a pound going up.
Pence upToPounds(Pence numerator, Pence denominator) {
    // The numerator is in pence and the result is whole pounds in pence. An annual ET of 543500
    // pence over 12 gives (543500 + 1199) / 1200 = 453, so 45300.
    return (numerator + denominator * 100 - 1) / (denominator * 100) * 100;
}

std::string penceText(Pence pence) {
    // The sign is handled apart from the digits, so −2799 prints as "-27.99" and 5 prints as
    // "0.05".
    const Pence size = pence < 0 ? -pence : pence;
    std::string text = std::to_string(size / 100) + "." + (size % 100 < 10 ? "0" : "") +
                       std::to_string(size % 100);
    return pence < 0 ? "-" + text : text;
}

enum class Period { AnnualBasis, MonthShare, ProRata20Weeks };

struct Limits {
    Pence lower, threshold, upper;
};

Limits periodLimits(const NiYearTable& table, Period period) {
    // Each limit is looked up under the given parameter code and frequency key, then turned into
    // pence.
    const auto limit = [&](TextView code, TextView key) {
        return pounds(niParameter(table, code, key));
    };
    switch (period) {
        case Period::AnnualBasis:
            return {limit(U"LEL", U"Y"), limit(U"ET", U"Y"), limit(U"UEL", U"Y")};
        case Period::MonthShare:
            return {upToPounds(limit(U"LEL", U"Y"), 12), upToPounds(limit(U"ET", U"Y"), 12),
                    upToPounds(limit(U"UEL", U"Y"), 12)};
        case Period::ProRata20Weeks:
            // Pro rata takes the weekly LEL and UEL times 20 exactly, and the annual ET times 20
            // over 52, rounded up to whole pounds.
            return {limit(U"LEL", U"W") * 20, upToPounds(limit(U"ET", U"Y") * 20, 52),
                    limit(U"UEL", U"W") * 20};
    }
    // Reached only for a value outside Period; it gives all three limits as 0.
    return {};
}

// What one Run of one category should leave, from the rules as a payroll clerk states them.
std::map<std::string, Pence> reckon(const NiYearTable& table, Period period, bool isTable,
                                    const std::string& letter, Pence gross) {
    const Limits limits = periodLimits(table, period);
    const Pence lower = limits.lower, threshold = limits.threshold, upper = limits.upper;
    // Pence are turned into pounds for tableMonthly, which bands the pay against the base limit
    // and the year's table edges, and the result is turned back into pence.
    const auto band = [&](Pence base) {
        return std::llround(formula::tableMonthly(static_cast<double>(gross) / 100,
                                                  static_cast<double>(base) / 100,
                                                  table.tableMEdges) *
                            100);
    };
    if (isTable) {
        // With the table method, pro-rata pay and pay at or above the UEL are cut to whole pounds,
        // so 4000.99 becomes 4000. Pay from the ET to just under the UEL is banded from the ET,
        // and pay from the LEL to just under the ET is banded from the LEL. Pay below the LEL is
        // left as it is.
        if (period == Period::ProRata20Weeks || gross >= upper) {
            gross = gross / 100 * 100;
        } else if (gross >= threshold) {
            gross = band(threshold);
        } else if (gross >= lower) {
            gross = band(lower);
        }
    }
    std::map<std::string, Pence> f;
    // Every cell of the letter and every stage is expected, so any figure the engine writes that
    // reckon leaves at zero is caught as well.
    for (const char* column : kColumns) f[letter + column] = 0;
    for (int stage = 1; stage <= 11; ++stage) f["Stage_" + std::to_string(stage) + "_result"] = 0;
    const auto bands = [&] {
        f["Stage_1_result"] = gross - lower;
        f["Stage_2_result"] = std::max<Pence>(0, std::min(gross, threshold) - lower);
        f["Stage_3_result"] = std::max<Pence>(0, std::min(gross, upper) - threshold);
        f["Stage_4_result"] = std::max<Pence>(0, gross - upper);
    };
    bands();
    // Stages 3 and 4 are cleared, so the two early returns below expect them to read 0.
    for (const char* later : {"Stage_3_result", "Stage_4_result"}) f[later] = 0;
    // Pay below the LEL leaves a negative Stage_1 and writes no cell.
    if (f["Stage_1_result"] < 0) {
        f["Stage_2_result"] = 0;
        return f;
    }
    f[letter + "_1a"] = lower;
    // Pay exactly at the LEL gives an empty first band, and nothing beyond _1a is charged.
    if (f["Stage_2_result"] == 0) return f;
    f[letter + "_1b"] = f["Stage_2_result"];
    // The bands are worked again to restore Stages 3 and 4. _1c records Stage_3 before any table
    // midpoint is added.
    bands();
    f[letter + "_1c"] = f["Stage_3_result"];
    // The table method takes the middle of the 4-pound band: on a month's share only below the
    // UEL and off the limits, on the annual and pro-rata limits always.
    if (isTable) {
        // On a month's share, pay sitting on a limit or above the UEL gets no midpoint. The 2006
        // row at 2003 has 2000 banded into _1c as 1580, then 2002 for Stage_3 as 1582.
        const bool offLimits =
            gross != lower && gross != threshold && gross != upper && f["Stage_4_result"] == 0;
        // 200 pence is the £2 middle of the 4-pound band, and the bands are worked again from the
        // new pay.
        if (period != Period::MonthShare || offLimits) gross += 200;
        bands();
    }
    const auto rate = [&](TextView code) {
        // Rates are looked up under the category letter itself, so each letter gets its own rates.
        return niParameter(table, code, formula::fromUtf8(letter));
    };
    // The employee pays the C rate between the ET and UEL and the D rate above the UEL. Stage_6 is
    // the same for the employer, and Stages 7 and 8 are the B-rate rebates on the band from the
    // LEL to the ET.
    f["Stage_5_result"] = contribution(f["Stage_3_result"], rate(U"EE_C")) +
                          contribution(f["Stage_4_result"], rate(U"EE_D"));
    f["Stage_6_result"] = contribution(f["Stage_3_result"], rate(U"ER_C")) +
                          contribution(f["Stage_4_result"], rate(U"ER_D"));
    f["Stage_7_result"] = contribution(f["Stage_2_result"], rate(U"EE_B"));
    f["Stage_8_result"] = contribution(f["Stage_2_result"], rate(U"ER_B"));
    f["Stage_9_result"] = f["Stage_5_result"] - f["Stage_7_result"];
    f["Stage_10_result"] = f["Stage_6_result"] - f["Stage_8_result"];
    // A rebate larger than the employee's contributions leaves the employee at 0 and takes the
    // rest off the employer's figure, as in the D 5500 row.
    if (f["Stage_9_result"] < 0) {
        // The excess rebate comes off the employer's figure.
        f["Stage_10_result"] += f["Stage_9_result"];
        f["Stage_9_result"] = 0;
    }
    f["Stage_11_result"] = f["Stage_9_result"] + f["Stage_10_result"];
    // _1d is the total of both figures and _1e the employee's. Gross_Pay_for_NI_purposes_1 is
    // expected to hold the banded pay, midpoint included.
    f[letter + "_1d"] = f["Stage_11_result"];
    f[letter + "_1e"] = f["Stage_9_result"];
    // Gross pay is expected only when the run reaches this point; after an early return, the map
    // holds no gross figure to compare.
    f["Gross_Pay_for_NI_purposes_1"] = gross;
    return f;
}

// Every letter of every year on the annual basis, on a month's share of the year and pro rata,
// exact and table method, a penny under, on and a penny over the period's LEL, ET and UEL.
TEST(DirectorNiRun, EveryLetterAndPeriodAroundTheLimits) {
    const DirectorNiYear* years[] = {&kNIDClass2005, &kNIDClass2006, &kNIDClass2007,
                                     &kNIDClass2008};
    struct Basis {
        Period period;
        const char* name;
        Inputs inputs;
    };
    const Basis bases[] = {
        {Period::AnnualBasis, "annual basis", {{"annual_basis", "Y"}}},
        {Period::MonthShare, "month's share", {}},
        {Period::ProRata20Weeks, "pro rata 20 weeks", {{"weeks_as_director", "20"}}}};
    for (const DirectorNiYear* year : years)
        for (const Basis& basis : bases) {
            const Limits limits = periodLimits(year->table, basis.period);
            std::vector<Pence> points;
            // Each limit is tried one penny under, on, one penny over and 275 pence over. Three
            // more points lie between the limits and above the UEL: fifteen in all, checked for
            // each of 4 years, 3 bases, 2 methods and 10 letters.
            for (const Pence limit : {limits.lower, limits.threshold, limits.upper})
                for (const Pence offset : {Pence{-1}, Pence{0}, Pence{1}, Pence{275}})
                    points.push_back(limit + offset);
            points.push_back((limits.lower + limits.threshold) / 2 + 37);
            points.push_back((limits.threshold + limits.upper) / 2 + 3);
            points.push_back(limits.upper * 2 + 51);
            for (const bool isTable : {false, true})
                for (const char* letter : kLetters)
                    for (const Pence gross : points) {
                        // Pay is passed as pounds text, so the engine reads exactly the pence that
                        // reckon works from.
                        const std::string grossText = penceText(gross);
                        SCOPED_TRACE(std::string(year->className) + " " + basis.name +
                                     (isTable ? " table " : " exact ") + letter + " " + grossText);
                        Inputs inputs = basis.inputs;
                        inputs.insert(inputs.end(), {{"IsTable", isTable ? "Y" : "N"},
                                                     {"NI_Category_1", letter},
                                                     {"Gross_Pay_for_NI_purposes_1", grossText}});
                        const Calculation calculation =
                            calculate(std::string(year->className), inputs);
                        // Every figure reckon names must match by value, and a run that sends any
                        // message fails.
                        for (const auto& [name, pence] :
                             reckon(year->table, basis.period, isTable, letter, gross))
                            expectFigure(calculation, name, penceText(pence));
                        EXPECT_EQ(calculation.messages.messages.size(), 0u);
                    }
        }
}

// --- Two and three categories in one period -------------------------------------------------

TEST(DirectorNiRun, LaterCategoriesAreChargedFromWhereTheEarlierStopped) {
    struct Row {
        const char* name;
        const char* className;
        Inputs inputs;
        std::vector<Figures> expected;
        std::vector<std::string> letters;
    };
    // With A on 30000 then D on 15000, A stops at 30000. The run moves the ET up to 30000 and sets
    // Gross_Pay_for_NI_purposes_1 to the cumulative 45000, so D_1c is 40040 − 30000 = 10040. D_1a
    // and D_1b stay 0 because A used the LEL band. After the run, cat_index and NI_Category_1 hold
    // the last category. With three categories, J gets 40040 − 30000 for J_1c and 45000 − 40040
    // for Stage_4.
    const Row rows[] = {
        {"2008: A 30000 then D 15000",
         "NIDClass2008",
         {{"cat_count", "2"},
          {"annual_basis", "Y"},
          {"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "30000"},
          {"NI_Category_2", "D"},
          {"Gross_Pay_for_NI_purposes_2", "15000"}},
         {{"A_1a", "4680"},
          {"A_1b", "755"},
          {"A_1c", "24565"},
          {"A_1d", "5846.47"},
          {"A_1e", "2702.15"},
          {"cat_index", "2"},
          {"Annual_Earnings_Threshold", "30000"},
          {"Gross_Pay_for_NI_purposes_1", "45000"},
          {"D_1a", "0"},
          {"D_1b", "0"},
          {"D_1c", "10040"},
          {"D_1e", "993.36"},
          {"D_1d", "2541.88"},
          {"Stage_7_result", "0"},
          {"Stage_8_result", "0"},
          {"Stage_10_result", "1548.52"}},
         {"A", "D"}},
        {"2006: A 30000 then D 10000",
         "NIDClass2006",
         {{"cat_count", "2"},
          {"annual_basis", "Y"},
          {"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "30000"},
          {"NI_Category_2", "D"},
          {"Gross_Pay_for_NI_purposes_2", "10000"}},
         {{"A_1a", "4368"},
          {"A_1b", "667"},
          {"A_1c", "24965"},
          {"A_1e", "2746.15"},
          {"A_1d", "5941.67"},
          {"D_1c", "3540"},
          {"D_1e", "397.36"},
          {"D_1d", "1553.46"},
          {"D_1a", "0"},
          {"D_1b", "0"},
          {"Stage_7_result", "0"},
          {"Stage_8_result", "0"},
          {"cat_index", "2"},
          {"NI_Category_1", "D"}},
         {"A", "D"}},
        {"2008: A 20000, D 10000, J 15000",
         "NIDClass2008",
         {{"cat_count", "3"},
          {"annual_basis", "Y"},
          {"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "20000"},
          {"NI_Category_2", "D"},
          {"Gross_Pay_for_NI_purposes_2", "10000"},
          {"NI_Category_3", "J"},
          {"Gross_Pay_for_NI_purposes_3", "15000"}},
         {{"A_1c", "14565"},
          {"A_1e", "1602.15"},
          {"A_1d", "3466.47"},
          {"D_1c", "10000"},
          {"D_1e", "940"},
          {"D_1d", "1850"},
          {"J_1c", "10040"},
          {"J_1e", "150"},
          {"J_1d", "2070"},
          {"J_1a", "0"},
          {"J_1b", "0"},
          {"cat_index", "3"},
          {"NI_Category_1", "J"},
          {"Gross_Pay_for_NI_purposes_1", "45000"},
          {"Stage_4_result", "4960"},
          {"Stage_10_result", "1920"}},
         {"A", "D", "J"}},
        // A negative employee figure is settled in its own category's employer figure; the next
        // category pays its employer's contributions in full.
        {"2008: D 5000 with excess rebate, then A 10000",
         "NIDClass2008",
         {{"cat_count", "2"},
          {"annual_basis", "Y"},
          {"NI_Category_1", "D"},
          {"Gross_Pay_for_NI_purposes_1", "5000"},
          {"NI_Category_2", "A"},
          {"Gross_Pay_for_NI_purposes_2", "10000"}},
         {{"D_1a", "4680"},
          {"D_1b", "320"},
          {"D_1c", "0"},
          {"D_1e", "0"},
          {"D_1d", "-16.96"},
          {"A_1c", "9565"},
          {"A_1e", "1052.15"},
          {"A_1d", "2276.47"},
          {"Stage_10_result", "1224.32"},
          {"Stage_9_Temp", "0"}},
         {"D", "A"}},
        // Earnings below the ET stay free of contributions whatever category they fall to.
        {"2008: A 5000 below the ET, then D 20000",
         "NIDClass2008",
         {{"cat_count", "2"},
          {"annual_basis", "Y"},
          {"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "5000"},
          {"NI_Category_2", "D"},
          {"Gross_Pay_for_NI_purposes_2", "20000"}},
         {{"A_1b", "320"},
          {"A_1c", "0"},
          {"A_1d", "0"},
          {"Annual_Earnings_Threshold", "5435"},
          {"D_1c", "19565"},
          {"D_1e", "1839.11"},
          {"D_1d", "3619.52"}},
         {"A", "D"}},
        // Earnings above the UEL that an earlier category paid on are not charged again.
        {"2008: A 45000 above the UEL, then D 5000",
         "NIDClass2008",
         {{"cat_count", "2"},
          {"annual_basis", "Y"},
          {"NI_Category_1", "A"},
          {"Gross_Pay_for_NI_purposes_1", "45000"},
          {"NI_Category_2", "D"},
          {"Gross_Pay_for_NI_purposes_2", "5000"}},
         {{"A_1c", "34605"},
          {"A_1e", "3856.15"},
          {"A_1d", "8920.47"},
          {"D_1c", "0"},
          {"Stage_4_result", "5000"},
          {"D_1e", "50"},
          {"D_1d", "690"}},
         {"A", "D"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Calculation calculation = calculate(row.className, row.inputs);
        expectFigures(calculation, row.expected);
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
        // The rows list their charged letters here, because NI_Category_1 ends up holding only the
        // last of them.
        expectNoOtherCellWritten(calculation, row.letters);
    }
}

// Run always ends: a count other than 1, 2 or 3 charges the first category alone, and there are
// never more than three passes.
TEST(DirectorNiFaults, CategoryCountOutsideOneToThreeChargesOneCategory) {
    struct Row {
        const char* count;
        const char* lastIndex;
    };
    // Only counts that read as 1, 2 or 3 give more than the first pass, and "2.0" counts as 2.
    // Every other text, "1e1" included, charges the first category alone.
    const Row rows[] = {{"0", "1"},   {"4", "1"},   {"-1", "1"},  {"2.5", "1"},
                        {"abc", "1"}, {"", "1"},    {"N/A", "1"}, {"1", "1"},
                        {"2", "2"},   {"2.0", "2"}, {"3", "3"},   {"1e1", "1"}};
    for (const char* className : kClasses)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(className) + " cat_count [" + row.count + "]");
            const Calculation calculation =
                calculate(className, {{"cat_count", row.count},
                                      {"annual_basis", "Y"},
                                      {"NI_Category_1", "A"},
                                      {"Gross_Pay_for_NI_purposes_1", "20000"},
                                      {"NI_Category_2", "D"},
                                      {"Gross_Pay_for_NI_purposes_2", "100"},
                                      {"NI_Category_3", "J"},
                                      {"Gross_Pay_for_NI_purposes_3", "100"}});
            EXPECT_EQ(calculation["cat_index"], row.lastIndex);
            // The count is kept exactly as given, even when the run ignores it.
            EXPECT_EQ(calculation["cat_count"], row.count);
            EXPECT_NE(calculation["A_1d"], "0");
            // cat_index is a single digit, so comparing texts orders the counts correctly.
            EXPECT_EQ(calculation["D_1d"] != "0", std::string(row.lastIndex) >= "2");
            EXPECT_EQ(calculation["J_1d"] != "0", std::string(row.lastIndex) == "3");
            EXPECT_EQ(calculation.messages.messages.size(), 0u);
        }
}

TEST(DirectorNiFaults, OneCategoryIgnoresTheSecondAndThirdInputs) {
    // With one category, the unreadable second and third inputs are never used, so the run sends
    // no message and A's figure is the same as in the plain 50000 row.
    const Calculation calculation =
        calculate("NIDClass2008", {{"annual_basis", "Y"},
                                   {"NI_Category_1", "A"},
                                   {"Gross_Pay_for_NI_purposes_1", "50000"},
                                   {"NI_Category_2", "("},
                                   {"Gross_Pay_for_NI_purposes_2", "abc"},
                                   {"NI_Category_3", "D"},
                                   {"Gross_Pay_for_NI_purposes_3", "1e3"}});
    expectFigure(calculation, "A_1d", "9610.47");
    EXPECT_EQ(calculation["NI_Category_1"], "A");
    EXPECT_EQ(calculation.messages.messages.size(), 0u);
}

// Pay, weeks or a category the run cannot use: the run fails once, with one message, every figure
// it would have given reads "N/A", and nothing escapes Run.
TEST(DirectorNiFaults, InputsTheRunCannotUseFailItOnce) {
    struct Row {
        const char* name;
        Inputs inputs;
    };
    const Row rows[] = {
        {"pay abc", {{"Gross_Pay_for_NI_purposes_1", "abc"}}},
        {"pay empty", {{"Gross_Pay_for_NI_purposes_1", ""}}},
        {"pay N/A", {{"Gross_Pay_for_NI_purposes_1", "N/A"}}},
        {"pay with exponent", {{"Gross_Pay_for_NI_purposes_1", "5e4"}}},
        {"pay with thousands separator", {{"Gross_Pay_for_NI_purposes_1", "50,000"}}},
        {"pay beyond the arithmetic", {{"Gross_Pay_for_NI_purposes_1", "99999999999999999999"}}},
        {"pay with a bracket", {{"Gross_Pay_for_NI_purposes_1", "(50000"}}},
        {"weeks abc", {{"weeks_as_director", "abc"}}},
        {"weeks empty", {{"weeks_as_director", ""}}},
        {"weeks negative", {{"weeks_as_director", "-4"}}},
        {"weeks beyond a year", {{"weeks_as_director", "54"}}},
        {"weeks with text", {{"weeks_as_director", "26 weeks"}}},
        {"category with a bracket", {{"NI_Category_1", "A)"}}},
        {"category naming a variable", {{"NI_Category_1", "{Gross_Pay_for_NI_purposes_1}"}}},
        {"second pay abc",
         {{"cat_count", "2"}, {"NI_Category_2", "D"}, {"Gross_Pay_for_NI_purposes_2", "abc"}}},
        {"third category with a bracket",
         {{"cat_count", "3"},
          {"NI_Category_2", "D"},
          {"Gross_Pay_for_NI_purposes_2", "1"},
          {"NI_Category_3", "("},
          {"Gross_Pay_for_NI_purposes_3", "1"}}},
    };
    for (const char* className : kClasses)
        for (const char* isTable : {"N", "Y"})
            for (const Row& row : rows) {
                SCOPED_TRACE(std::string(className) + " " + isTable + " " + row.name);
                // Every row starts from D on 50000 pay, and the row's own inputs are set after
                // these, so they replace them.
                Inputs inputs = {{"IsTable", isTable},
                                 {"NI_Category_1", "D"},
                                 {"Gross_Pay_for_NI_purposes_1", "50000"}};
                inputs.insert(inputs.end(), row.inputs.begin(), row.inputs.end());
                Calculation calculation(className,
                                        {{"cat_count", "1"}, {"weeks_as_director", "0"}});
                // The results of set are not checked: every name exists, and the inputs are only
                // judged when the run uses them.
                for (const auto& [name, value] : inputs) calculation.engine->set(name, value);
                EXPECT_NO_THROW(calculation.run());
                // Exactly one message must come from the run, and it must be an arithmetic
                // failure.
                ASSERT_EQ(calculation.messages.messages.size(), 1u);
                EXPECT_EQ(calculation.messages.messages[0], FormulaMessage::ArithmeticFailure);
                for (const char* stage : {"Stage_7_result", "Stage_8_result", "Stage_10_result"})
                    EXPECT_EQ(calculation[stage], "N/A") << stage;
                const std::string letter = calculation["NI_Category_1"];
                // When the category itself is unusable, NI_Category_1 no longer holds D, so D's
                // cells are checked only when it does.
                if (letter == "D") {
                    for (const char* column : kColumns)
                        EXPECT_EQ(calculation[letter + column], "N/A") << column;
                }
                // No letter other than D may be written, whatever the category was changed to.
                expectNoOtherCellWritten(calculation, {"D"});
            }
}

// Boge would take the parameters as at the first day of the year; NI rates and limits are keyed
// by letter and frequency, so the lookups keep the caller's key and every figure stays.
TEST(DirectorNiFaults, BogeLeavesEveryRateAndLimitAsItIs) {
    // The three cases are an annual basis, a month's share with the table method, and pro rata
    // over 26 weeks, so Boge is checked on every way limits are found.
    const Inputs cases[] = {
        {{"NI_Category_1", "A"}, {"Gross_Pay_for_NI_purposes_1", "50000"}, {"annual_basis", "Y"}},
        {{"NI_Category_1", "D"}, {"Gross_Pay_for_NI_purposes_1", "1234.56"}, {"IsTable", "Y"}},
        {{"NI_Category_1", "S"},
         {"Gross_Pay_for_NI_purposes_1", "20000"},
         {"weeks_as_director", "26"}},
    };
    for (const Inputs& inputs : cases) {
        SCOPED_TRACE(inputs[0].second + " " + inputs[1].second);
        Inputs all = {{"IsTable", "N"}, {"cat_count", "1"}, {"weeks_as_director", "0"}};
        all.insert(all.end(), inputs.begin(), inputs.end());
        Calculation plain("NIDClass2008", all);
        Calculation withBoge("NIDClass2008", all, true);
        plain.run();
        withBoge.run();
        EXPECT_TRUE(withBoge.engine->Boge());
        // Every property must match the run without Boge. The next check rules out both runs
        // matching only because they wrote nothing.
        EXPECT_EQ(withBoge.engine->properties(), plain.engine->properties());
        EXPECT_NE(withBoge["Annual_Upper_Earnings_Limit"], "0");
        EXPECT_EQ(withBoge.messages.messages.size(), 0u);
    }
}

// A category the year's table holds no rates for is charged nothing in every year; a percentage
// of the missing rate must not take up figures of an earlier step.
TEST(DirectorNiFaults, CategoryWithoutRatesIsChargedNothing) {
    for (const char* className : kClasses)
        for (const char* letter : {"Z", "", "AB", "-", "1"}) {
            SCOPED_TRACE(std::string(className) + " [" + letter + "]");
            const Calculation calculation =
                calculate(className, {{"NI_Category_1", letter},
                                      {"Gross_Pay_for_NI_purposes_1", "30000"},
                                      {"annual_basis", "Y"}});
            // Stage_9_Temp is checked too: with no rates, there is no rebate to carry into the
            // employer's figure.
            for (const char* stage :
                 {"Stage_5_result", "Stage_6_result", "Stage_7_result", "Stage_8_result",
                  "Stage_9_result", "Stage_10_result", "Stage_11_result", "Stage_9_Temp"})
                expectFigure(calculation, stage, "0");
            EXPECT_EQ(calculation.messages.messages.size(), 0u);
            expectNoOtherCellWritten(calculation);
        }
}

TEST(DirectorNiFaults, SecondRunDoesNotInheritANegativeEmployeeFigure) {
    Calculation calculation("NIDClass2008", {{"IsTable", "N"},
                                             {"cat_count", "1"},
                                             {"weeks_as_director", "0"},
                                             {"annual_basis", "Y"},
                                             {"NI_Category_1", "D"},
                                             {"Gross_Pay_for_NI_purposes_1", "5500"}});
    calculation.run();
    // The first run leaves a negative Stage_9_Temp on this engine.
    expectFigure(calculation, "Stage_9_Temp", "-5.97");
    calculation.engine->set("NI_Category_1", "A");
    calculation.engine->set("Gross_Pay_for_NI_purposes_1", "50000");
    calculation.run();
    // A second run with A on 50000 must give the same figures as a fresh engine gives in the
    // hand-worked rows, so nothing carries over from the first run.
    expectFigure(calculation, "Stage_10_result", "5704.32");
    expectFigure(calculation, "A_1d", "9610.47");
}

}  // namespace
}  // namespace levyline::engines
