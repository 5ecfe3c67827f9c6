/*
 * Tests the employee NI engine of four tax-year classes. The tests cover its interface, whole runs
 * checked against figures worked by hand, a sweep of every letter and method around the limits,
 * and bad input. Calculation creates one engine with its own recording sink, writes the inputs,
 * runs it and reads figures back. calculate is the usual four-input shortcut. expectFigure
 * compares by numeric value, so the engine's text forms don't matter. reckon recomputes every
 * figure in whole pence straight from a year's NiYearTable, as an independent check on the
 * engine's formula script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engines/engine.h"
#include "engines/ni/employee_ni_engine.h"
#include "engines/ni/ni_tables.h"
#include "formula/number.h"

namespace levyline::engines {
namespace {

using formula::FormulaMessage;
using formula::Text;
using formula::TextView;
using formula::toUtf8;

using Inputs = std::vector<std::pair<std::string, std::string>>;

// The four class names in the order employeeNiClassNames must return them; index y of this array
// lines up with the per-year arrays in the tests (bandToEt, aboveEt).
const char* const kClasses[] = {"NIClass2005", "NIClass2006", "NIClass2007", "NIClass2008"};
// The ten letters that own result cells; X is not among them, and the tests expect no X_1a
// property at all.
const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "J", "L", "S"};
// Suffixes of the five result columns; a letter plus a suffix names a cell, for example "A_1d".
const char* const kColumns[] = {"_1a", "_1b", "_1c", "_1d", "_1e"};

// One calculation as the payslip makes it: a new engine, its inputs, Run.
struct Calculation {
    // The members are built in declaration order, so messages exists before createEmployeeNiEngine
    // is handed it. Boge, when asked for, is switched on before any input is written.
    explicit Calculation(const std::string& className, const Inputs& inputs = {}, bool boge = false)
        : engine(createEmployeeNiEngine(className, messages)) {
        // A class the factory rejects is a non-fatal failure; the inputs are then skipped and
        // run() does nothing.
        if (!engine) {
            ADD_FAILURE() << "no engine " << className;
            return;
        }
        if (boge) {
            EXPECT_TRUE(engine->setBoge(true));
        }
        // Every input write must be accepted; the name is streamed so a rejected one is
        // identified.
        for (const auto& [name, value] : inputs) EXPECT_TRUE(engine->set(name, value)) << name;
    }
    // Returns the same object so a run can be chained onto a freshly built calculation.
    Calculation& run() {
        if (engine) engine->Run();
        return *this;
    }
    // A name the engine does not know reads as "<no property>", so a wrong name never passes a
    // check against "0".
    std::string operator[](const std::string& name) const {
        return engine->get(name).value_or("<no property>");
    }
    // Counts only ArithmeticFailure messages; tests compare this with the total count to show that
    // the single message a run left is of that kind.
    std::size_t failures() const {
        std::size_t count = 0;
        for (const auto message : messages.messages)
            count += message == FormulaMessage::ArithmeticFailure ? 1 : 0;
        return count;
    }

    // Must stay declared above engine: the engine is constructed with a reference to this sink.
    formula::RecordingMessageSink messages;
    std::unique_ptr<Engine> engine;
};

// Writes IsTable, NI_Category, Frequency and the gross pay in that order, then runs once.
Calculation calculate(const std::string& className, const std::string& frequency,
                      const std::string& isTable, const std::string& letter,
                      const std::string& gross) {
    Calculation calculation(className, {{"IsTable", isTable},
                                        {"NI_Category", letter},
                                        {"Frequency", frequency},
                                        {"Gross_Pay_for_NI_purposes", gross}});
    calculation.run();
    return calculation;
}

// A figure compared by value: the engine's text forms ("10.5", "10.50") are its own business.
void expectFigure(const Calculation& calculation, const std::string& name,
                  const std::string& expected) {
    // Both texts are parsed and compared as numbers through formula::C, so "10.5" matches "10.50"
    // and "190.01" matches "190.010".
    const std::string actual = calculation[name];
    EXPECT_TRUE(formula::C(formula::fromUtf8(actual)) == formula::C(formula::fromUtf8(expected)))
        << name << " is " << actual << ", expected " << expected;
}

// Every result cell of every letter still holds its "0".
void expectNoCellWritten(const Calculation& calculation) {
    // Cells read "0" from creation, so this holds only for a run that wrote no cell of any letter.
    for (const char* letter : kLetters)
        for (const char* column : kColumns)
            EXPECT_EQ(calculation[std::string(letter) + column], "0") << letter << column;
}

// A variable name with its expected value as text, for the tables of expected results.
struct Figures {
    const char* name;
    const char* value;
};

// --- The interface --------------------------------------------------------------------------

TEST(EmployeeNiInterface, VariablesInRegistrationOrderAllZeroAtCreation) {
    // The 81 property names joined by single spaces, in the order properties() yields them; the
    // list is the same for all four classes.
    const std::string expected =
        "A_1a A_1b A_1c A_1d A_1e Annual_Earnings_Threshold Annual_Lower_Earnings_Limit "
        "Annual_Upper_Earnings_Limit B_1a B_1b B_1c B_1d B_1e C_1a C_1b C_1c C_1d C_1e D_1a D_1b "
        "D_1c D_1d "
        "D_1e E_1a E_1b E_1c E_1d E_1e Earnings_Frequency F_1a F_1b F_1c F_1d F_1e Frequency G_1a "
        "G_1b G_1c "
        "G_1d G_1e Gross_Pay_for_NI_purposes IsTable J_1a J_1b J_1c J_1d J_1e L_1a L_1b L_1c L_1d "
        "L_1e "
        "NI_Category p1Value Placebo Result round_dec_down round_dec_nearest S_1a S_1b S_1c S_1d "
        "S_1e "
        "Stage_1_result Stage_10_result Stage_11_result Stage_2_result Stage_3_result "
        "Stage_4_result "
        "Stage_5_result Stage_6_result Stage_7_result Stage_8_result Stage_9_result Stage_9_Temp "
        "truncate_to_dec Value_1a Value_1b Value_1c weeks_months_in_Pay_Period "
        "weeks_months_in_tax_year";
    // Each engine is only created, never run, so every value must still be the initial "0".
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const Calculation calculation(className);
        std::string names;
        std::size_t count = 0;
        for (const auto& [name, value] : calculation.engine->properties()) {
            // Joins the names with one space between them, to match the expected string exactly.
            names += (names.empty() ? "" : " ") + name;
            EXPECT_EQ(value, "0") << name;
            ++count;
        }
        EXPECT_EQ(count, 81u);
        EXPECT_EQ(names, expected);
    }
}

TEST(EmployeeNiInterface, ClassesByYearWithTheirGenerationAndBoge) {
    // The class list must equal kClasses exactly, in order.
    EXPECT_EQ(employeeNiClassNames(),
              std::vector<std::string>(std::begin(kClasses), std::end(kClasses)));
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const Calculation calculation(className);
        // Only the 2008-09 class has Boge and the second formula generation; Boge is off at
        // creation, and all four classes share the same parameter codes.
        const bool is2008 = std::string(className) == "NIClass2008";
        EXPECT_EQ(calculation.engine->className(), className);
        EXPECT_EQ(calculation.engine->hasBoge(), is2008);
        EXPECT_FALSE(calculation.engine->Boge());
        EXPECT_EQ(calculation.engine->interpreter().generation(),
                  is2008 ? formula::Generation::Second : formula::Generation::First);
        EXPECT_EQ(calculation.engine->interpreter().ParameterCodes(), niParameterCodes());
    }
    formula::NullMessageSink messages;
    // Lookup is by exact name: an unknown year, a lower-case spelling and a different prefix all
    // yield no engine.
    EXPECT_EQ(createEmployeeNiEngine("NIClass2009", messages), nullptr);
    EXPECT_EQ(createEmployeeNiEngine("niclass2008", messages), nullptr);
    EXPECT_EQ(createEmployeeNiEngine("NIDClass2008", messages), nullptr);
}

TEST(EmployeeNiInterface, WritesKeepTheTextAndP1ValueIsOneVariable) {
    Calculation calculation("NIClass2008");
    // set keeps the text as written, spaces included; no trimming happens on write.
    EXPECT_TRUE(calculation.engine->set("Frequency", "  W "));
    EXPECT_EQ(calculation["Frequency"], "  W ");
    // Property names match without regard to case: P1Value, p1Value and P1VALUE are one variable.
    EXPECT_TRUE(calculation.engine->set("P1Value", "3"));
    EXPECT_EQ(calculation["p1Value"], "3");
    EXPECT_EQ(calculation["P1VALUE"], "3");
    // A name that was never registered is refused.
    EXPECT_FALSE(calculation.engine->set("X_1a", "1"));
    // Run writes the variable under its registered name and the property reads it back.
    calculation.engine->set("Frequency", "F");
    calculation.engine->set("NI_Category", "A");
    calculation.engine->set("Gross_Pay_for_NI_purposes", "0");
    calculation.run();
    // Run writes p1Value under its registered name; a fortnight gives 2, as in the frequency table
    // test.
    EXPECT_EQ(calculation["P1Value"], "2");
}

TEST(EmployeeNiInterface, ScriptDiffersByYearOnlyInTheMonthlyTableBases) {
    const EmployeeNiYear* years[] = {&kNIClass2005, &kNIClass2006, &kNIClass2007, &kNIClass2008};
    const char* const lel[] = {"356", "364", "377", "390"};
    const char* const et[] = {"408", "420", "435", "453"};
    // lel[y] and et[y] are each year's monthly LEL and ET; 390 and 453 match A_1a and the ET of
    // the 2008 monthly rows, and 377 and 435 those of the 2007 ones.
    for (std::size_t y = 0; y < std::size(years); ++y) {
        SCOPED_TRACE(years[y]->className);
        const auto formula = [&](int n) {
            return toUtf8(EmployeeNiEngine::scriptFormula(*years[y], n));
        };
        // Formula numbers run from 1 to 29; 0, 30 and negatives give an empty text.
        EXPECT_EQ(formula(0), "");
        EXPECT_EQ(formula(30), "");
        EXPECT_EQ(formula(-1), "");
        EXPECT_EQ(formula(22), "(TableM({Gross_Pay_for_NI_purposes}, " + std::string(lel[y]) +
                                   "))={Gross_Pay_for_NI_purposes}");
        EXPECT_EQ(formula(23), "(TableM({Gross_Pay_for_NI_purposes}, " + std::string(et[y]) +
                                   "))={Gross_Pay_for_NI_purposes}");
        // Every formula in range is non-empty, and all but 22 and 23 are the same text in every
        // year.
        for (int n = 1; n <= 29; ++n) {
            EXPECT_FALSE(formula(n).empty()) << n;
            if (n != 22 && n != 23) {
                EXPECT_EQ(formula(n), toUtf8(EmployeeNiEngine::scriptFormula(kNIClass2008, n)))
                    << n;
            }
        }
    }
    // Formula 5 gives each product its own t and r steps before the two are added; reckon copies
    // this by summing two separate contribution() calls.
    EXPECT_EQ(toUtf8(EmployeeNiEngine::scriptFormula(kNIClass2008, 5)),
              "(((({Stage_3_result}×EE_C({NI_Category})%)t)r)+((({Stage_4_result}×EE_D({NI_"
              "Category})%)t)r))"
              "={Stage_5_result}");
}

// --- Whole runs worked by hand ---------------------------------------------------------------

TEST(EmployeeNiRun, StagesAndColumnsMatchTheFiguresWorkedByHand) {
    // One hand-worked run: its class and inputs, and only the figures worth checking for that
    // case.
    struct Row {
        const char* name;
        const char* className;
        const char* frequency;
        const char* isTable;
        const char* letter;
        const char* gross;
        std::vector<Figures> expected;
    };
    // First row, weekly 2008 with LEL 90, ET 105 and UEL 770 on 200: Stage_1 is 200−90=110,
    // Stage_2 is 105−90=15, Stage_3 is 200−105=95 and Stage_4 is 0. Stage_11 is 10.45+12.16=22.61;
    // 1d takes Stage_11 and 1e takes Stage_9.
    const Row rows[] = {
        {"weekly exact between ET and UEL",
         "NIClass2008",
         "W",
         "N",
         "A",
         "200",
         {{"Stage_1_result", "110"},
          {"Stage_2_result", "15"},
          {"Stage_3_result", "95"},
          {"Stage_4_result", "0"},
          {"Stage_5_result", "10.45"},
          {"Stage_6_result", "12.16"},
          {"Stage_7_result", "0"},
          {"Stage_8_result", "0"},
          {"Stage_9_result", "10.45"},
          {"Stage_10_result", "12.16"},
          {"Stage_11_result", "22.61"},
          {"A_1a", "90"},
          {"A_1b", "15"},
          {"A_1c", "95"},
          {"A_1d", "22.61"},
          {"A_1e", "10.45"}}},
        {"weekly exact between LEL and ET",
         "NIClass2008",
         "W",
         "N",
         "A",
         "100",
         {{"Stage_2_result", "10"},
          {"Stage_3_result", "0"},
          {"A_1a", "90"},
          {"A_1b", "10"},
          {"A_1c", "0"},
          {"A_1d", "0"},
          {"A_1e", "0"}}},
        {"weekly exact above UEL",
         "NIClass2008",
         "W",
         "N",
         "A",
         "1000",
         {{"Stage_2_result", "15"},
          {"Stage_3_result", "665"},
          {"Stage_4_result", "230"},
          {"Stage_5_result", "75.45"}}},
        {"two equal products both count",
         "NIClass2008",
         "W",
         "N",
         "A",
         "1435",
         {{"Stage_3_result", "665"},
          {"Stage_4_result", "665"},
          {"Stage_5_result", "79.80"},
          {"Stage_6_result", "170.24"},
          {"A_1d", "250.04"},
          {"A_1e", "79.80"}}},
        {"deferred J: equal products",
         "NIClass2008",
         "W",
         "N",
         "J",
         "1435",
         {{"Stage_5_result", "13.30"}}},
        {"deferred L: equal products",
         "NIClass2008",
         "W",
         "N",
         "L",
         "1435",
         {{"Stage_5_result", "13.30"}}},
        {"deferred S: equal products",
         "NIClass2008",
         "W",
         "N",
         "S",
         "1435",
         {{"Stage_5_result", "13.30"}}},
        {"weekly table: half penny goes down",
         "NIClass2008",
         "W",
         "Y",
         "A",
         "200.75",
         {{"A_1a", "90"},
          {"A_1b", "15"},
          {"A_1c", "95"},
          {"Gross_Pay_for_NI_purposes", "200.5"},
          {"Stage_3_result", "95.5"},
          {"Stage_5_result", "10.50"},
          {"Stage_6_result", "12.22"},
          {"A_1e", "10.50"},
          {"A_1d", "22.72"}}},
        {"weekly table on the ET: no midpoint",
         "NIClass2008",
         "W",
         "Y",
         "A",
         "105.40",
         {{"Gross_Pay_for_NI_purposes", "105"}, {"A_1b", "15"}, {"Stage_3_result", "0"}}},
        {"weekly table on the UEL: no midpoint",
         "NIClass2008",
         "W",
         "Y",
         "A",
         "770",
         {{"Gross_Pay_for_NI_purposes", "770"},
          {"Stage_3_result", "665"},
          {"Stage_4_result", "0"}}},
        {"weekly table above the UEL: no midpoint",
         "NIClass2008",
         "W",
         "Y",
         "A",
         "800",
         {{"Gross_Pay_for_NI_purposes", "800"}, {"Stage_4_result", "30"}}},
        {"monthly table above the ET",
         "NIClass2008",
         "M",
         "Y",
         "A",
         "1000",
         {{"A_1a", "390"},
          {"A_1b", "63"},
          {"A_1c", "545"},
          {"Gross_Pay_for_NI_purposes", "1000"},
          {"Stage_3_result", "547"}}},
        {"monthly table between LEL and ET",
         "NIClass2008",
         "M",
         "Y",
         "A",
         "451",
         {{"A_1a", "390"},
          {"A_1b", "60"},
          {"A_1c", "0"},
          {"Gross_Pay_for_NI_purposes", "452"},
          {"Stage_2_result", "62"}}},
        {"monthly table on the ET: no midpoint",
         "NIClass2008",
         "M",
         "Y",
         "A",
         "453.50",
         {{"Gross_Pay_for_NI_purposes", "453"}, {"A_1b", "63"}, {"A_1c", "0"}}},
        {"monthly table above the UEL: whole pounds",
         "NIClass2008",
         "M",
         "Y",
         "A",
         "3400.99",
         {{"Gross_Pay_for_NI_purposes", "3400"}, {"Stage_4_result", "63"}}},
        {"2007 monthly table below the ET edge",
         "NIClass2007",
         "M",
         "Y",
         "A",
         "434",
         {{"A_1a", "377"}, {"A_1b", "56"}, {"A_1c", "0"}, {"Gross_Pay_for_NI_purposes", "435"}}},
        {"2007 monthly table above the ET edge",
         "NIClass2007",
         "M",
         "Y",
         "A",
         "436",
         {{"Gross_Pay_for_NI_purposes", "435"}, {"A_1b", "58"}}},
        {"monthly exact: no banding",
         "NIClass2008",
         "M",
         "N",
         "A",
         "1000.37",
         {{"Gross_Pay_for_NI_purposes", "1000.37"},
          {"Stage_1_result", "610.37"},
          {"Stage_3_result", "547.37"},
          {"A_1c", "547.37"}}},
        {"rebate larger than contributions",
         "NIClass2008",
         "W",
         "N",
         "D",
         "106",
         {{"Stage_5_result", "0.09"},
          {"Stage_7_result", "0.24"},
          {"Stage_9_result", "0"},
          {"D_1e", "0"},
          {"Stage_9_Temp", "-0.15"},
          {"Stage_8_result", "0.55"},
          {"Stage_10_result", "-0.61"},
          {"Stage_11_result", "-0.61"},
          {"D_1d", "-0.61"}}},
        {"below the LEL",
         "NIClass2008",
         "W",
         "N",
         "A",
         "80",
         {{"Stage_1_result", "-10"},
          {"A_1a", "0"},
          {"A_1b", "0"},
          {"A_1e", "0"},
          {"Stage_7_result", "0"},
          {"Stage_8_result", "0"},
          {"Stage_10_result", "0"}}},
        {"at the LEL",
         "NIClass2008",
         "W",
         "N",
         "A",
         "90",
         {{"A_1a", "90"},
          {"Stage_2_result", "0"},
          {"A_1b", "0"},
          {"A_1c", "0"},
          {"A_1d", "0"},
          {"A_1e", "0"}}},
        // The pro-rata ET: weekly to the nearest pound, a fortnight twice the week's, four weeks
        // and a quarter up to the next pound.
        {"weekly ET 100.48 gives 100",
         "NIClass2007",
         "W",
         "N",
         "A",
         "150",
         {{"Stage_2_result", "13"}}},
        {"fortnightly ET twice the weekly 105",
         "NIClass2008",
         "F",
         "N",
         "A",
         "300",
         {{"A_1a", "180"}, {"Stage_2_result", "30"}}},
        {"four-weekly ET 418.08 gives 419",
         "NIClass2008",
         "L",
         "N",
         "A",
         "500",
         {{"A_1a", "360"}, {"Stage_2_result", "59"}}},
        {"quarterly table: whole pounds, annual share, no midpoint",
         "NIClass2008",
         "Q",
         "Y",
         "A",
         "2000.7",
         {{"Gross_Pay_for_NI_purposes", "2000"},
          {"A_1a", "1170"},
          {"A_1b", "189"},
          {"A_1c", "641"},
          {"Stage_3_result", "641"},
          {"weeks_months_in_tax_year", "12"},
          {"p1Value", "3"}}},
        {"monthly ET 453", "NIClass2008", "M", "N", "A", "500", {{"Stage_2_result", "63"}}},
    };
    // Each row also has to run without a single message.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Calculation calculation =
            calculate(row.className, row.frequency, row.isTable, row.letter, row.gross);
        for (const Figures& figure : row.expected)
            expectFigure(calculation, figure.name, figure.value);
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
    }
}

TEST(EmployeeNiRun, FrequencyAndMethodAreTakenExactlyAsWritten) {
    // Expected period counts, p1Value, periods in the year and Earnings_Frequency key for one
    // Frequency text.
    struct Row {
        const char* frequency;
        const char* periods;
        const char* p1;
        const char* periodsInYear;
        const char* key;
    };
    // Only the exact upper-case codes W, F, Q, L and M are recognised. Lower case, an unknown
    // letter, an empty text and a leading space all get the weekly row 1, 1, 52, Y.
    const Row rows[] = {
        {"W", "1", "1", "52", "Y"},  {"F", "2", "2", "1", "W"},  {"Q", "3", "3", "12", "Y"},
        {"L", "4", "4", "52", "Y"},  {"M", "1", "1", "1", "M"},  {"m", "1", "1", "52", "Y"},
        {"w", "1", "1", "52", "Y"},  {"X", "1", "1", "52", "Y"}, {"", "1", "1", "52", "Y"},
        {" M", "1", "1", "52", "Y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("[") + row.frequency + "]");
        // A lower-case y is the exact method: 200.75 stays as it is.
        const Calculation calculation = calculate("NIClass2006", row.frequency, "y", "A", "200.75");
        EXPECT_EQ(calculation["weeks_months_in_Pay_Period"], row.periods);
        EXPECT_EQ(calculation["p1Value"], row.p1);
        EXPECT_EQ(calculation["weeks_months_in_tax_year"], row.periodsInYear);
        EXPECT_EQ(calculation["Earnings_Frequency"], row.key);
        EXPECT_EQ(calculation["Gross_Pay_for_NI_purposes"], "200.75");
        // The three precision variables come out the same whatever the frequency.
        EXPECT_EQ(calculation["truncate_to_dec"], "3");
        EXPECT_EQ(calculation["round_dec_down"], "0");
        EXPECT_EQ(calculation["round_dec_nearest"], "2");
    }
}

TEST(EmployeeNiRun, OnlyTheCellsOfTheCategoryLetterChange) {
    for (const char* letter : kLetters) {
        SCOPED_TRACE(letter);
        // At 1000 a week every stage is non-zero, so each of the letter's cells gets written.
        const Calculation calculation = calculate("NIClass2008", "W", "N", letter, "1000");
        for (const char* other : kLetters)
            for (const char* column : kColumns) {
                const std::string cell = std::string(other) + column;
                if (std::string(other) == letter) {
                    // Every cell of the letter is written; 1a is the LEL whatever the letter.
                    if (std::string(column) == "_1a") expectFigure(calculation, cell, "90");
                } else {
                    EXPECT_EQ(calculation[cell], "0") << cell;
                }
            }
        // These variables are registered but no run writes them, so they stay "0".
        for (const char* unused :
             {"Value_1a", "Value_1b", "Value_1c", "Result", "Annual_Earnings_Threshold",
              "Annual_Lower_Earnings_Limit", "Annual_Upper_Earnings_Limit"})
            EXPECT_EQ(calculation[unused], "0") << unused;
    }
}

TEST(EmployeeNiRun, CategoryXChargesNothingAndHasNoCells) {
    // The earnings bands are worked out as for any letter: ET less LEL of the week.
    const char* const bandToEt[] = {"12", "13", "13", "15"};
    for (std::size_t y = 0; y < std::size(kClasses); ++y) {
        const char* className = kClasses[y];
        SCOPED_TRACE(className);
        const Calculation calculation = calculate(className, "W", "N", "X", "200");
        expectFigure(calculation, "Stage_2_result", bandToEt[y]);
        for (const char* stage :
             {"Stage_5_result", "Stage_6_result", "Stage_7_result", "Stage_8_result",
              "Stage_9_result", "Stage_10_result", "Stage_11_result"})
            expectFigure(calculation, stage, "0");
        // X has no cells, so nothing is written and no X_1a property exists.
        expectNoCellWritten(calculation);
        EXPECT_FALSE(calculation.engine->hasProperty("X_1a"));
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
    }
    // In 2008-09 the four earnings bands for X match category A on the same 200.
    const Calculation x2008 = calculate("NIClass2008", "W", "N", "X", "200");
    for (const Figures& figure : std::vector<Figures>{{"Stage_1_result", "110"},
                                                      {"Stage_2_result", "15"},
                                                      {"Stage_3_result", "95"},
                                                      {"Stage_4_result", "0"}})
        expectFigure(x2008, figure.name, figure.value);
}

// --- Every letter, frequency and method around the limits, against a plain reckoning ----------

using Pence = std::int64_t;

// A rate of pay worked out as the NI tables do: cut to three decimals, then to pence with a
// penny added only for a third decimal of 6 or more.
Pence contribution(Pence amount, TextView rate) {
    // The rate in hundredths of a percent times the amount in pence gives millionths of a pound.
    // Example: 9500 at 11% is 9500×1100 = 10,450,000, which is 10450 mills and 1045 pence. 9550
    // gives 10505 mills, and the 5 is below 6, so the result is 1050. A rate the table lacks reads
    // as 0 and charges nothing.
    const Pence hundredths = std::llround(formula::readNumber(rate).value_or(0) * 100);
    const Pence millionths = amount * hundredths;  // pence × (percent × 100) = £ × 10^-6
    const Pence mills = millionths / 1000;
    // Division truncates, so the third decimal is cut and only 6 or more adds a penny: 74.368
    // becomes 74.37 and 0.864 becomes 0.86.
    return mills / 10 + (mills % 10 >= 6 ? 1 : 0);
}

Pence pounds(TextView text) {
    // A text as whole pence, rounded to the nearest; unreadable text gives 0.
    return std::llround(formula::readNumber(text).value_or(0) * 100);
}

struct Reckoning {
    // Holds only the figures reckon sets: the letter's five cells, the eleven stages, Stage_9_Temp
    // and the gross; the test compares exactly these.
    std::map<std::string, Pence> figures;  // every figure Run leaves, by variable name
};

// What one Run should leave, from the rules as a payroll clerk states them.
Reckoning reckon(const NiYearTable& table, char frequency, bool isTable, const std::string& letter,
                 Pence gross) {
    const auto limit = [&](TextView code, TextView key) {
        return pounds(niParameter(table, code, key));
    };
    Pence lel = 0, et = 0, uel = 0;
    // Fortnights count 2 periods and four weeks 4; every other frequency, quarterly included,
    // counts 1 here, and the sweep never tests Q.
    Pence periods = frequency == 'F' ? 2 : frequency == 'L' ? 4 : 1;
    if (frequency == 'M') {
        lel = limit(U"LEL", U"M");
        et = limit(U"ET", U"M");
        uel = limit(U"UEL", U"M");
    } else if (frequency == 'F') {
        // A fortnight's limits are twice a week's.
        lel = 2 * limit(U"LEL", U"W");
        et = 2 * limit(U"ET", U"W");
        uel = 2 * limit(U"UEL", U"W");
    } else {
        // The LEL and UEL are the annual figures × periods / 52, truncated to the penny.
        lel = limit(U"LEL", U"Y") * periods / 52;
        uel = limit(U"UEL", U"Y") * periods / 52;
        // The ET works in pence × 52 to keep exact fractions. A week rounds to the nearest pound,
        // with an exact half going down because the comparison is strict. Four weeks round up on
        // any remainder: 418.08 becomes 419.
        const Pence etShare = limit(U"ET", U"Y") * periods;  // pence × 52
        const Pence wholePounds = etShare / (52 * 100);
        const Pence rest = etShare - wholePounds * 52 * 100;
        const bool up = periods == 1 ? rest * 2 > 52 * 100 : rest > 0;
        et = (wholePounds + (up ? 1 : 0)) * 100;
    }
    // The weekly table works on whole pounds: 200.75 becomes 200.
    if (isTable && frequency == 'W') gross = gross / 100 * 100;
    // Monthly table: at or above the UEL the pay is cut to the pound. Between limits it is banded
    // by tableMonthly from the ET or LEL base with the year's edges. Below the LEL it is left
    // alone.
    if (isTable && frequency == 'M') {
        const auto band = [&](Pence base) {
            return std::llround(formula::tableMonthly(static_cast<double>(gross) / 100,
                                                      static_cast<double>(base) / 100,
                                                      table.tableMEdges) *
                                100);
        };
        if (gross >= uel) {
            gross = gross / 100 * 100;
        } else if (gross >= et) {
            gross = band(et);
        } else if (gross >= lel) {
            gross = band(lel);
        }
    }
    Reckoning r;
    auto& f = r.figures;
    // Every figure starts at 0, so the ones a short run leaves untouched are still compared, as 0.
    for (const char* column : kColumns) f[letter + column] = 0;
    for (int stage = 1; stage <= 11; ++stage) f["Stage_" + std::to_string(stage) + "_result"] = 0;
    f["Stage_9_Temp"] = 0;
    // Kept as a lambda because the bands are worked out again once the midpoint has been added.
    const auto bands = [&] {
        f["Stage_1_result"] = gross - lel;
        f["Stage_2_result"] = std::min(gross, et) - lel;
        f["Stage_3_result"] = std::max<Pence>(0, std::min(gross, uel) - et);
        f["Stage_4_result"] = std::max<Pence>(0, gross - uel);
    };
    bands();
    // Below the LEL Stage_1 keeps its negative value (for example 80−90=−10), but all later bands
    // are zero and no cell is written.
    f["Stage_2_result"] = f["Stage_1_result"] < 0 ? 0 : f["Stage_2_result"];
    if (f["Stage_1_result"] < 0) {
        for (const char* stage : {"Stage_3_result", "Stage_4_result"}) f[stage] = 0;
        f["Gross_Pay_for_NI_purposes"] = gross;
        return r;
    }
    // 1a is written as soon as the pay reaches the LEL, and it is the only cell when the pay sits
    // exactly on it.
    f[letter + "_1a"] = lel;
    if (f["Stage_2_result"] == 0) {
        for (const char* stage : {"Stage_3_result", "Stage_4_result"}) f[stage] = 0;
        f["Gross_Pay_for_NI_purposes"] = gross;
        return r;
    }
    // 1b and 1c are taken before the midpoint, which is why they can differ from the later Stage_2
    // and Stage_3.
    f[letter + "_1b"] = f["Stage_2_result"];
    f[letter + "_1c"] = f["Stage_3_result"];
    // The table method takes the middle of the band below the UEL, unless the pay sits on a limit.
    if (isTable && f["Stage_4_result"] == 0) {
        const TextView key = frequency == 'M' ? U"M" : U"W";
        const bool onLimit = gross == limit(U"LEL", key) || gross == limit(U"ET", key) ||
                             gross == limit(U"UEL", key);
        if (!onLimit) gross += frequency == 'M' ? 200 : 50;
        bands();
    }
    // Rates are looked up by the letter text as given, so "a" or an unknown text finds no rate and
    // is charged 0.
    const auto rate = [&](TextView code) {
        return niParameter(table, code, formula::fromUtf8(letter));
    };
    f["Stage_5_result"] = contribution(f["Stage_3_result"], rate(U"EE_C")) +
                          contribution(f["Stage_4_result"], rate(U"EE_D"));
    f["Stage_6_result"] = contribution(f["Stage_3_result"], rate(U"ER_C")) +
                          contribution(f["Stage_4_result"], rate(U"ER_D"));
    f["Stage_7_result"] = contribution(f["Stage_2_result"], rate(U"EE_B"));
    f["Stage_8_result"] = contribution(f["Stage_2_result"], rate(U"ER_B"));
    f["Stage_9_result"] = f["Stage_5_result"] - f["Stage_7_result"];
    f["Stage_10_result"] = f["Stage_6_result"] - f["Stage_8_result"];
    // A negative employee figure moves into Stage_9_Temp and off the employer's figure, and the
    // employee pays 0.
    if (f["Stage_9_result"] < 0) {
        // The excess rebate comes off the employer's figure.
        f["Stage_9_Temp"] = f["Stage_9_result"];
        f["Stage_10_result"] += f["Stage_9_result"];
        f["Stage_9_result"] = 0;
    }
    f["Stage_11_result"] = f["Stage_9_result"] + f["Stage_10_result"];
    // 1d is the total of both parties and 1e is the employee's part alone.
    f[letter + "_1d"] = f["Stage_11_result"];
    f[letter + "_1e"] = f["Stage_9_result"];
    // The gross left as the engine writes it back: cut, banded and with any midpoint added.
    f["Gross_Pay_for_NI_purposes"] = gross;
    return r;
}

std::string penceText(Pence pence) {
    // Sign and size are handled apart because integer division of a negative loses the sign below
    // a pound: −61 prints "-0.61" and 5 prints "0.05".
    const Pence size = pence < 0 ? -pence : pence;
    std::string text = std::to_string(size / 100) + "." + (size % 100 < 10 ? "0" : "") +
                       std::to_string(size % 100);
    return pence < 0 ? "-" + text : text;
}

// Every letter of every year, the exact method on weekly, fortnightly, four-weekly and monthly pay
// and the table method on weekly and monthly pay, a penny under, on and a penny over each of the
// period's LEL, ET and UEL, and between them.
TEST(EmployeeNiRun, EveryLetterAndFrequencyAroundTheLimits) {
    struct Method {
        char frequency;
        bool isTable;
    };
    // The exact method on four frequencies and the table method on weekly and monthly pay,
    // matching the cases reckon models.
    const Method methods[] = {{'W', false}, {'F', false}, {'L', false},
                              {'M', false}, {'W', true},  {'M', true}};
    const EmployeeNiYear* years[] = {&kNIClass2005, &kNIClass2006, &kNIClass2007, &kNIClass2008};
    for (const EmployeeNiYear* year : years) {
        for (const Method& method : methods) {
            // The period's limits, as the reckoning takes them with no pay at all.
            std::vector<Pence> points;
            // Repeats reckon's limit rules for the given period, so it must change along with
            // reckon: a fortnight is twice the week, and the ET of an annual share is rounded to
            // the pound.
            const auto periodLimit = [&](TextView code) {
                const Pence periods = method.frequency == 'F' ? 2 : method.frequency == 'L' ? 4 : 1;
                if (method.frequency == 'M') return pounds(niParameter(year->table, code, U"M"));
                if (method.frequency == 'F')
                    return periods * pounds(niParameter(year->table, code, U"W"));
                const Pence share = pounds(niParameter(year->table, code, U"Y")) * periods;
                if (code != U"ET") return share / 52;
                const Pence whole = share / 5200;
                const Pence rest = share - whole * 5200;
                return (whole + ((periods == 1 ? rest * 2 > 5200 : rest > 0) ? 1 : 0)) * 100;
            };
            const Pence lel = periodLimit(U"LEL"), et = periodLimit(U"ET"),
                        uel = periodLimit(U"UEL");
            // Around each limit: a penny under, on it, a penny over, and 75 pence over to land
            // mid-pound.
            for (const Pence limit : {lel, et, uel})
                for (const Pence offset : {Pence{-1}, Pence{0}, Pence{1}, Pence{75}})
                    points.push_back(limit + offset);
            // Odd pence offsets keep these points between the limits and off whole pounds; twice
            // the UEL plus 51 pence tests the top band.
            points.push_back((lel + et) / 2 + 37);
            points.push_back((et + uel) / 2 + 3);
            points.push_back(uel * 2 + 51);
            for (const char* letter : kLetters) {
                for (const Pence gross : points) {
                    const std::string grossText = penceText(gross);
                    SCOPED_TRACE(std::string(year->className) + " " + method.frequency +
                                 (method.isTable ? " table " : " exact ") + letter + " " +
                                 grossText);
                    const Calculation calculation =
                        calculate(std::string(year->className), std::string(1, method.frequency),
                                  method.isTable ? "Y" : "N", letter, grossText);
                    const Reckoning expected =
                        reckon(year->table, method.frequency, method.isTable, letter, gross);
                    // Every figure of the reckoning must match, with the zeros included.
                    for (const auto& [name, pence] : expected.figures)
                        expectFigure(calculation, name, penceText(pence));
                    EXPECT_EQ(calculation.messages.messages.size(), 0u);
                }
            }
        }
    }
}

// --- Faults mended ----------------------------------------------------------------------------

// Boge would take the parameters as at the first day of the year; NI rates and limits are keyed
// by letter and frequency, so the lookups keep the caller's key and every figure stays.
TEST(EmployeeNiFaults, BogeLeavesEveryRateAndLimitAsItIs) {
    struct Row {
        const char* frequency;
        const char* isTable;
        const char* letter;
        const char* gross;
    };
    // Covers weekly and fortnightly exact pay, the monthly table, and X with no rates.
    const Row rows[] = {{"W", "N", "A", "1000"},
                        {"M", "Y", "D", "1234.56"},
                        {"F", "N", "S", "300"},
                        {"W", "Y", "X", "500"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.frequency) + " " + row.letter + " " + row.gross);
        const Inputs inputs = {{"IsTable", row.isTable},
                               {"NI_Category", row.letter},
                               {"Frequency", row.frequency},
                               {"Gross_Pay_for_NI_purposes", row.gross}};
        Calculation plain("NIClass2008", inputs);
        Calculation withBoge("NIClass2008", inputs, true);
        plain.run();
        withBoge.run();
        EXPECT_TRUE(withBoge.engine->Boge());
        // With Boge on, the whole property list must equal the run without it; a non-zero Stage_1
        // shows that both runs really computed.
        EXPECT_EQ(withBoge.engine->properties(), plain.engine->properties());
        EXPECT_NE(withBoge["Stage_1_result"], "0");
        EXPECT_EQ(withBoge.messages.messages.size(), 0u);
    }
}

// A gross pay that is no plain amount would be read by the formulas as some other figure ("1e3"
// as 3, "1,234.00" splits a TableM call) or fail step after step: the run fails once, with one
// message, and every figure reads "N/A". Nothing escapes Run.
TEST(EmployeeNiFaults, GrossPayThatIsNoPlainAmountFailsTheRunOnce) {
    const char* const grosses[] = {"abc",
                                   "",
                                   " ",
                                   "N/A",
                                   "1e3",
                                   "1,234.00",
                                   "(",
                                   ")",
                                   "{Stage_1_result}",
                                   "×",
                                   "%",
                                   "1e999",
                                   "99999999999999999999",
                                   "12.3.4",
                                   "£200",
                                   "200-",
                                   "- 5",
                                   "\t200"};
    for (const char* className : kClasses)
        for (const char* frequency : {"W", "M"})
            for (const char* gross : grosses) {
                SCOPED_TRACE(std::string(className) + " " + frequency + " [" + gross + "]");
                // Category D on the table method, weekly and monthly, for every year and every bad
                // text.
                Calculation calculation(className, {{"IsTable", "Y"},
                                                    {"NI_Category", "D"},
                                                    {"Frequency", frequency},
                                                    {"Gross_Pay_for_NI_purposes", gross}});
                EXPECT_NO_THROW(calculation.run());
                // Exactly one message, and it is an ArithmeticFailure.
                EXPECT_EQ(calculation.failures(), 1u);
                EXPECT_EQ(calculation.messages.messages.size(), 1u);
                for (const char* column : kColumns)
                    EXPECT_EQ(calculation[std::string("D") + column], "N/A") << column;
                for (const char* stage : {"Stage_7_result", "Stage_8_result", "Stage_10_result"})
                    EXPECT_EQ(calculation[stage], "N/A") << stage;
                // The input text stays as written, while every other letter's cells keep their
                // "0".
                EXPECT_EQ(calculation["Gross_Pay_for_NI_purposes"], gross);
                EXPECT_EQ(calculation["A_1a"], "0");
            }
}

TEST(EmployeeNiFaults, PlainAmountsInAnyFormAreAccepted) {
    // Spaces, a plus sign, a trailing point and leading zeros all read as 1000. A_1d is 75.45 +
    // 114.56 = 190.01.
    for (const char* gross : {"1000", " 1000 ", "+1000", "1000.", "1000.00", "01000"}) {
        SCOPED_TRACE(gross);
        const Calculation calculation = calculate("NIClass2008", "W", "N", "A", gross);
        expectFigure(calculation, "A_1d", "190.01");
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
    }
    // A negative pay is below the LEL like any other.
    const Calculation negative = calculate("NIClass2005", "W", "N", "A", "-5");
    // The 2005 weekly LEL is 82, so −5 gives −87.
    expectFigure(negative, "Stage_1_result", "-87");
    EXPECT_EQ(negative.messages.messages.size(), 0u);
}

// A category text that would garble the rate calls or the cell names fails the run once; a text
// that is merely unknown is charged nothing, like X before 2008-09.
TEST(EmployeeNiFaults, CategoryThatWouldGarbleTheFormulasFailsTheRunOnce) {
    for (const char* className : kClasses)
        for (const char* letter :
             {"(", ")", "A)", "(A", "{", "}", "{Gross_Pay_for_NI_purposes}", "[", "]"}) {
            SCOPED_TRACE(std::string(className) + " [" + letter + "]");
            // Exact weekly pay of 500, so the only thing that can fail is the category text.
            Calculation calculation(className, {{"IsTable", "N"},
                                                {"NI_Category", letter},
                                                {"Frequency", "W"},
                                                {"Gross_Pay_for_NI_purposes", "500"}});
            EXPECT_NO_THROW(calculation.run());
            // Only the number of messages is checked here, not their kind.
            EXPECT_EQ(calculation.messages.messages.size(), 1u);
            EXPECT_EQ(calculation["Stage_10_result"], "N/A");
            EXPECT_EQ(calculation["Gross_Pay_for_NI_purposes"], "500");
            expectNoCellWritten(calculation);
        }
}

// A category the year's table holds no rates for (X before 2008-09, a text no payslip sends) is
// charged nothing in every year; in particular a percentage of the missing rate must not take
// up figures of an earlier step.
TEST(EmployeeNiFaults, CategoryWithoutRatesIsChargedNothing) {
    // The earnings above the ET are worked out as for any letter.
    const char* const aboveEt[] = {"406", "403", "400", "395"};
    for (std::size_t y = 0; y < std::size(kClasses); ++y)
        for (const char* letter : {"Z", "", "AB", "-", "×", "Y", "1"}) {
            const char* className = kClasses[y];
            SCOPED_TRACE(std::string(className) + " [" + letter + "]");
            const Calculation calculation = calculate(className, "W", "N", letter, "500");
            expectFigure(calculation, "Stage_3_result", aboveEt[y]);
            for (const char* stage :
                 {"Stage_5_result", "Stage_6_result", "Stage_7_result", "Stage_8_result",
                  "Stage_9_result", "Stage_10_result", "Stage_11_result", "Stage_9_Temp"})
                expectFigure(calculation, stage, "0");
            EXPECT_EQ(calculation.messages.messages.size(), 0u);
            expectNoCellWritten(calculation);
        }
    // Letter case counts for the rates; the store finds cells without regard to it, and only the
    // first generation insists on the registered spelling of a cell.
    for (const char* className : kClasses) {
        SCOPED_TRACE(className);
        const Calculation calculation = calculate(className, "W", "N", "a", "500");
        // "a" finds no rates, so the employer's figure is 0, and no message results.
        expectFigure(calculation, "Stage_10_result", "0");
        EXPECT_EQ(calculation.messages.messages.size(), 0u);
    }
}

// A negative employee figure of one calculation must not carry into the next Run of the same
// engine, where it would drop the employer's contributions.
TEST(EmployeeNiFaults, SecondRunDoesNotInheritANegativeEmployeeFigure) {
    // The first run repeats the rebate case: Stage_9_Temp ends at −0.15.
    Calculation calculation("NIClass2008", {{"IsTable", "N"},
                                            {"NI_Category", "D"},
                                            {"Frequency", "W"},
                                            {"Gross_Pay_for_NI_purposes", "106"}});
    calculation.run();
    expectFigure(calculation, "Stage_9_Temp", "-0.15");
    // IsTable and Frequency keep their first values; the second run must match the weekly 200 row
    // exactly, with Stage_9_Temp back at 0.
    calculation.engine->set("NI_Category", "A");
    calculation.engine->set("Gross_Pay_for_NI_purposes", "200");
    calculation.run();
    expectFigure(calculation, "Stage_10_result", "12.16");
    expectFigure(calculation, "A_1d", "22.61");
    expectFigure(calculation, "Stage_9_Temp", "0");
}

// The fortnightly earnings threshold is twice the weekly one (188, 194, 200, 210), not the
// annual figure over 26 rounded up, which came to 189 in 2005-06 and 201 in 2007-08. The LEL and
// the UEL of a fortnight are twice the weekly ones as well.
TEST(EmployeeNiFaults, FortnightlyThresholdIsNotTheAnnualOneOver26RoundedUp) {
    struct Row {
        const char* className;
        int weeklyLel;
        int weeklyEt;
        int weeklyUel;
    };
    const Row rows[] = {{"NIClass2005", 82, 94, 630},
                        {"NIClass2006", 84, 97, 645},
                        {"NIClass2007", 87, 100, 670},
                        {"NIClass2008", 90, 105, 770}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        // Column 1a is the period's LEL, 1a + 1b its ET; above the UEL, Stage_4 is the pay less
        // the period's UEL.
        const Calculation fortnight = calculate(row.className, "F", "N", "A", "3000");
        expectFigure(fortnight, "A_1a", std::to_string(2 * row.weeklyLel));
        expectFigure(fortnight, "A_1b", std::to_string(2 * (row.weeklyEt - row.weeklyLel)));
        expectFigure(fortnight, "Stage_4_result", std::to_string(3000 - 2 * row.weeklyUel));
        EXPECT_EQ(fortnight.messages.messages.size(), 0u);
    }
    // 2007-08, fortnightly, category A, pay 694.00: 494.00 above the ET of 200.
    const Calculation pay = calculate("NIClass2007", "F", "N", "A", "694.00");
    // 494 at 11% is 54.34 and at 12.8% is 63.232, which becomes 63.23; 1d is their sum, 117.57.
    expectFigure(pay, "A_1c", "494");
    expectFigure(pay, "A_1e", "54.34");
    expectFigure(pay, "Stage_10_result", "63.23");
    expectFigure(pay, "A_1d", "117.57");
}

// Four weeks' limits are the annual ones × 4 / 52, the ET rounded up to the pound: 377, 388, 402
// and 419, as the four-weekly tables print them. Four times the weekly ones (376, 388, 400, 420)
// charged a pound or two too little or too much. The LEL and the UEL come out whole: four times
// the weekly ones.
TEST(EmployeeNiFaults, FourWeeklyThresholdWasFourTimesTheWeeklyOne) {
    struct Row {
        const char* className;
        int lel;
        int et;
        int uel;
        // Figures on a pay of 1000.00: for 2008 that is 1000−419=581, 581×11% = 63.91 and
        // 581×12.8% = 74.368, which becomes 74.37.
        const char* employee;  // on 1,000.00, category A
        const char* employer;
    };
    const Row rows[] = {{"NIClass2005", 328, 377, 2520, "68.53", "79.74"},
                        {"NIClass2006", 336, 388, 2580, "67.32", "78.34"},
                        {"NIClass2007", 348, 402, 2680, "65.78", "76.54"},
                        {"NIClass2008", 360, 419, 3080, "63.91", "74.37"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        // At 4000 the pay is above each year's four-weekly UEL, so 1a, 1b and 1c span the full
        // bands.
        const Calculation period = calculate(row.className, "L", "N", "A", "4000");
        expectFigure(period, "A_1a", std::to_string(row.lel));
        expectFigure(period, "A_1b", std::to_string(row.et - row.lel));
        expectFigure(period, "A_1c", std::to_string(row.uel - row.et));
        expectFigure(period, "Stage_4_result", std::to_string(4000 - row.uel));
        const Calculation pay = calculate(row.className, "L", "N", "A", "1000.00");
        expectFigure(pay, "A_1e", row.employee);
        expectFigure(pay, "Stage_10_result", row.employer);
        EXPECT_EQ(pay.messages.messages.size(), 0u);
    }
    // Contracted out, 2007-08, category F, 462.90: the employee's rebate is 1.6% of the 54 from
    // the LEL (348) to the ET (402).
    const Calculation rebate = calculate("NIClass2007", "L", "N", "F", "462.90");
    // 54 × 1.6% is 0.864; the third decimal 4 is below 6, so the rebate is 0.86.
    expectFigure(rebate, "F_1b", "54");
    expectFigure(rebate, "Stage_7_result", "0.86");
}

}  // namespace
}  // namespace levyline::engines
