/*
 * Checks how the two interpreter generations reduce bracketed formula text to a value. The first
 * generation reduces one group per DecompialFormula call, so its tables list the text expected
 * after each call. The second reduces every group in one call, so its tables give the final value
 * plus intermediate texts that must each lead to that value. Every harness first gets the decimal
 * settings through registerSettings. Later tests drive both generations through Calculate and
 * through whole formula steps, and count arithmetic-failure messages for the texts that fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula {
namespace {

using testing::generationName;
using testing::Harness;
using testing::kBothGenerations;
using testing::show;

// The decimal settings the rules read. The income tax engines cut to four decimals, the NI
// engines to three; both round up and down to pence, and weekly NI rounds "p1" to the nearest
// pound.
void registerSettings(Harness& harness, const char32_t* truncateTo) {
    // with() writes these names into the harness store before any reduction runs. Only
    // truncate_to_dec varies between rows: U"4" for the income tax texts and U"3" for the NI
    // texts.
    harness.with({
        {U"truncate_to_dec", truncateTo},
        {U"round_dec_up", U"2"},
        {U"round_dec_down", U"2"},
        {U"round_dec_nearest", U"2"},
        {U"p1Value", U"1"},
    });
}

// Only ArithmeticFailure messages are counted. The worked scripts must show none, and the failing
// texts must show an exact number.
std::size_t failures(const Harness& harness) {
    return harness.messageCount(FormulaMessage::ArithmeticFailure);
}

// ---------------------------------------------------------------------------------------------
// 2005-08: one group per call, as Calculate drives it (ResetAll before every call).

struct CallsCase {
    const char* name;
    const char32_t* truncateTo;
    const char32_t* expression;
    // One entry per DecompialFormula call, giving the text as it must read after that call. The
    // vector's size is therefore the number of calls made, and its last entry is the final value.
    std::vector<const char32_t*> afterEachCall;
};

// Each row gets a fresh First-generation harness. The same text variable is handed in on every
// call, so each expected entry starts from the one before. DecompialFormula both rewrites its
// argument and returns the result, and both are compared. Once the last call is done, no failure
// message and no error flag may remain.
void expectCallByCall(const std::vector<CallsCase>& cases) {
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Harness harness(Generation::First);
        registerSettings(harness, row.truncateTo);
        Text text = row.expression;
        for (std::size_t call = 0; call < row.afterEachCall.size(); ++call) {
            SCOPED_TRACE("call " + std::to_string(call + 1) + " on " + show(text));
            // Every call starts from the reset state. The text handed in is therefore the only
            // thing that carries over between calls.
            harness.interpreter->ResetAll();
            const Text returned = harness.interpreter->DecompialFormula(text);
            EXPECT_EQ(text, Text(row.afterEachCall[call]));
            EXPECT_EQ(returned, text);
        }
        EXPECT_EQ(failures(harness), 0U);
        EXPECT_FALSE(harness.interpreter->ErrorFlag());
    }
}

// Traced: 647 / 500 is 1.294, and INT after the bracket takes it down to 1, giving "(1INT )" and
// then "1". For free pay, 647 × 10 is 6470, and "6470 + 9 / 12" works left to right as 6479 / 12 =
// 539.9166…. "t" cuts that to 539.9166 and "rU" raises it to 539.92.
TEST(FirstGenerationReduction, WorkedScriptsReduceOneGroupPerCall) {
    // NI stage 2 traced: 4524 / 52 = 87. 5225 / 52 = 100.48…, which "p1" rounds to 100.00. 500 −
    // 100 = 400 passes "#", and 413 − 400 = 13. In stage 3, 500 − 670 = −170 is clamped to 0 by
    // "#", leaving 400. In stage 7, 13 × 1.6% = 0.208, which "t" to three decimals keeps and "r"
    // rounds to 0.21.
    expectCallByCall({
        {"tax code integer", U"4", U"(647 / 500)INT ", {U"(1INT )", U"1"}},
        {"tax code remainder",
         U"4",
         U"((647 / 500)INT × 500 - 647)ABS ",
         {U"((1INT × 500 - 647)ABS )", U"(147ABS )", U"147"}},
        {"free pay for period",
         U"4",
         U"(((647 × 10) + 9 / 12)t)rU ",
         {U"(((6470 + 9 / 12)t)rU )", U"((539.9166t)rU )", U"(539.92rU )", U"539.92"}},
        // The "#" after "p1)" clamps pay less the threshold, never the whole stage.
        {"NI stage 2, weekly 2007-08",
         U"3",
         U"((500-(4524×(1)/52))-(500-(((5225×1)/52)p1)#))",
         {U"((500-(4524×1/52))-(500-(((5225×1)/52)p1)#))", U"((500-87)-(500-(((5225×1)/52)p1)#))",
          U"(413-(500-(((5225×1)/52)p1)#))", U"(413-(500-((5225/52)p1)#))",
          U"(413-(500-(100.00p1)#))", U"(413-(500-100.00#))", U"(413-400)", U"13"}},
        // The "#" clamps pay less the upper limit, then, left at the end, the whole stage.
        {"NI stage 3, weekly 2007-08",
         U"3",
         U"((500-(5225×(1)/52p1))-(500-((34840×1)/52))#)",
         {U"((500-(5225×1/52p1))-(500-((34840×1)/52))#)", U"((500-100.00)-(500-((34840×1)/52))#)",
          U"(400-(500-((34840×1)/52))#)", U"(400-(500-(34840/52))#)", U"(400-(500-670)#)",
          U"(400-0#)", U"400"}},
        // "t" applies twice; "r" only reaches the value as the rule before the last bracket.
        {"NI stage 7", U"3", U"((13×1.6%)t)r", {U"((0.208t)r)", U"(0.208r)", U"0.21"}},
    });
}

// Shows the first generation's rule lookup. A rule written just inside the closing bracket counts,
// and between two rules of one length it beats the one after. Three-letter rules count only after
// the bracket. A blank between bracket and rule hides the rule. Square brackets group like round
// ones, and commas are dropped before the arithmetic.
TEST(FirstGenerationReduction, EdgeCasesCallByCall) {
    // Traced cases: "(0-2) #+1" gives −2 with the "#" hidden, then −2 + 1 = −1. With two decimals,
    // "((5.556r)t+1)" takes the inner "r" to 5.56 and adds 1 to make 6.56. A ")" with nothing open
    // leaves the text exactly as it came.
    expectCallByCall({
        {"no brackets: wrapped", U"4", U"5+3", {U"8"}},
        {"blanks after the last bracket stay", U"4", U"(2+3) ", {U"5 "}},
        {"square brackets are brackets", U"4", U"[2+3]", {U"(5)", U"5"}},
        // A text ending in "]" is wrapped like any other that does not end in ")".
        {"a round bracket closed by a square one", U"4", U"(2+3]", {U"(5)", U"5"}},
        {"a lone number keeps its text", U"4", U"((100.00))", {U"(100.00)", U"100.00"}},
        {"INT before the bracket is no rule", U"4", U"(5.5INT)", {U"5.5"}},
        {"INT after the bracket", U"4", U"(5.5)INT", {U"(5INT)", U"5"}},
        {"rD before the bracket, then rU finds nothing",
         U"4",
         U"(2.345rD)rU",
         {U"(2.34rU)", U"2.34"}},
        {"a blank hides the rule", U"4", U"(0-2) #+1", {U"(-2 #+1)", U"-1"}},
        {"twin groups take their own rules",
         U"4",
         U"((2.5)INT+(2.5)t)",
         {U"(2INT+(2.5)t)", U"(2INT+2.5t)", U"4.5"}},
        {"thousands separator", U"4", U"(1,234.00+1)", {U"1235"}},
        {"only the first of two equal groups", U"4", U"((2)+(2))", {U"(2+(2))", U"(2+2)", U"4"}},
        // Between rules of one length the one before the bracket wins.
        {"r before beats t after", U"2", U"((5.556r)t+1)", {U"(5.56t+1)", U"6.56"}},
        {"rD after beats r", U"4", U"((2.347)rD+1)", {U"(2.34rD+1)", U"3.34"}},
        {"p1 after beats p", U"4", U"((452.4)p1+1)", {U"(452.00p1+1)", U"453"}},
        {"rN rounds", U"4", U"(1234.5678)rN", {U"(1234.57rN)", U"1234.57"}},
        {"a closing bracket with nothing open", U"4", U"1)+(2)", {U"1)+(2)"}},
    });
}

// Calculate turns each failure into "N/A" and raises the error flag. The message count tells the
// cases apart: "*" on 0 fails silently, an empty group counts one failure, and two
// division-by-zero groups count two.
TEST(FirstGenerationReduction, FailedGroupStopsTheReduction) {
    struct Case {
        const char32_t* expression;
        std::size_t messages;
    };
    // "*" on 0 fails without a message; an empty group is an arithmetic failure.
    const Case cases[] = {{U"(0)*", 0}, {U"()", 1}, {U"(()+1)", 1}, {U"((1/0)+(1/0))", 2}};
    for (const auto& row : cases) {
        SCOPED_TRACE(show(row.expression));
        Harness harness(Generation::First);
        EXPECT_EQ(harness.interpreter->Calculate(row.expression), U"N/A");
        EXPECT_TRUE(harness.interpreter->ErrorFlag());
        EXPECT_EQ(failures(harness), row.messages);
    }
}

// Unlike Calculate, a single DecompialFormula call leaves the failure inside the text. The group
// becomes "N/A" with the "*" still behind it, the whole is wrapped in brackets, and the flag is
// already set.
TEST(FirstGenerationReduction, ExemptRuleLeavesNotAvailableInTheText) {
    Harness harness(Generation::First);
    Text text = U"(0)*";
    harness.interpreter->ResetAll();
    harness.interpreter->DecompialFormula(text);
    EXPECT_EQ(text, U"(N/A*)");
    EXPECT_TRUE(harness.interpreter->ErrorFlag());
}

// ---------------------------------------------------------------------------------------------
// 2008-09: every group in one call.

struct OneCallCase {
    const char* name;
    const char32_t* truncateTo;
    const char32_t* expression;
    const char32_t* value;
    // The text after some of the passes; each must lead to the same value.
    std::vector<const char32_t*> passTexts;
};

// A fresh Second-generation harness reduces the whole expression in one call, which must rewrite
// the text to the final value and return it. Each pass text is then reduced from scratch after
// ResetAll. Each one is thus checked as a starting point that reaches the same value, not as a
// recorded step.
void expectOneCall(const std::vector<OneCallCase>& cases) {
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Harness harness(Generation::Second);
        registerSettings(harness, row.truncateTo);
        Text text = row.expression;
        harness.interpreter->ResetAll();
        const Text returned = harness.interpreter->DecompialFormula(text);
        EXPECT_EQ(text, Text(row.value));
        EXPECT_EQ(returned, text);
        for (const auto* passText : row.passTexts) {
            SCOPED_TRACE(show(passText));
            Text rest = passText;
            harness.interpreter->ResetAll();
            EXPECT_EQ(harness.interpreter->DecompialFormula(rest), Text(row.value));
        }
        EXPECT_EQ(failures(harness), 0U);
        EXPECT_FALSE(harness.interpreter->ErrorFlag());
    }
}

// Traced: 453 × 10 = 4530, and (4530 + 9) / 52 = 87.288461…. "t" to four decimals gives 87.2884,
// and "rU" raises it to 87.29. For the remainder, 1250 / 500 = 2.5 and INT makes it 2. Then 2 ×
// 500 − 1250 = −250, and ABS gives 250.
TEST(SecondGenerationReduction, WorkedScriptsReduceInOneCall) {
    // Monthly stage 2 traced: 420 − 390 = 30. 453 / 1 becomes 453.00 under "p1", and 420 − 453 =
    // −33, which "#" clamps to 0, so 30 − 0 = 30. In stage 3, 500 − 453 = 47, while 500 − 3337 is
    // clamped to 0.
    expectOneCall({
        {"free pay for period",
         U"4",
         U"(((453 × 10) + 9 / 52)t)rU ",
         U"87.29",
         {U"(((4530+9/52)t)rU)", U"((87.2884t)rU)", U"(87.29rU)"}},
        // The last group holds no operation: 250ABS is not evaluated, only given its rule.
        {"tax code remainder",
         U"4",
         U"((1250 / 500)INT × 500 - 1250)ABS ",
         U"250",
         {U"((2INT×500-1250)ABS)", U"(250ABS)"}},
        {"NI stage 2, monthly 2008-09",
         U"3",
         U"((420-(390×(1)/1))-(420-(((453×1)/1)p1)#))",
         U"30",
         {U"((420-(390×1/1))-(420-(((453×1)/1)p1)#))", U"((420-390)-(420-(((453×1)/1)p1)#))",
          U"(30-(420-(((453×1)/1)p1)#))", U"(30-(420-((453/1)p1)#))", U"(30-(420-(453.00p1)#))",
          U"(30-(420-453.00#))", U"(30-0)"}},
        {"NI stage 3, monthly 2008-09",
         U"3",
         U"((500-(453×(1)/1p1))-(500-((3337×1)/1))#)",
         U"47",
         {U"((500-(453×1/1p1))-(500-((3337×1)/1))#)", U"((500-453.00)-(500-((3337×1)/1))#)",
          U"(47-(500-((3337×1)/1))#)", U"(47-(500-(3337/1))#)", U"(47-(500-3337)#)", U"(47-0#)"}},
    });
}

// Blanks are removed before the reduction starts. Square brackets never group, so "(10-[2+3])"
// works left to right as 10 − 2 + 3 = 11. An empty group becomes empty text, so "(()+1)" passes
// through "(+1)" to 1. At a group's end only rule names written in their own case count:
// "(2-7.5ABS)" takes −5.5 to 5.5, but "abs" is left as text.
TEST(SecondGenerationReduction, EdgeCases) {
    // With the default decimals, "((5.555r)+1)" loses the "r" to the text after the group and sums
    // to 6.555. With two decimals, "((5.556r)t+1)" lets the outer "t" cut 5.556 to 5.55, which
    // gives 6.55. "(7/3T)" keeps the full quotient, while "t" cuts it to 2.3333.
    expectOneCall({
        {"a lone number is wrapped", U"4", U"5", U"5", {}},
        {"blanks go before the reduction", U"4", U" ( 2 + 3 ) × 2 ", U"10", {U"(5×2)"}},
        {"only the first of two equal groups", U"4", U"((2)+(2))", U"4", {U"(2+(2))", U"(2+2)"}},
        {"rule at the group end, bracket follows", U"4", U"((5.555r))", U"5.55", {}},
        // Text after the group cancels the "r" at its end.
        {"rule at the group end, text follows", U"4", U"((5.555r)+1)", U"6.555", {}},
        {"a rule inside a group is only stripped", U"4", U"(8t/4)", U"2", {}},
        {"an empty group gives the empty text", U"4", U"(()+1)", U"1", {U"(+1)"}},
        // The longer name after the group wins.
        {"rD after beats r", U"4", U"((2.347)rD+1)", U"3.34", {U"(2.34rD+1)"}},
        {"p1 after beats p", U"4", U"((452.4)p1+1)", U"453", {U"(452.00p1+1)"}},
        // Between names of one length the one after the group wins.
        {"t after beats r at the end", U"2", U"((5.556r)t+1)", U"6.55", {U"(5.55t+1)"}},
        // Three-letter rules count at the end of a group, matched with their case.
        {"ABS at the group end", U"4", U"(2-7.5ABS)", U"5.5", {}},
        {"INT at the group end", U"4", U"(0.5+5INT)", U"5", {}},
        {"INT at the end of a lone number", U"4", U"(5.5INT)", U"5", {}},
        {"abs is no rule", U"4", U"(2-7.5abs)", U"-5.5", {}},
        {"T is no rule", U"4", U"(7/3T)", U"2.33333333333333", {}},
        {"t is a rule", U"4", U"(7/3t)", U"2.3333", {}},
        // Square brackets form no group; a group without an operation keeps them.
        {"square brackets stay", U"4", U"[2]", U"[2]", {}},
        {"square brackets do not group", U"4", U"(10-[2+3])", U"11", {}},
        // A group without an operation keeps what stripping leaves of "rN".
        {"rN leaves its N behind", U"4", U"(1234.5678)rN", U"1234.57N", {U"(1234.57rN)"}},
    });
}

// ---------------------------------------------------------------------------------------------
// Both generations through Calculate, as a formula step drives them.

TEST(Reduction, BothGenerationsAgreeOnTheScripts) {
    struct Case {
        const char* name;
        const char32_t* truncateTo;
        const char32_t* expression;
        const char32_t* value;
    };
    // Traced weekly stage 2 on pay 95: 95 − 87 = 8, and 95 − 100.00 = −5 is clamped to 0 by "#",
    // giving 8. Weekly stage 2 on pay 800 with the later limits: 4680 / 52 = 90 and 5435 / 52
    // rounds under "p1" to 105, so 710 − 695 = 15. Director on 3000: −2435 − 0 is clamped by the
    // outer "#" to 0.
    const Case cases[] = {
        {"tax code integer", U"4", U"(647 / 500)INT ", U"1"},
        {"tax code remainder 647", U"4", U"((647 / 500)INT × 500 - 647)ABS ", U"147"},
        {"tax code remainder 1250", U"4", U"((1250 / 500)INT × 500 - 1250)ABS ", U"250"},
        {"free pay 647 monthly", U"4", U"(((647 × 10) + 9 / 12)t)rU ", U"539.92"},
        {"free pay 453 weekly", U"4", U"(((453 × 10) + 9 / 52)t)rU ", U"87.29"},
        {"free pay 543 monthly", U"4", U"(((543 × 10) + 9 / 12)t)rU ", U"453.25"},
        // Employee NI, weekly 2007-08: LEL 4524, ET 5225, UEL 34840 a year.
        {"stage 2 pay 500", U"3", U"((500-(4524×(1)/52))-(500-(((5225×1)/52)p1)#))", U"13"},
        {"stage 2 pay 95", U"3", U"((95-(4524×(1)/52))-(95-(((5225×1)/52)p1)#))", U"8"},
        {"stage 3 pay 500", U"3", U"((500-(5225×(1)/52p1))-(500-((34840×1)/52))#)", U"400"},
        {"stage 3 pay 800", U"3", U"((800-(5225×(1)/52p1))-(800-((34840×1)/52))#)", U"570"},
        {"stage 3 pay 95", U"3", U"((95-(5225×(1)/52p1))-(95-((34840×1)/52))#)", U"0"},
        {"stage 7", U"3", U"((13×1.6%)t)r", U"0.21"},
        // Employee NI, monthly 2008-09: LEL 390, ET 453, UEL 3337.
        {"monthly stage 2 pay 420", U"3", U"((420-(390×(1)/1))-(420-(((453×1)/1)p1)#))", U"30"},
        {"monthly stage 2 pay 500", U"3", U"((500-(390×(1)/1))-(500-(((453×1)/1)p1)#))", U"63"},
        {"monthly stage 3 pay 500", U"3", U"((500-(453×(1)/1p1))-(500-((3337×1)/1))#)", U"47"},
        {"monthly stage 3 pay 420", U"3", U"((420-(453×(1)/1p1))-(420-((3337×1)/1))#)", U"0"},
        // Employee NI, weekly 2008-09: LEL 4680, ET 5435, UEL 40040.
        {"weekly stage 2 pay 300", U"3", U"((300-(4680×(1)/52))-(300-(((5435×1)/52)p1)#))", U"15"},
        {"weekly stage 2 pay 100", U"3", U"((100-(4680×(1)/52))-(100-(((5435×1)/52)p1)#))", U"10"},
        {"weekly stage 2 pay 800", U"3", U"((800-(4680×(1)/52))-(800-(((5435×1)/52)p1)#))", U"15"},
        {"weekly stage 3 pay 300", U"3", U"((300-(5435×(1)/52p1))-(300-((40040×1)/52))#)", U"195"},
        {"weekly stage 3 pay 100", U"3", U"((100-(5435×(1)/52p1))-(100-((40040×1)/52))#)", U"0"},
        {"weekly stage 3 pay 800", U"3", U"((800-(5435×(1)/52p1))-(800-((40040×1)/52))#)", U"665"},
        // Director NI stage 3: the first "#" clamps a group that holds only the upper limit.
        {"director stage 3 on 45000", U"3", U"((45000-5435)-(45000-(40040)#)#)", U"34605"},
        {"director stage 3 on 30000", U"3", U"((30000-5435)-(30000-(40040)#)#)", U"24565"},
        {"director stage 3 on 3000", U"3", U"((3000-5435)-(3000-(40040)#)#)", U"0"},
    };
    // Calculate yields the final value for the first generation too, although its reduction takes
    // several DecompialFormula calls, as the call-by-call tables show. Both generations must reach
    // the same value on every row without any failure message.
    for (const auto generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(generationName(generation)) + ": " + row.name);
            Harness harness(generation);
            registerSettings(harness, row.truncateTo);
            EXPECT_EQ(harness.interpreter->Calculate(row.expression), Text(row.value));
            EXPECT_EQ(failures(harness), 0U);
        }
    }
}

TEST(Reduction, GenerationsDifferOnTheseTexts) {
    struct Case {
        const char* name;
        const char32_t* truncateTo;
        const char32_t* expression;
        const char32_t* first;
        const char32_t* second;
        std::size_t firstMessages;
        std::size_t secondMessages;
    };
    // Traced differences: "(0-2) #+1" gives 1 in the second generation, because the "#" clamps −2
    // to 0 before the 1 is added. "(10-[2+3])" gives 5 in the first, where the square brackets
    // group. "((5.556r)t+1)" takes "r" first in one generation and "t" first in the other.
    const Case cases[] = {
        {"text after the group cancels the rule at its end", U"4", U"((5.555r)+1)", U"6.55",
         U"6.555", 0, 0},
        {"same length: before wins, after wins", U"2", U"((5.556r)t+1)", U"6.56", U"6.55", 0, 0},
        {"blank between bracket and rule", U"4", U"(0-2) #+1", U"-1", U"1", 0, 0},
        {"three-letter rule before the bracket", U"4", U"(5.5INT)", U"5.5", U"5", 0, 0},
        {"ABS before the bracket", U"4", U"(2-7.5ABS)", U"-5.5", U"5.5", 0, 0},
        {"square brackets", U"4", U"[2]", U"2", U"[2]", 0, 0},
        {"square brackets in an expression", U"4", U"(10-[2+3])", U"5", U"11", 0, 0},
        {"group without an operation", U"4", U"(1234.5678)rN", U"1234.57", U"1234.57N", 0, 0},
        // The 2008-09 groups of one formula share LastResult: (5-) answers 12, not -5.
        {"LastResult between groups", U"4", U"((4×3)×(5-))", U"7", U"144", 0, 0},
        {"empty group", U"4", U"(()+1)", U"N/A", U"1", 1, 0},
        // 2005-08 stops after the failing pass; 2008-09 reduces every group first.
        {"failure in two groups", U"4", U"((1/0)+(1/0))", U"N/A", U"N/A", 2, 4},
    };
    for (const auto& row : cases) {
        for (const auto generation : kBothGenerations) {
            SCOPED_TRACE(std::string(generationName(generation)) + ": " + row.name);
            Harness harness(generation);
            registerSettings(harness, row.truncateTo);
            // The flag picks the expected value and message count for the generation under test.
            const bool first = generation == Generation::First;
            EXPECT_EQ(harness.interpreter->Calculate(row.expression),
                      Text(first ? row.first : row.second));
            EXPECT_EQ(failures(harness), first ? row.firstMessages : row.secondMessages);
        }
    }
}

// The two generations reach the same "N/A" and raised flag through Calculate, although a single
// first-generation reduction leaves "(N/A*)" in the text.
TEST(Reduction, ExemptRuleOnZeroGivesNotAvailable) {
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        EXPECT_EQ(harness.interpreter->Calculate(U"(0)*"), U"N/A");
        EXPECT_TRUE(harness.interpreter->ErrorFlag());
    }
}

// A whole step substitutes the referenced values, reduces the expression and writes the result to
// the variable named after "=". Traced free pay: 543 × 10 = 5430, and (5430 + 9) / 12 = 453.25,
// which neither "t" nor "rU" changes.
TEST(Reduction, ScriptFormulasStoreTheirValues) {
    struct Case {
        const char* name;
        const char32_t* formula;
        const char32_t* numeric;
        const char32_t* target;
        const char32_t* value;
    };
    const Case cases[] = {
        {"integer", U"({tax_code_numeric} / 500)INT = {tax_code_integer}", U"647",
         U"tax_code_integer", U"1"},
        {"remainder",
         U"(({tax_code_numeric} / 500)INT × 500 - {tax_code_numeric})ABS = {tax_code_remainder}",
         U"1250", U"tax_code_remainder", U"250"},
        {"free pay",
         U"((({tax_code_numeric} × 10) + 9 / {frequency_factor})t)rU = {free_pay_for_period}",
         U"543", U"free_pay_for_period", U"453.25"},
    };
    for (const auto generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(generationName(generation)) + ": " + row.name);
            Harness harness(generation);
            registerSettings(harness, U"4");
            // The targets are registered with empty values, so the value read afterwards can only
            // be what the step wrote.
            harness.with({{U"tax_code_numeric", row.numeric},
                          {U"frequency_factor", U"12"},
                          {U"tax_code_integer", U""},
                          {U"tax_code_remainder", U""},
                          {U"free_pay_for_period", U""}});
            harness.step(row.formula);
            EXPECT_EQ(harness.value(row.target), Text(row.value));
            EXPECT_EQ(failures(harness), 0U);
        }
    }
}

}  // namespace
}  // namespace levyline::formula
