/*
 * Exercises the formula step of both interpreter generations through the Harness fixture.
 * RequestHolder splits a formula at its "=" into the expression and a holder naming the target,
 * SolveFormula and Calculate wrap, reduce and bracket-check the expression, and formulaStep joins
 * them to store one value. Each test builds a fresh Harness per generation, registers variables
 * with their starting text, runs steps, then compares stored values with the messages the sink
 * collected. A failing step's failure state lasts across later steps of the same Harness until a
 * passing "*" rule or SetErrorFlag(false) clears it, so step order inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula::testing {
namespace {

using Variables = std::vector<std::pair<const char32_t*, const char32_t*>>;

// Registers every name before setting any value, in the row's order. The first generation takes
// the braced target registered last when two match, so this order can change which variable a step
// fills.
void registerAll(Harness& h, const Variables& variables) {
    for (const auto& [name, value] : variables) h.interpreter->AddVariable(name);
    for (const auto& [name, value] : variables) h.interpreter->SetValue(name, value);
}

// ---------------------------------------------------------------------------------------------
// RequestHolder

TEST(FormulaStep, RequestHolderSplitsTheFormulaAndNamesTheTarget) {
    // One formula per row, with the holder each generation should name; an empty holder means no
    // target was recognised.
    struct Row {
        const char* name;
        const char32_t* formula;
        const char32_t* expression;
        const char32_t* firstHolder;
        const char32_t* secondHolder;
    };
    const Row rows[] = {
        {"blanks around the target stay in the second generation",
         U"({tax_code_numeric} / 500)INT = {tax_code_integer}", U"({tax_code_numeric} / 500)INT ",
         U"tax_code_integer", U" tax_code_integer"},
        {"text after a second = is ignored", U"5={a}={b}", U"5", U"a", U"a"},
        {"composed holder", U"{Stage_2_result}={NI_Category},_1b", U"{Stage_2_result}", U"A_1b",
         U"A_1b"},
        {"composed holder, third piece dropped", U"1={NI_Category},_1b,zz", U"1", U"A_1b", U"A_1b"},
        {"composed holder, blanks inside the braced piece", U"1= { NI_Category } ,_1b", U"1",
         U"A_1b", U"A_1b"},
        {"composed holder of two plain pieces", U"1=A,_1a", U"1", U"A_1a", U"A_1a"},
        {"composed holder keeps blanks of a plain piece", U"1={NI_Category}, _1a", U"1", U"",
         U"A _1a"},
        {"composed holder naming an unregistered variable", U"1={nope},_1a", U"1", U"", U"_1a"},
        {"target in another case", U"1={TAX_DUE}", U"1", U"", U"TAX_DUE"},
        {"target without braces", U"1=tax_due", U"1", U"", U"tax_due"},
        {"two targets: first generation takes the one registered last", U"1={a}{b}", U"1", U"b",
         U"ab"},
        {"two targets written in the other order", U"1={b}{a}", U"1", U"b", U"ba"},
        {"braces are part of the first generation's search", U"1={Stage_11_result}", U"1", U"",
         U"Stage_11_result"},
        {"a braced name inside other text", U"1=x{a}y", U"1", U"a", U"xay"},
        {"the target error", U"1={error}", U"1", U"", U"error"},
        {"an unclosed brace", U"1={a", U"1", U"", U"a"},
        {"no target", U"1+2=", U"1+2", U"", U""},
        {"no expression", U"={a}", U"", U"a", U"a"},
    };
    // The expression left in the out-parameter must be the same for both generations; only the
    // holder may differ.
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            // Order matters: b is registered after a, which the two-target rows rely on.
            // Stage_1_result is registered so that {Stage_11_result} shows the first generation
            // matching the whole braced name, not a prefix of it.
            h.with({{U"tax_code_integer", U"0"},
                    {U"a", U"0"},
                    {U"b", U"0"},
                    {U"NI_Category", U"A"},
                    {U"A_1a", U"0"},
                    {U"A_1b", U"0"},
                    {U"tax_due", U"0"},
                    {U"Stage_1_result", U"0"}});
            // Seeded with text so that the "no expression" row proves the out-parameter is
            // overwritten with an empty text rather than left as it was.
            Text expression = U"left over";
            const Text holder = h.interpreter->RequestHolder(row.formula, expression);
            EXPECT_EQ(expression, row.expression);
            EXPECT_EQ(holder, generation == Generation::First ? row.firstHolder : row.secondHolder);
            // No row adds a message, not even the unregistered, unclosed or empty targets: a
            // holder that names nothing is not reported here.
            EXPECT_EQ(h.messages.messages.size(), 0U);
        }
    }
}

TEST(FormulaStep, AFormulaWithoutEqualsIsReportedAndKeepsTheOldExpression) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"a", U"1"}});
        Text expression = U"old";
        // With no "=" the holder comes back as the text "error", which SolveFormula takes as the
        // signal to skip the step, and the out-parameter keeps its previous text.
        EXPECT_EQ(h.interpreter->RequestHolder(U"((1+{a}", expression), U"error");
        EXPECT_EQ(expression, U"old");
        EXPECT_EQ(h.messages.messages, std::vector<FormulaMessage>{FormulaMessage::MissingEquals});
    }
}

TEST(FormulaStep, AStepWithoutEqualsStoresNothingAndShowsOnlyItsOwnMessage) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"a", U"0"}, {U"b", U"0"}});
        // One expression variable for the whole run, as the engines keep it.
        Text expression;
        // This step leaves "1+2" in the shared expression; the failing step below must not replace
        // it.
        h.interpreter->formulaStep(U"1+2={a}", expression);
        ASSERT_EQ(h.value(U"a"), U"3");
        // A snapshot of every registered value, compared whole afterwards to show nothing was
        // stored anywhere.
        const auto before = h.interpreter->VariableValues();
        // "((5 {b}" has no "=", so MissingEquals is its only message: its unbalanced brackets are
        // never checked.
        h.interpreter->formulaStep(U"((5 {b}", expression);
        EXPECT_EQ(h.interpreter->VariableValues(), before);
        EXPECT_EQ(expression, U"1+2");
        EXPECT_EQ(h.messages.messages, std::vector<FormulaMessage>{FormulaMessage::MissingEquals});
    }
}

TEST(FormulaStep, TheComposedHolderIsReadBeforeTheExpressionIsWorkedOut) {
    // SplitCode changes tax_code_letter while the values are put in, after the holder was named.
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        // A_1a and B_1a both start as "x", so the test can see which cell the step wrote to.
        h.with({{U"tax_code_letter", U"A"}, {U"A_1a", U"x"}, {U"B_1a", U"x"}});
        h.step(U"SplitCode(B7,l)={tax_code_letter},_1a");
        // SplitCode put "B" into tax_code_letter while the call was substituted, and the call
        // itself gives 0. That 0 lands in A_1a because the composed holder was built from the
        // letter "A" before the expression was worked out.
        EXPECT_EQ(h.value(U"tax_code_letter"), U"B");
        EXPECT_EQ(h.value(U"A_1a"), U"0");
        EXPECT_EQ(h.value(U"B_1a"), U"x");
    }
}

TEST(FormulaStep, ATargetThatNamesNoRegisteredVariableStoresNothing) {
    struct Row {
        const char* name;
        const char32_t* formula;
        bool firstStores;  // into tax_due / A_1b
        bool secondStores;
    };
    const Row rows[] = {
        {"composed holder of a category without cells", U"5={NI_Category},_1b", false, false},
        {"target in another case", U"5={TAX_DUE}", false, true},
        {"target without braces", U"5=tax_due", false, true},
        {"target with blanks around", U"5=  {tax_due}  ", true, true},
        {"target with blanks inside the braces", U"5={ tax_due }", false, true},
        {"no target", U"5=", false, false},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            // NI_Category "X" makes the composed holder name X_1b, which is not registered, so
            // that row stores nowhere.
            h.with({{U"NI_Category", U"X"}, {U"A_1b", U"0"}, {U"tax_due", U"0"}});
            auto want = h.interpreter->VariableValues();
            // Only slot 3 of the snapshot may change, to "5", and only for a generation whose
            // field in the row is true; every other slot must keep its text.
            if (generation == Generation::First ? row.firstStores : row.secondStores)
                want[3] = Text(U"5");
            h.step(row.formula);
            EXPECT_EQ(h.interpreter->VariableValues(), want);
            EXPECT_EQ(h.messages.messages.size(), 0U);
        }
    }
}

TEST(FormulaStep, TheHolderErrorSkipsTheWholeStep) {
    // A holder that comes out as "error" is not worked out at all, so neither the bracket check
    // nor the arithmetic shows a message. The second generation makes it of {error} and error,
    // the first of {error} only when a variable "error" is registered.
    struct Row {
        Generation generation;
        const char32_t* formula;
    };
    const Row rows[] = {
        {Generation::Second, U"(1/0={error}"},
        {Generation::Second, U"1/0=error"},
        {Generation::First, U"(1/0={error}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(generationName(row.generation) + ": " + show(row.formula));
        Harness h(row.generation);
        // Registering "error" lets the first generation's braced search find {error}; its value
        // "0" must survive, since the step is skipped before any evaluation.
        h.with({{U"error", U"0"}});
        h.step(row.formula);
        EXPECT_EQ(h.value(U"error"), U"0");
        EXPECT_EQ(h.messages.messages.size(), 0U);
        // Skipping also leaves the failure state off, although "1/0" would otherwise set it.
        EXPECT_FALSE(h.interpreter->ErrorFlag());
    }
}

// ---------------------------------------------------------------------------------------------
// SolveFormula, Calculate and CheckBrackets

TEST(FormulaStep, SolveFormulaStoresTheResultUnlessTheHolderIsError) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"a", U"0"}});
        // With the holder "error", neither the unbalanced "(1/0" nor the failing "1/0" is
        // examined, so no message and no failure state follow.
        h.interpreter->SolveFormula(U"(1/0", U"error");
        h.interpreter->SolveFormula(U"1/0", U"error");
        EXPECT_EQ(h.messages.messages.size(), 0U);
        EXPECT_FALSE(h.interpreter->ErrorFlag());

        // The holder "A" fills the variable registered as "a" in both generations, so SolveFormula
        // matches the holder to a name without regard to case.
        h.interpreter->SolveFormula(U"1+2", U"A");
        EXPECT_EQ(h.value(U"a"), U"3");
        // A holder "Error" is no "error": the step runs and stores nothing.
        h.interpreter->SolveFormula(U"1/0", U"Error");
        EXPECT_EQ(h.value(U"a"), U"3");
        // The messages show "1/0" was evaluated this time, and the failure state now stays set on
        // this Harness.
        EXPECT_GT(h.messageCount(FormulaMessage::ArithmeticFailure), 0U);
        EXPECT_TRUE(h.interpreter->ErrorFlag());
    }
}

TEST(FormulaStep, CalculateWrapsReducesAndChecksTheBrackets) {
    // A null expected text skips the result check, but the message counts and the failure state
    // are still checked.
    struct Row {
        const char* name;
        const char32_t* expression;
        const char32_t* first;  // nullptr: no fixed result
        const char32_t* second;
        bool unbalanced;
    };
    const Row rows[] = {
        {"a bare expression is wrapped", U"2×3", U"6", U"6", false},
        {"blanks around a bare expression", U" 2 × 3 ", U"6", U"6", false},
        {"a bare number keeps its text", U"0.50", U"0.50", U"0.50", false},
        {"the text between two groups is never worked out", U"(2)+(3)", U"2+3", U"2+3", false},
        {"one pass for each opening bracket", U"((1+2)×3)", U"9", U"9", false},
        {"a rule after the last group adds a pass", U"(5.25+1)rD", U"6.2", U"6.2", false},
        {"a rule at the end of the wrapped text", U"(2-5)#", U"0", U"0", false},
        {"one opening bracket too many", U"(1+2", U"(1+2", U"(1+2", true},
        {"one closing bracket too many", U"1+2)", U"1+2)", U"1+2)", true},
        {"unbalanced, blanks kept", U"( 1 + 2 ", U"( 1 + 2 ", U"( 1 + 2 ", true},
        {"unbalanced square brackets", U"[1+2", U"[1+2", U"[1+2", true},
        {"a square bracket closed by a round one", U"[1+2)", U"3", nullptr, false},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            // One decimal for rD is what turns 5.25 + 1 = 6.25 into 6.2 in the rD row.
            h.with({{U"round_dec_down", U"1"}});
            const Text result = h.interpreter->Calculate(row.expression);
            const char32_t* expected = generation == Generation::First ? row.first : row.second;
            if (expected) {
                EXPECT_EQ(result, expected);
            }
            // Unbalanced rows give back the input unchanged, blanks kept, with one message; the
            // arithmetic never runs, so no failure follows.
            EXPECT_EQ(h.messageCount(FormulaMessage::UnbalancedBrackets), row.unbalanced ? 1U : 0U);
            EXPECT_EQ(h.messageCount(FormulaMessage::ArithmeticFailure), 0U);
            EXPECT_FALSE(h.interpreter->ErrorFlag());
        }
    }
}

TEST(FormulaStep, UnbalancedBracketsStoreTheSubstitutedExpression) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"a", U"5"}, {U"b", U"0"}});
        // Values are put in before the bracket check: {a} becomes 5 and the blanks stay, so b
        // holds the text "( 5 + 2".
        h.step(U"( {a} + 2={b}");
        EXPECT_EQ(h.value(U"b"), U"( 5 + 2");
        EXPECT_EQ(h.messages.messages,
                  std::vector<FormulaMessage>{FormulaMessage::UnbalancedBrackets});
    }
}

TEST(FormulaStep, UnbalancedBracketsAreStoredEvenWhileTheFailureStateIsSet) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"b", U"0"}});
        // A failure state set by hand would normally make the stored value "N/A"; the unbalanced
        // text is stored regardless and the state stays set.
        h.interpreter->SetErrorFlag(true);
        h.step(U"(1+2={b}");
        EXPECT_EQ(h.value(U"b"), U"(1+2");
        EXPECT_TRUE(h.interpreter->ErrorFlag());
    }
}

TEST(FormulaStep, CheckBracketsComparesOnlyTheTwoTotals) {
    struct Row {
        const char32_t* text;
        bool balanced;
        std::int32_t count;  // BracketCount afterwards
    };
    // Passing rows show BracketCount as the number of opening brackets of either kind, whatever
    // their order: "([)]" counts 2 and ")(" counts 1. Failing rows keep 7, the opening brackets of
    // the passing check run just before.
    const Row rows[] = {
        {U"(1+2)", true, 1}, {U"[1+2)", true, 1}, {U")(", true, 1},        {U"([)]", true, 2},
        {U"", true, 0},      {U"1+2", true, 0},   {U"((5+1)rD)", true, 2}, {U"((1+2)", false, 7},
        {U"]", false, 7},    {U"(((", false, 7},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + show(row.text));
            Harness h(generation);
            // A failing check leaves the count of the last check that passed.
            ASSERT_TRUE(h.interpreter->CheckBrackets(U"(((((((x)))))))"));
            EXPECT_EQ(h.interpreter->CheckBrackets(row.text), row.balanced);
            EXPECT_EQ(h.interpreter->state().BracketCount, row.count);
            EXPECT_EQ(h.messageCount(FormulaMessage::UnbalancedBrackets), row.balanced ? 0U : 1U);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The failure state across the steps of one run

TEST(FormulaStep, AFailureMakesEveryLaterStepNotApplicableUntilARuleStarPasses) {
    // All steps share one Harness, so each depends on the failure state the one before left
    // behind.
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"a", U"0"}, {U"b", U"0"}, {U"c", U"0"}, {U"d", U"0"}, {U"e", U"0"}});
        h.step(U"1/0={a}");
        EXPECT_EQ(h.value(U"a"), U"N/A");
        EXPECT_GT(h.messageCount(FormulaMessage::ArithmeticFailure), 0U);
        const auto messagesAfterFailure = h.messages.messages.size();

        // While the state is set, even a correct sum stores "N/A" and adds no message.
        h.step(U"1+1={b}");
        EXPECT_EQ(h.value(U"b"), U"N/A");
        EXPECT_EQ(h.messages.messages.size(), messagesAfterFailure);

        // A "*" rule on 5, which is above 0, stores 5 and clears the failure state, so the next
        // sum works normally again.
        h.step(U"(5)*={c}");
        EXPECT_EQ(h.value(U"c"), U"5");
        EXPECT_FALSE(h.interpreter->ErrorFlag());

        h.step(U"1+1={d}");
        EXPECT_EQ(h.value(U"d"), U"2");

        // A rule "*" on a value not above 0 starts the failure state without a message.
        h.step(U"0*={e}");
        EXPECT_EQ(h.value(U"e"), U"N/A");
        // The state started by "0*" again turns this sum into "N/A", still with no new message.
        h.step(U"2+2={d}");
        EXPECT_EQ(h.value(U"d"), U"N/A");
        EXPECT_EQ(h.messages.messages.size(), messagesAfterFailure);
    }
}

TEST(FormulaStep, ANewRunStartsWithoutTheFailureState) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"a", U"0"}});
        h.step(U"1/0={a}");
        ASSERT_EQ(h.value(U"a"), U"N/A");
        h.interpreter->SetErrorFlag(false);  // what a run does first
        // Once the flag is cleared, the same Harness stores the sum as usual.
        h.step(U"1+1={a}");
        EXPECT_EQ(h.value(U"a"), U"2");
    }
}

TEST(FormulaStep, TheFirstGenerationStopsAtTheFirstPassThatEndsInFailure) {
    // The second generation reduces every group before the step becomes "N/A", with the
    // messages of every failing group; the first stops after the pass at whose end the state
    // is set, also when it was set before the step began.
    struct Row {
        const char* name;
        const char32_t* formula;
        bool failedBefore;
        std::size_t firstMessages;
        std::size_t secondMessages;
    };
    const Row rows[] = {
        // Each division by zero left at the end of a group shows the message twice.
        {"two failing groups", U"(1/0)+(2/0)={a}", false, 2, 4},
        {"failure set by an earlier step", U"(1+1)+(2/0)={a}", true, 0, 1},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            h.with({{U"a", U"0"}});
            // failedBefore starts the step in the failure state, as an earlier failing step would
            // leave it.
            h.interpreter->SetErrorFlag(row.failedBefore);
            h.step(row.formula);
            EXPECT_EQ(h.value(U"a"), U"N/A");
            // With two failing groups the first generation stops after the first group with two
            // messages, while the second reduces both and shows four.
            EXPECT_EQ(h.messageCount(FormulaMessage::ArithmeticFailure),
                      generation == Generation::First ? row.firstMessages : row.secondMessages);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Formulas of the engines' scripts

struct FormulaCase {
    const char* name;
    Variables variables;
    const char32_t* formula;
    // Only the variables listed here are checked after the step; the others are not compared.
    Variables expected;
};

TEST(FormulaStep, ScriptFormulasGiveTheirFiguresInBothGenerations) {
    // Free pay: 543 × 10 = 5430, + 9 = 5439, / 12 = 453.25, since operators apply left to right.
    // Truncating to 4 places and rounding up to 2 leave it as it is. For a week, 4539 / 52 =
    // 87.28846…, truncated to 87.2884 and rounded up to 87.29. Likewise "5+3×2" is (5+3)×2 = 16.
    const FormulaCase rows[] = {
        {"addition with blanks",
         {{U"free_pay_part_1", U"10"}, {U"free_pay_part_2", U"5"}, {U"free_pay", U"0"}},
         U"{free_pay_part_1}+ {free_pay_part_2}= {free_pay}",
         {{U"free_pay", U"15"}}},
        {"free pay for the period, truncated and rounded up",
         {{U"tax_code_numeric", U"543"},
          {U"frequency_factor", U"12"},
          {U"free_pay_for_period", U"0"},
          {U"truncate_to_dec", U"4"},
          {U"round_dec_up", U"2"}},
         U"((({tax_code_numeric} × 10) + 9 / {frequency_factor})t)rU = {free_pay_for_period}",
         {{U"free_pay_for_period", U"453.25"}}},
        {"free pay for a week",
         {{U"tax_code_numeric", U"453"},
          {U"frequency_factor", U"52"},
          {U"free_pay_for_period", U"0"},
          {U"truncate_to_dec", U"4"},
          {U"round_dec_up", U"2"}},
         U"((({tax_code_numeric} × 10) + 9 / {frequency_factor})t)rU = {free_pay_for_period}",
         {{U"free_pay_for_period", U"87.29"}}},
        {"no precedence", {{U"r", U"0"}}, U"5+3×2={r}", {{U"r", U"16"}}},
        {"percentage of a product", {{U"r", U"0"}}, U"1000×11%={r}", {{U"r", U"110"}}},
        {"percentage added", {{U"r", U"0"}}, U"100+5%={r}", {{U"r", U"105"}}},
        {"percentage taken off", {{U"r", U"0"}}, U"100-5%={r}", {{U"r", U"95"}}},
        {"a variable less one, without brackets",
         {{U"tax_code_integer", U"4"}},
         U"{tax_code_integer}-1 = {tax_code_integer}",
         {{U"tax_code_integer", U"3"}}},
        {"INT after a group",
         {{U"tax_code_numeric", U"1250"}, {U"tax_code_integer", U"0"}},
         U"({tax_code_numeric} / 500)INT = {tax_code_integer}",
         {{U"tax_code_integer", U"2"}}},
        {"INT and ABS",
         {{U"tax_code_numeric", U"1250"}, {U"tax_code_remainder", U"0"}},
         U"(({tax_code_numeric} / 500)INT × 500 - {tax_code_numeric})ABS = {tax_code_remainder}",
         {{U"tax_code_remainder", U"250"}}},
        {"tax month 1 starts on 6 April",
         {{U"payslip_date", U"06/04/2008"}, {U"period_number", U"0"}},
         U"MTaxPeriod({payslip_date}) = {period_number}",
         {{U"period_number", U"1"}}},
        {"5 May is still tax month 1",
         {{U"payslip_date", U"05/05/2008"}, {U"period_number", U"0"}},
         U"MTaxPeriod({payslip_date}) = {period_number}",
         {{U"period_number", U"1"}}},
        {"6 May starts tax month 2",
         {{U"payslip_date", U"06/05/2008"}, {U"period_number", U"0"}},
         U"MTaxPeriod({payslip_date}) = {period_number}",
         {{U"period_number", U"2"}}},
        {"SplitCode stores the letters and gives 0",
         {{U"tax_code", U"K453"}, {U"tax_code_letter", U""}, {U"placebo", U"x"}},
         U"SplitCode({tax_code},l)={placebo}",
         {{U"tax_code_letter", U"K"}, {U"placebo", U"0"}}},
        {"a composed target",
         {{U"NI_Category", U"A"}, {U"A_1a", U"0"}},
         U"7={NI_Category},_1a",
         {{U"A_1a", U"7"}}},
        {"an unregistered name adds nothing",
         {{U"r", U"0"}},
         U"{no_such_name}+5={r}",
         {{U"r", U"5"}}},
        {"a copy keeps the text",
         {{U"from", U"0.50"}, {U"to", U"0"}},
         U"{from}={to}",
         {{U"to", U"0.50"}}},
    };
    // More worked rows: 1250 / 500 = 2.5, and INT gives 2. With ABS, 2 × 500 − 1250 = −250 becomes
    // 250. "1000×11%" gives 110, and "100+5%" adds 5% of 100 to give 105.
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            registerAll(h, row.variables);
            h.step(row.formula);
            for (const auto& [name, value] : row.expected)
                EXPECT_EQ(h.value(name), value) << show(name);
            // Every row must pass without a message; "{no_such_name}+5" gives 5, so the
            // unregistered name adds nothing to the sum.
            EXPECT_EQ(h.messages.messages.size(), 0U);
        }
    }
}

TEST(FormulaStep, TheFirstGenerationNeedsTheTargetInItsRegisteredCase) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"free_pay", U"0"}});
        h.step(U"12={Free_Pay}");
        // The first generation finds no registered {Free_Pay} and stores nothing; the second
        // stores 12 into free_pay.
        EXPECT_EQ(h.value(U"free_pay"), generation == Generation::First ? U"0" : U"12");
    }
}

// The employee NI band formulas 2 and 3 and the director NI formula 3, as the scripts hold them.
constexpr const char32_t* kEmployeeBand2 =
    U"(({Gross_Pay_for_NI_purposes}-(LEL({Earnings_Frequency})×({weeks_months_in_Pay_Period})/"
    U"{weeks_months_in_tax_year}))-({Gross_Pay_for_NI_purposes}-(((ET({Earnings_Frequency})×"
    U"{weeks_months_in_Pay_Period})/{weeks_months_in_tax_year})p1)#))={Stage_2_result}";
// Monthly 500 with limits 453 and 3337: stage 3 is 500 − 453 = 47, less an upper part that is
// negative and taken as 0. For 420 the first part is −33 and the row expects 0.
constexpr const char32_t* kEmployeeBand3 =
    U"(({Gross_Pay_for_NI_purposes}-(ET({Earnings_Frequency})×({weeks_months_in_Pay_Period})/"
    U"{weeks_months_in_tax_year}p1))-({Gross_Pay_for_NI_purposes}-((UEL({Earnings_Frequency})×"
    U"{weeks_months_in_Pay_Period})/{weeks_months_in_tax_year}))#)={Stage_3_result}";
// For 45000: (45000 − 5435) − (45000 − 40040) = 39565 − 4960 = 34605. For 30000 the second part is
// negative and taken as 0, giving 24565. For 3000 the whole is −2435, and the row expects 0.
constexpr const char32_t* kDirectorBand3 =
    U"(({Gross_Pay_for_NI_purposes_1}-{Annual_Earnings_Threshold})-({Gross_Pay_for_NI_purposes_1}-"
    U"({Annual_Upper_Earnings_Limit})#)#)={Stage_3_result}";

// Registers the NI parameter codes so that calls such as ET(M) are put in, fills the limits keyed
// by code and frequency letter, and registers the variables the band formulas read. It hands back
// the same Harness.
Harness& employeeNI(Harness& h, const char32_t* gross, const char32_t* frequency,
                    const char32_t* periodsInYear) {
    h.codes({U"EE_D", U"EE_C", U"EE_B", U"EE_A", U"ER_D", U"ER_C", U"ER_B", U"ER_A", U"LEL", U"ET",
             U"UEL"});
    // 2008-09 limits: yearly, and the monthly ones.
    h.parameters.values = {{{U"LEL", U"Y"}, U"4680"},  {{U"ET", U"Y"}, U"5435"},
                           {{U"UEL", U"Y"}, U"40040"}, {{U"LEL", U"M"}, U"390"},
                           {{U"ET", U"M"}, U"453"},    {{U"UEL", U"M"}, U"3337"}};
    // The pay period is fixed at 1, so each row's divisor is its periods in the year: 52 with
    // yearly limits, 1 with monthly ones.
    h.with({{U"Gross_Pay_for_NI_purposes", gross},
            {U"Earnings_Frequency", frequency},
            {U"weeks_months_in_Pay_Period", U"1"},
            {U"weeks_months_in_tax_year", periodsInYear},
            {U"p1Value", U"1"},
            {U"Stage_2_result", U"0"},
            {U"Stage_3_result", U"0"}});
    return h;
}

TEST(FormulaStep, EmployeeNIBandsTwoAndThree) {
    struct Row {
        const char* name;
        const char32_t* gross;
        const char32_t* frequency;  // the yearly limits over 52 weeks, or the monthly ones
        const char32_t* periodsInYear;
        const char32_t* stage2;
        const char32_t* stage3;
    };
    // Weekly 300: 4680 / 52 = 90, so band 2's first part is 210, and the expected 15 means the
    // second part came to 195, a threshold share of 105. Weekly 800 in band 3: (800 − 105) − (800
    // − 40040 / 52) = 695 − 30 = 665. Monthly 500 in band 2: (500 − 390) − (500 − 453) = 110 − 47
    // = 63.
    const Row rows[] = {
        {"weekly 300", U"300", U"Y", U"52", U"15", U"195"},
        {"weekly 100, below the threshold", U"100", U"Y", U"52", U"10", U"0"},
        {"weekly 800, above the upper limit", U"800", U"Y", U"52", U"15", U"665"},
        {"monthly 420", U"420", U"M", U"1", U"30", U"0"},
        {"monthly 500", U"500", U"M", U"1", U"63", U"47"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            employeeNI(h, row.gross, row.frequency, row.periodsInYear);
            h.step(kEmployeeBand2);
            h.step(kEmployeeBand3);
            EXPECT_EQ(h.value(U"Stage_2_result"), row.stage2);
            EXPECT_EQ(h.value(U"Stage_3_result"), row.stage3);
            EXPECT_EQ(h.messages.messages.size(), 0U);
        }
    }
}

TEST(FormulaStep, DirectorNIBandThree) {
    struct Row {
        const char32_t* earnings;
        const char32_t* stage3;
    };
    const Row rows[] = {{U"45000", U"34605"}, {U"30000", U"24565"}, {U"3000", U"0"}};
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + show(row.earnings));
            Harness h(generation);
            // Stage_3_result starts as "x", so a stored "0" can be told apart from no store at
            // all.
            h.with({{U"Gross_Pay_for_NI_purposes_1", row.earnings},
                    {U"Annual_Earnings_Threshold", U"5435"},
                    {U"Annual_Upper_Earnings_Limit", U"40040"},
                    {U"Stage_3_result", U"x"}});
            h.step(kDirectorBand3);
            EXPECT_EQ(h.value(U"Stage_3_result"), row.stage3);
            EXPECT_EQ(h.messages.messages.size(), 0U);
        }
    }
}

TEST(ParameterNameCheck, ReservedCharactersAreLookedForKindByKind) {
    // The kinds are tried in a fixed order, so the position reported is that of the first kind
    // found, not of the leftmost reserved character.
    struct Case {
        const char32_t* name;
        std::int32_t position;
        const char32_t* message;
    } cases[] = {
        {U"Gross Pay", 6, U"Invalid Character(Space) Found at position 6"},
        {U"a-b#c", 4, U"Invalid Character(#) Found at position 4"},
        {U"pay×rate", 4, U"Invalid Character(×) Found at position 4"},
        {U"x=y\\z", 2, U"Invalid Character(=) Found at position 2"},
        {U"EE_A", 0, U"unchanged"},
        {U"a/b%(c){d}", 0, U"unchanged"},
    };
    // Positions count from 1: the blank in "Gross Pay" is the sixth character. A result of 0 means
    // no reserved character was found and the message is left as it was. The last rows show that
    // "-", "/", "%", round brackets and braces are not reserved.
    for (const auto& row : cases) {
        SCOPED_TRACE(show(row.name));
        Text message = U"unchanged";
        EXPECT_EQ(FirstGenerationInterpreter::Valadate_Parameter_Name(row.name, message),
                  row.position);
        EXPECT_EQ(message, row.message);
    }
}

}  // namespace
}  // namespace levyline::formula::testing
