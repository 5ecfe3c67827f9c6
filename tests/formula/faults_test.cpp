// One test for each fault that the interpreter mends on purpose: each names what went wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula {
namespace {

using testing::generationName;
using testing::Harness;
using testing::kBothGenerations;

TEST(Faults, SubstitutionEndsWhenABuiltinNameHasNoCall) {
    // Each of these once made the substitution pass loop for ever.
    struct Case {
        const char32_t* formula;
        const char32_t* expected;
    } cases[] = {
        {U"TableM+1={x}", U"1"},
        {U"MTaxPeriod×2+3={x}", U"3"},
        {U"{name}+1={x}", U"1"},     // a value that holds a built-in name
        {U"{call}+1={x}", U"0)+1"},  // calls inside calls: the inner ")" ends the outer call
    };
    for (const auto generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(toUtf8(row.formula));
            Harness h(generation);
            h.with({{U"x", U"0"}, {U"name", U"DateDiff"}, {U"call", U"TableM(1,TableM(1,1))"}});
            h.step(row.formula);
            EXPECT_EQ(h.value(U"x"), row.expected);
        }
        // A "(" with no ")" after it: the call stays in the text, which fails the bracket check.
        Harness h(generation);
        h.with({{U"x", U"0"}});
        h.step(U"2+SplitCode(={x}");
        EXPECT_EQ(h.value(U"x"), U"2+SplitCode(");
        EXPECT_EQ(h.messageCount(FormulaMessage::UnbalancedBrackets), 1u);
    }
}

TEST(Faults, SubstitutionEndsWhenAParameterCodeHasNoCall) {
    for (const auto generation : kBothGenerations) {
        Harness h(generation);
        h.with({{U"x", U"0"}}).codes({U"LEL", U"ET"});
        h.parameters.values[{U"ET", U"M"}] = U"453";
        h.step(U"LEL+ET(M)×2={x}");
        EXPECT_EQ(h.value(U"x"), U"906");
        h.step(U"ET(M)+LEL(M={x}");  // unbalanced: stored as substituted, the open call left alone
        EXPECT_EQ(h.value(U"x"), U"453+LEL(M");
    }
}

TEST(Faults, AValueThatRefersToItselfFailsTheStepInsteadOfGrowingWithoutEnd) {
    // Each round of the second generation's substitution would double the text: the step fails
    // with one message instead.
    for (const auto generation : kBothGenerations) {
        Harness h(generation);
        h.with({{U"pay", U"1{PAY}{pay}"}, {U"x", U"0"}});
        h.step(
            U"{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{pay}+{"
            U"pay}={x}");
        // The first generation replaces each variable's references once, so it is not affected.
        EXPECT_EQ(h.value(U"x"), generation == Generation::First ? U"15" : U"N/A");
        EXPECT_EQ(h.messageCount(FormulaMessage::ArithmeticFailure),
                  generation == Generation::First ? 0u : 1u);
    }
}

TEST(Faults, ReductionNeverReadsOutsideTheText) {
    // First generation: a closing bracket with nothing open before it, and a text that begins
    // with an empty group, give the text back or reduce without reading before its start.
    NullMessageSink silent;
    FirstGenerationInterpreter first(InterpreterServices{silent});
    Text text = U")(1)";
    first.DecompialFormula(text);
    EXPECT_EQ(text, U")(1)");
    text = U"()+1";
    first.DecompialFormula(text);  // wrapped to (()+1); its first group is empty
    EXPECT_TRUE(first.ErrorFlag());

    // Second generation: square brackets pass the bracket check but form no group.
    for (const auto* expression : {U"[1+2)", U"(1+2]", U"(]1)[", U"]("}) {
        SCOPED_TRACE(toUtf8(expression));
        SecondGenerationInterpreter second(InterpreterServices{silent});
        second.Calculate(expression);
    }
}

// The 2008-09 reduction as the passes are written down: each pass takes the group before the
// first ")", works out its value and rule, and replaces the first "(" + group + ")" of the text.
Text reduceOnePassAtATime(Interpreter& interpreter, Text text) {
    const std::size_t last = text.find_last_not_of(U' ');
    if (last == npos || text[last] != U')') text = U"(" + text + U")";
    std::erase(text, U' ');
    const std::size_t passes = countOf(text, U'(');
    for (std::size_t pass = 0; pass < passes; ++pass) {
        const std::size_t close = text.find(U')');
        const Text head = text.substr(0, close);
        const std::size_t open = head.rfind(U'(');
        const Text group = open == npos ? head : head.substr(open + 1);
        Text after;
        if (close != npos) after = text.substr(close + 1, text.find(U')', close + 1) - close - 1);
        const Text stripped = Interpreter::Strip_Rools(group);
        Text value = group.find_first_of(U"-+/×%") != npos
                         ? interpreter.EvaluateExpression(stripped)
                         : stripped;
        Text candidate[4];
        for (std::size_t length = 1; length <= 3 && length <= group.size(); ++length) {
            const Text piece = group.substr(group.size() - length);
            if (Interpreter::CheckForRules(piece)) candidate[length] = piece;
        }
        for (std::size_t length = 1; length <= 3 && length <= after.size(); ++length) {
            const Text piece = after.substr(0, length);
            candidate[length] = Interpreter::CheckForRules(piece) ? piece : Text();
        }
        const Text& rule = !candidate[3].empty()   ? candidate[3]
                           : !candidate[2].empty() ? candidate[2]
                                                   : candidate[1];
        if (!rule.empty()) value = interpreter.ApplyRules(Interpreter::Strip_Rools(value), rule);
        const Text whole = U"(" + group + U")";
        const std::size_t at = text.find(whole);
        if (at != npos) text.replace(at, whole.size(), value);
    }
    return text;
}

TEST(Faults, ReducingATextOfManyGroupsTookTimeGrowingWithTheSquareOfItsLength) {
    // A tax year of junk put in for every "XXXX" made texts of hundreds of thousands of
    // characters, and every group reduced moved the rest of the text along. The reduction now
    // writes the text once; it must still give, pass by pass, what the passes give one at a time:
    // the text, the failure state, the messages and the evaluator's state for the next formula.
    // Among the texts: a ")" with no "(" before it, "(" left with no ")" (square brackets make
    // the counts agree), failing groups met again at every pass, and "%" that reads the step
    // before it.
    std::vector<Text> texts = {
        U"((500-(453×(1)/1p1))-(500-((3337×1)/1))#)",
        U"((2)+(2))",
        U"1)(1)(1)[",
        U"1)((1)+(1))(1)[[",
        U"2)(3)(2)(2)[[",
        U"((((1+1]]]]",
        U"((((1/0]]]]",
        U"(((5%]]]",
        U"((((6+5%]]]]",
        U"((((+]]]]",
        U"((0)*((((1]]]]",
        U"((((2-3)*]]]",
        U"(0-2)(((#]]]",
        U"(1/0)1)(1/0)(1/0)[",
    };
    // Junk of the characters a substituted text can hold, as the fuzzer makes it.
    const TextView pieces[] = {U"(",  U")",   U"(",   U")", U"[",  U"]",  U"1",
                               U"23", U"4.5", U"+",   U"-", U"/",  U"×",  U"%",
                               U",",  U"r",   U"t",   U"p", U"p1", U"rD", U"rU",
                               U"rN", U"INT", U"ABS", U"#", U"*",  U"0",  U"9E307"};
    testing::Picker pick(21);
    for (int i = 0; i < 300; ++i) {
        Text text;
        const std::size_t length = 1 + pick(60);
        while (text.size() < length) text += pieces[pick(std::size(pieces))];
        texts.push_back(text);
    }
    // A ")" with no "(" before it: every pass after it takes the text before it as its group and
    // replaces the first "(" + group + ")" of the text. Such texts made of groups, their pieces
    // and brackets, so that a value put in makes new occurrences around it; groups that change
    // the evaluator or fail, and rules before and after the ")".
    const TextView groups[] = {U"1",     U"",    U"2+3", U"1/0",   U"5%",  U"12t", U"1.5p",
                               U"4.567", U"1-8", U"#",   U"0-2rD", U"[1",  U"+",   U"2×",
                               U"1.2.3", U"3*",  U"p1",  U"ABS",   U"7rU", U"6%+"};
    for (int i = 0; i < 1500; ++i) {
        const TextView group = groups[pick(std::size(groups))];
        Text text = Text(group) + U")";
        const std::size_t cut = pick(group.size() + 1);
        const Text around[] = {
            U"(" + Text(group) + U")",  U"(" + Text(group) + U")", U"(", U")", U"[",  U"]",
            Text(group.substr(0, cut)), Text(group.substr(cut)),   U"1", U"t", U"rD", U"+"};
        const std::size_t length = text.size() + pick(40);
        while (text.size() < length) text += around[pick(std::size(around))];
        if (pick(2) == 0) text += U")";  // no "(" put round the text then
        texts.push_back(text);
    }
    for (const Text& text : texts) {
        SCOPED_TRACE(testing::show(text));
        Harness reduced(Generation::Second);
        Harness reference(Generation::Second);
        for (Harness* harness : {&reduced, &reference}) {
            harness->with({{U"truncate_to_dec", U"4"},
                           {U"round_dec_up", U"2"},
                           {U"round_dec_down", U"2"},
                           {U"round_dec_nearest", U"2"},
                           {U"p1Value", U"1"}});
            harness->interpreter->ResetAll();
        }
        Text work = text;
        reduced.interpreter->DecompialFormula(work);
        EXPECT_EQ(work, reduceOnePassAtATime(*reference.interpreter, text));
        EXPECT_EQ(reduced.interpreter->ErrorFlag(), reference.interpreter->ErrorFlag());
        EXPECT_EQ(reduced.messages.messages, reference.messages.messages);
        const EvaluatorState& got = reduced.interpreter->state();
        const EvaluatorState& expected = reference.interpreter->state();
        EXPECT_EQ(got.LastResult, expected.LastResult);
        EXPECT_EQ(got.LastOperator, expected.LastOperator);
        EXPECT_EQ(got.LastLeft, expected.LastLeft);
        EXPECT_EQ(got.LastRight, expected.LastRight);
        EXPECT_EQ(got.PercentBase, expected.PercentBase);
    }
}

TEST(Faults, ATaxYearThatHoldsTheYearPlaceholderGrewTheTextWithTheSquareOfItsLength) {
    // Every "XXXX" takes the tax year, and a tax year of junk that holds "XXXX" itself made a
    // text of the year's length times its count of "XXXX", which the next formula multiplied
    // again. A year that would add more to the text than a value may make it fails the step as
    // such a value does; the tax year itself never adds a character.
    Text junkYear;
    for (int i = 0; i < 400; ++i) junkYear += U"XXXX(1+";  // 2,800 characters, 400 "XXXX"
    auto repeated = [](TextView text, int times) {
        Text out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    struct Case {
        const char* name;
        Text year;
        Text value;    // of the variable v
        Text formula;  // for x
        Text expected;
        std::size_t failures;
        std::size_t unbalanced;
    };
    const Case cases[] = {
        // 6 × 2,796 characters added
        {"junk six times", junkYear, repeated(U"XXXX+", 6) + U"1", U"{v}={x}", U"N/A", 1, 0},
        // 5 × 2,796: stored as it stands, since its brackets do not pair
        {"junk five times", junkYear, repeated(U"XXXX+", 5) + U"1", U"{v}={x}",
         repeated(junkYear + U"+", 5) + U"1", 0, 1},
        // 15,001 characters, and 21,001 with the longer year in them
        {"a long text", U"08/09", U"", repeated(U"XXXX+", 3000) + U"1={x}", U"2427001", 0, 0},
        {"a longer year", U"2008/09", U"", repeated(U"XXXX+", 3000) + U"1={x}", U"602427001", 0, 0},
    };
    for (const auto generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(generationName(generation)) + " " + row.name);
            Harness h(generation);
            h.with({{U"RefYear", U""}, {U"v", U""}, {U"x", U"0"}});
            h.interpreter->SetValue(U"RefYear", row.year);
            h.interpreter->SetValue(U"v", row.value);
            h.step(row.formula);
            EXPECT_EQ(h.value(U"x"), row.expected);
            EXPECT_EQ(h.messageCount(FormulaMessage::ArithmeticFailure), row.failures);
            EXPECT_EQ(h.messageCount(FormulaMessage::UnbalancedBrackets), row.unbalanced);
        }
    }
}

TEST(Faults, ApplySubstitutionsEndsOnAnEmptyNameOrAValueHoldingItsName) {
    NullMessageSink silent;
    SecondGenerationInterpreter interpreter(InterpreterServices{silent});
    interpreter.AddVariable(U"");
    interpreter.AddVariable(U"pay");
    interpreter.AddVariable(U"ab");
    interpreter.SetValue(U"pay", U"pay+1");
    EXPECT_EQ(interpreter.ApplySubstitutions(U"pay×2"), U"pay+1×2");
    interpreter.SetValue(U"ab", U"a");
    EXPECT_EQ(interpreter.ApplySubstitutions(U"abb"), U"a");  // each new occurrence is replaced too
}

TEST(Faults, ApplySubstitutionsMultipliedTheTextByEveryValueHoldingItsName) {
    // Each value holds its own name forty times over: replaced in one pass each, the text once
    // grew forty-fold per name, past any bound. Replacements stop at the working limit, as the
    // replacements one at a time do.
    constexpr std::size_t kLimit = 1 << 14;
    NullMessageSink silent;
    SecondGenerationInterpreter interpreter(InterpreterServices{silent});
    Text value;
    for (int i = 0; i < 40; ++i) value += U"xyzw";
    for (const TextView name : {U"x", U"y", U"z", U"w"}) {
        interpreter.AddVariable(name);
        interpreter.SetValue(name, value);
    }
    const Text out = interpreter.ApplySubstitutions(U"xyzw");
    EXPECT_GE(out.size(), kLimit);
    EXPECT_LT(out.size(), kLimit + value.size());
    // The text reaches the limit in the pass of "z": what stands before that point is replaced as
    // without the limit, and "w" is not replaced at all.
    Text unbounded(U"xyzw");
    for (const TextView name : {U"x", U"y", U"z"})
        unbounded = replaceAllExact(unbounded, name, value);
    EXPECT_EQ(out.substr(0, 1000), unbounded.substr(0, 1000));
}

TEST(Faults, OverflowTakesTheFailurePath) {
    for (const auto generation : kBothGenerations) {
        Harness h(generation);
        h.with({{U"x", U"0"}, {U"y", U"0"}});
        h.step(U"922337203685477+1={x}");
        EXPECT_EQ(h.value(U"x"), U"N/A");
        // The failed step is tried once more by the closing step, as every failed first step is.
        EXPECT_EQ(h.messageCount(FormulaMessage::ArithmeticFailure), 2u);
        EXPECT_TRUE(h.interpreter->ErrorFlag());
    }
}

TEST(Faults, NegativeZeroIsWrittenZero) {
    Harness h(Generation::Second);
    h.with({{U"truncate_to_dec", U"4"}, {U"round_dec_up", U"2"}, {U"round_dec_down", U"2"}});
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.00005", U"t"), U"0.0000");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.001", U"rU"), U"0");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.001", U"r"), U"0");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.5", U"p"), U".00");
    EXPECT_EQ(numberText(-0.0), U"0");
}

TEST(Faults, PoundRulesUseSixtyFourBitWholeParts) {
    Harness h(Generation::First);
    h.with({{U"p1Value", U"2"}});
    EXPECT_EQ(h.interpreter->ApplyRules(U"3000000000.5", U"p"), U"3,000,000,001.00");
    EXPECT_EQ(h.interpreter->ApplyRules(U"3000000000.5", U"p1"), U"3,000,000,001.00");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-3000000000.5", U"p"), U"-3,000,000,000.00");
}

TEST(Faults, RulesGiveBackWhatTheyCannotWorkWith) {
    Harness h(Generation::Second);
    h.with({{U"truncate_to_dec", U"N/A"},
            {U"round_dec_up", U""},
            {U"round_dec_down", U"2"},
            {U"p1Value", U"x"}});
    EXPECT_EQ(h.interpreter->ApplyRules(U"12.34567", U"t"), U"12.34567");   // setting is no number
    EXPECT_EQ(h.interpreter->ApplyRules(U"12.34567", U"rU"), U"12.34567");  // empty setting
    EXPECT_EQ(h.interpreter->ApplyRules(U"104.5", U"p1"), U"104.5");        // p1Value is no number
    for (const auto* value : {U"N/A", U"", U"1.2.3", U"abc."}) {
        SCOPED_TRACE(toUtf8(value));
        for (const auto* rule : {U"rD", U"r", U"p", U"p1"})
            EXPECT_EQ(h.interpreter->ApplyRules(value, rule), value);
    }
    EXPECT_EQ(h.interpreter->Truncate(U"12.345", U"-1"),
              U"12.345");  // no negative decimals to cut to
}

TEST(Faults, ABuiltinCallThatCannotBeWorkedOutFailsTheStep) {
    struct Case {
        Generation generation;
        const char32_t* formula;
    } cases[] = {
        {Generation::Second, U"MTaxPeriod(31/02/2008)={x}"},
        {Generation::First, U"WTaxPeriod(N/A)={x}"},
        {Generation::Second, U"WTaxPeriod(15/07/2008,4)={x}"},     // two pieces
        {Generation::Second, U"MTaxPeriod(15/07/2008,13,6)={x}"},  // no 13th month
        {Generation::First, U"MTaxPeriod(15/07/2008,4,6)={x}"},    // one date only
        {Generation::Second, U"DateDiff(06/04/2008)={x}"},
        {Generation::First, U"TableM(N/A,390)={x}"},
        {Generation::Second, U"TableM(1500)={x}"},
        {Generation::Second, U"SplitCode(543L)={x}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(toUtf8(row.formula));
        Harness h(row.generation);
        h.with({{U"x", U"0"}, {U"y", U"0"}});
        h.step(row.formula);
        EXPECT_EQ(h.value(U"x"), U"N/A");
        EXPECT_EQ(h.messageCount(FormulaMessage::ArithmeticFailure), 1u);
        h.step(U"1+1={y}");  // the failure lasts for the rest of the run
        EXPECT_EQ(h.value(U"y"), U"N/A");
    }
}

TEST(Faults, TableMIsBoundedWhateverTheAmount) {
    EXPECT_EQ(tableMonthly(1e18, 390, kTableMEdges2008), 1e18 - 2);  // on the grid from 454
    EXPECT_EQ(tableMonthly(1000000001, 390, kTableMEdges2008), 999999998);
    EXPECT_EQ(tableMonthly(1000000001, 390, kTableMEdgesNone), 999999998);
    EXPECT_EQ(tableMonthly(1000000000, 377, kTableMEdges2007), 999999997);
    EXPECT_EQ(tableMonthly(std::numeric_limits<double>::infinity(), 390, kTableMEdges2008), 0);
    EXPECT_EQ(tableMonthly(std::numeric_limits<double>::quiet_NaN(), 390, kTableMEdges2008), 0);
    EXPECT_EQ(tableMonthly(400, std::numeric_limits<double>::infinity(), kTableMEdges2008), 0);
}

TEST(Faults, TruncationCutsNegativeValuesTowardZero) {
    Harness h(Generation::First);
    h.with({{U"truncate_to_dec", U"4"}});
    EXPECT_EQ(h.interpreter->ApplyRules(U"-12.34567", U"t"), U"-12.3456");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.123456", U"t"), U"-0.1234");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.5", U"t"), U"-0.5");
    EXPECT_EQ(h.interpreter->ApplyRules(U"12.34567", U"t"), U"12.3456");
}

TEST(Faults, PennyRoundingOfANegativeValueRoundsItsSize) {
    Harness h(Generation::Second);
    EXPECT_EQ(h.interpreter->ApplyRules(U"-12.346", U"r"), U"-12.35");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-12.345", U"r"), U"-12.34");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.346", U"r"), U"-0.35");
    EXPECT_EQ(h.interpreter->ApplyRules(U"-0.006", U"r"), U"-0.01");
}

TEST(Faults, DateDiffIsWorkedOutDirectly) {
    const auto first = *readDate(U"01/01/0001");
    const auto last = *readDate(U"31/12/9999");
    EXPECT_EQ(Interpreter::DateDif(first, last), U"3652058");
    EXPECT_EQ(Interpreter::DateDif(last, first), U"3652058");
}

}  // namespace
}  // namespace levyline::formula
