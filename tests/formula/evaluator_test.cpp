#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula {
namespace {

using testing::generationName;
using testing::Harness;
using testing::kBothGenerations;
using testing::show;

std::size_t failures(const Harness& harness) {
    return harness.messageCount(FormulaMessage::ArithmeticFailure);
}

// One evaluation on a fresh interpreter right after ResetAll: the situation of every group in
// the 2005-08 interpreter and of the first evaluated group of a 2008-09 formula.
struct EvaluationCase {
    const char32_t* expression;
    const char32_t* answer;
    std::size_t messages;
};

void expectEvaluations(const std::vector<EvaluationCase>& cases) {
    for (const auto generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(generationName(generation)) + ": " + show(row.expression));
            Harness harness(generation);
            harness.interpreter->ResetAll();
            EXPECT_EQ(harness.interpreter->EvaluateExpression(row.expression), Text(row.answer));
            EXPECT_EQ(failures(harness), row.messages);
            // A failed step leaves the failure state set, whatever the answer.
            EXPECT_EQ(harness.interpreter->ErrorFlag(), row.messages > 0);
        }
    }
}

TEST(EvaluateExpression, ReadsStrictlyLeftToRightWithoutSigns) {
    expectEvaluations({
        {U"2+3", U"5", 0},
        {U"2+3×4", U"20", 0},  // no precedence of × over +
        {U"10-4-3", U"3", 0},
        {U"10/4×2", U"5", 0},
        {U"7-2×3", U"15", 0},
        {U"5+3×2", U"16", 0},
        {U"7/2", U"3.5", 0},
        {U"-5+3", U"-2", 0},  // the stack's initial 0 is the first left operand
        {U"-5", U"-5", 0},
        {U"+5", U"5", 0},
        {U"×5", U"0", 0},
        // The last of several operator characters in a row is the one applied.
        {U"100×-5", U"95", 0},
        {U"5--3", U"2", 0},
        {U"5+-3", U"2", 0},
        {U"10/-2", U"8", 0},
        // A trailing operator is applied to the initial 0 by the closing step.
        {U"5-", U"-5", 0},
    });
}

TEST(EvaluateExpression, NumbersAreRunsOfDigitsAndPoints) {
    expectEvaluations({
        {U"5", U"5", 0},
        {U"5.50", U"5.50", 0},  // a lone number keeps its text
        {U"007", U"007", 0},
        {U"007+0", U"7", 0},
        {U"5./.5", U"10", 0},
        {U".5+.5", U"1", 0},
        // A number pushed with nothing pending is the left operand of a later step ...
        {U"2 3+4", U"7", 0},
        // ... and is ignored once a step has given a result.
        {U"2+3 4", U"5", 0},
        // A blank or a comma splits a run; the top of the stack is the answer.
        {U"1 2", U"2", 0},
        {U"1 000", U"000", 0},
        {U"1,000", U"000", 0},
        {U"12abc3", U"3", 0},
        // Letters and look-alike operators are no operators.
        {U"2x3", U"3", 0},
        {U"2*3", U"3", 0},
        {U"2=3", U"3", 0},
    });
}

TEST(EvaluateExpression, EveryNumberIsTakenAtTheValueItsTextReadsAs) {
    // The evaluator reads short numbers as it meets them and longer ones from their texts: either
    // way each operand must count at Fixed::fromOperandText of its text. Numbers of 1 to 20
    // digits, leading zeros, up to six decimals and a stray second point, in sums and products.
    testing::Picker pick(31);
    auto number = [&]() {
        Text text(pick(3) == 0 ? pick(3) : 0, U'0');
        for (unsigned i = 1 + pick(pick(4) == 0 ? 20 : 8); i > 0; --i)
            text.push_back(U'0' + pick(10));
        if (pick(2) == 0) {
            text.push_back(U'.');
            for (unsigned i = pick(7); i > 0; --i) text.push_back(U'0' + pick(10));
        }
        if (pick(40) == 0) text += U".5";
        return text;
    };
    for (int round = 0; round < 5000; ++round) {
        const Text left = number();
        const Text right = number();
        const bool times = pick(2) == 0;
        const Text expression = left + (times ? U"×" : U"+") + right;
        SCOPED_TRACE(testing::show(expression));
        Harness harness(Generation::Second);
        const Text result = harness.interpreter->EvaluateExpression(expression);
        const auto a = Fixed::fromOperandText(left);
        const auto b = Fixed::fromOperandText(right);
        const auto expected = a && b ? (times ? multiply(*a, *b) : add(*a, *b)) : std::nullopt;
        if (expected) {
            EXPECT_EQ(result, expected->text());
            EXPECT_FALSE(harness.interpreter->ErrorFlag());
        } else {
            EXPECT_TRUE(harness.interpreter->ErrorFlag());
        }
    }
}

TEST(EvaluateExpression, AnInterpreterMadeAfterAnotherStartsWithNothingOfIt) {
    // Interpreters hand their working texts on to the next ones made on the thread, for their
    // storage: what a new interpreter reads and gives must not depend on what went before it.
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        auto run = [&](Harness& h) {
            h.with({{U"pay", U"1234.5678"}, {U"rate", U"12.5"}, {U"out", U"0"}});
            h.codes({U"EE_C"});
            h.parameters.values[{U"EE_C", U"A"}] = U"11";
            h.step(U"((({pay}×{rate}%)t)r+EE_C(A)×2/3)p1={out}");
            return std::make_tuple(h.value(U"out"),
                                   h.interpreter->state().OperandStack == std::vector<Text>{U"0"},
                                   h.messages.messages.size());
        };
        Harness alongside(generation);  // made while the first is alive: it shares nothing
        const auto fresh = run(alongside);
        {
            Harness first(generation);
            first.with({{U"long", U"999999999999.999999999"}});
            first.step(U"(({long}×{long}/7)#)r+SplitCode(123456789ABCDEFG,n)={long}");
            EXPECT_FALSE(first.interpreter->state().OperandStack.empty());
        }
        Harness after(generation);
        EXPECT_TRUE(after.interpreter->state().OperandStack.empty());
        EXPECT_EQ(after.interpreter->state().LastResult, U"");
        EXPECT_EQ(run(after), fresh);
    }
}

TEST(EvaluateExpression, FailedStepsShowTheMessageOncePerStep) {
    expectEvaluations({
        // With LastResult empty, the closing step repeats a failed last step.
        {U"1/0", U"0", 2},
        {U"5/0", U"0", 2},
        {U"0/0", U"0", 2},
        {U"1/0.00004", U"0.00004", 2},  // a divisor that rounds to 0 is zero
        {U"1.2.3+4", U"4", 2},
        {U"5+.", U".", 2},
        // An earlier successful step leaves a LastResult, so only the failing step shows it.
        {U"1+5/0", U"6", 1},
        // Nothing but the initial 0 on the stack: no left operand.
        {U"", U"0", 1},
        {U"-", U"0", 1},
        {U"+×", U"0", 1},
        // Operands are read before the operator is looked at: a bad lone number fails too.
        {U"1.2.3", U"1.2.3", 1},
        {U".", U".", 1},
    });
}

TEST(DoSum, FixedPointResultsCarryNoTrailingZeros) {
    expectEvaluations({
        {U"0.1+0.2", U"0.3", 0},
        {U"2.50×4", U"10", 0},
        {U"1-1.5", U"-0.5", 0},
        {U"1234.5678+0", U"1234.5678", 0},
        {U"2.5+3.5", U"6", 0},
        // Operands are rounded to four decimals before the step.
        {U"0.123456+1", U"1.1235", 0},
        // The product is rounded to four decimals.
        {U"1.2345×1.2345", U"1.524", 0},
        // Exact halves go to the even neighbour, in operands and in products.
        {U"0.00005+0", U"0", 0},
        {U"0.00015+0", U"0.0002", 0},
        {U"0.0001×0.5", U"0", 0},
        {U"0.0003×0.5", U"0.0002", 0},
        {U"0.0005×0.5", U"0.0002", 0},
    });
}

TEST(DoSum, DivisionWritesFifteenSignificantDigits) {
    expectEvaluations({
        {U"10/4", U"2.5", 0},
        {U"10/3", U"3.33333333333333", 0},
        {U"1/3", U"0.333333333333333", 0},
        {U"2/3", U"0.666666666666667", 0},
        {U"1000/7", U"142.857142857143", 0},
        {U"100000/3", U"33333.3333333333", 0},
        {U"1/10000", U"0.0001", 0},
        // Below 0.0001 and from 10^15 on, the exponent form.
        {U"1/100000", U"1E-05", 0},
        {U"1/20000", U"5E-05", 0},
        {U"0-1/400000", U"-2.5E-06", 0},
        {U"900000000000000/0.5", U"1.8E+15", 0},
        {U"900000000000000/0.1", U"9E+15", 0},
        // A quotient enters the next step rounded to four decimals.
        {U"10/3×3", U"9.9999", 0},
        {U"1/100000+1", U"1", 0},
    });
}

// At 15 significant digits a quotient of 10^10 or more kept four decimals or fewer, rounded, so
// that the cut to four decimals that follows took a penny too many: 40% of 29,999,997,116.6667
// is 11,999,998,846.66668, written 11999998846.6667. From 10^8 on a quotient or percentage keeps
// seven decimals of its exact value.
TEST(DoSum, LargeQuotientsAndPercentagesKeepSevenDecimals) {
    expectEvaluations({
        {U"29999997116.6667×40/100", U"11999998846.66668", 0},
        {U"100000000000/3", U"33333333333.3333333", 0},
        {U"0-100000000000/3", U"-33333333333.3333333", 0},
        {U"200000000/3", U"66666666.6666667", 0},
        {U"300000001/3", U"100000000.3333333", 0},
        {U"999999999999.99×12.8%", U"127999999999.99872", 0},
        {U"999999999999.99×1%", U"9999999999.9999", 0},
        {U"999999999999.99-12.8%", U"871999999999.99128", 0},
        {U"500000000000.01+1%", U"505000000000.0101", 0},
    });
}

TEST(DoSum, ResultsOutsideTheFixedRangeFail) {
    expectEvaluations({
        // Both operands fit, their sum does not.
        {U"100000000000000+900000000000000", U"900000000000000", 2},
        {U"0-900000000000000-100000000000000", U"-900000000000000", 1},
        {U"100000000×100000000", U"100000000", 2},
        // An operand that does not fit: written out, or a quotient in exponent form.
        {U"1000000000000000+1", U"1", 2},
        {U"900000000000000/0.1×1", U"9E+15", 1},
    });
}

TEST(DoSum, PercentFollowsPocketCalculatorRules) {
    expectEvaluations({
        {U"1000×12%", U"120", 0},
        {U"200×10%", U"20", 0},
        {U"1234.56×11%", U"135.8016", 0},
        {U"1000/8%", U"80", 0},
        // After "+" or "-" the previous step's operands make the percentage.
        {U"200+10%", U"220", 0},
        {U"200-10%", U"180", 0},
        {U"2+3%", U"2.06", 0},
        // An operator directly after "%" replaces it.
        {U"200+10%+5", U"215", 0},
        {U"1000×12%+5", U"12005", 0},
        // As the first step of a fresh engine: no earlier step, so the left operand is the base.
        {U"10%200", U"20", 0},
    });
}

TEST(DoSum, PercentReadsTheStepOfTheFormulaBefore) {
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        auto& interpreter = *harness.interpreter;
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"200+10"), U"210");
        // ResetAll keeps the operator and operands of the last step.
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"5%"), U"220");
        // Whatever came before, a "%" after a "×" of its own text uses that step.
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"200+10"), U"210");
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"1000×12%"), U"120");
        EXPECT_EQ(failures(harness), 0U);
    }
}

TEST(DoSum, PercentReadsTheLastStepOfThePreviousFormula) {
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        harness.with({{U"a", U""}, {U"b", U""}});
        harness.step(U"200+10={a}");
        harness.step(U"5%={b}");
        EXPECT_EQ(harness.value(U"a"), U"210");
        EXPECT_EQ(harness.value(U"b"), U"220");
    }
}

TEST(DoSum, StepWithoutOperatorRecordsItsOperandsAndForgetsTheOperator) {
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        auto& interpreter = *harness.interpreter;
        interpreter.ResetAll();
        interpreter.EvaluateExpression(U"200+10");
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"5.50"), U"5.50");
        const auto& state = interpreter.state();
        EXPECT_EQ(state.LastOperator, char32_t{0});
        EXPECT_EQ(state.LastLeft, U"0");
        EXPECT_EQ(state.LastRight, U"5.5");
        EXPECT_EQ(state.PercentBase, U"0");
        EXPECT_EQ(state.LastResult, U"5.50");  // the operand as it was pushed
        EXPECT_EQ(state.OperandStack, (std::vector<Text>{U"0", U"5.50"}));
        // So a later "%" no longer sees 200 + 10.
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"5%"), U"0");
        EXPECT_EQ(failures(harness), 0U);
    }
}

TEST(EvaluateExpression, StackKeepsEveryNumberAndResultInOrder) {
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        auto& interpreter = *harness.interpreter;
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"2+3×4"), U"20");
        EXPECT_EQ(interpreter.state().OperandStack,
                  (std::vector<Text>{U"0", U"2", U"3", U"5", U"4", U"20"}));

        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"7-2×3"), U"15");
        const auto& state = interpreter.state();
        EXPECT_EQ(state.OperandStack, (std::vector<Text>{U"0", U"7", U"2", U"5", U"3", U"15"}));
        EXPECT_EQ(state.LastOperator, kTimes);
        EXPECT_EQ(state.LastLeft, U"5");
        EXPECT_EQ(state.LastRight, U"3");
        EXPECT_EQ(state.PercentBase, U"5");
        EXPECT_EQ(state.LastResult, U"15");
        EXPECT_FALSE(state.OperatorPending);
    }
}

TEST(EvaluateExpression, LastResultCarriesOverUntilResetAll) {
    // The 2008-09 interpreter resets once per formula, so its later groups see this.
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        auto& interpreter = *harness.interpreter;
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"4×3"), U"12");
        EXPECT_EQ(interpreter.EvaluateExpression(U"5-"), U"12");
        EXPECT_EQ(interpreter.state().OperandStack, (std::vector<Text>{U"0", U"5"}));
        EXPECT_EQ(interpreter.EvaluateExpression(U""), U"12");
        EXPECT_EQ(interpreter.EvaluateExpression(U"+"), U"12");  // runs no step at all
        EXPECT_EQ(failures(harness), 0U);
        // A failing step is no longer repeated by a closing step.
        EXPECT_EQ(interpreter.EvaluateExpression(U"1.2.3+1"), U"12");
        EXPECT_EQ(failures(harness), 1U);

        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"5-"), U"-5");
    }
}

TEST(ResetAll, EmptiesTheEvaluatorButKeepsTheFailureAndTheLastStep) {
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        auto& interpreter = *harness.interpreter;
        interpreter.ResetAll();
        interpreter.EvaluateExpression(U"4×3");
        interpreter.EvaluateExpression(U"1/0");
        ASSERT_TRUE(interpreter.ErrorFlag());
        interpreter.ResetAll();
        const auto& state = interpreter.state();
        EXPECT_TRUE(state.OperandStack.empty());
        EXPECT_FALSE(state.OperatorPending);
        EXPECT_EQ(state.CurrentOperator, char32_t{0});
        EXPECT_EQ(state.LastResult, U"");
        EXPECT_EQ(state.PercentBase, U"");
        EXPECT_EQ(state.BracketCount, 0);
        EXPECT_TRUE(interpreter.ErrorFlag());
        // The failed step recorded nothing: the memory is still that of 4 × 3.
        EXPECT_EQ(state.LastOperator, kTimes);
        EXPECT_EQ(state.LastLeft, U"4");
        EXPECT_EQ(state.LastRight, U"3");
    }
}

TEST(Reset, ClearsTheFailureAndStartsAfresh) {
    for (const auto generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        auto& interpreter = *harness.interpreter;
        interpreter.ResetAll();
        EXPECT_EQ(interpreter.EvaluateExpression(U"4×3"), U"12");
        EXPECT_EQ(interpreter.EvaluateExpression(U"1/0"), U"12");
        EXPECT_EQ(failures(harness), 1U);
        ASSERT_TRUE(interpreter.ErrorFlag());

        interpreter.Reset();
        EXPECT_FALSE(interpreter.ErrorFlag());
        EXPECT_TRUE(interpreter.state().OperandStack.empty());
        EXPECT_EQ(interpreter.state().LastResult, U"");
        // The next evaluation behaves as after ResetAll: no carried-over 12.
        EXPECT_EQ(interpreter.EvaluateExpression(U"5-"), U"-5");
        EXPECT_FALSE(interpreter.ErrorFlag());
        EXPECT_EQ(failures(harness), 1U);
    }
}

// The same counts seen from a whole formula step, where the stored value is "N/A".
TEST(DoSum, FailedStepStoresNotAvailableWithItsMessages) {
    struct Case {
        const char32_t* formula;
        std::size_t messages;
    };
    const Case cases[] = {
        {U"1/0={a}", 2},
        {U"1+5/0={a}", 1},
        {U"100000000000000+900000000000000={a}", 2},
    };
    for (const auto generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(generationName(generation)) + ": " + show(row.formula));
            Harness harness(generation);
            harness.with({{U"a", U"old"}});
            harness.step(row.formula);
            EXPECT_EQ(harness.value(U"a"), U"N/A");
            EXPECT_EQ(failures(harness), row.messages);
        }
    }
}

}  // namespace
}  // namespace levyline::formula
