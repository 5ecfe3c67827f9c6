#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formula_fixture.h"

namespace levyline::formula::testing {
namespace {

// Two interpreters of one generation over the same registered names and values: one steps
// through formula texts, the other through the same formulas prepared for its names.
struct TwoWays {
    TwoWays(Generation generation, const std::vector<TextView>& names)
        : names(VariableStore::prepare(names)), text(generation), prepared(generation) {
        text.interpreter->registerVariables(this->names);
        prepared.interpreter->registerVariables(this->names);
        for (Harness* h : {&text, &prepared}) h->codes({U"C1", U"LEL", U"EE_C"});
        for (Harness* h : {&text, &prepared}) {
            h->parameters.values[{U"C1", U"08/09"}] = U"2230";
            h->parameters.values[{U"LEL", U"W"}] = U"{a}";
            h->parameters.values[{U"EE_C", U"A"}] = U"11";
        }
    }
    void set(TextView name, TextView value) {
        text.interpreter->SetValue(name, value);
        prepared.interpreter->SetValue(name, value);
    }
    // One step each way, every stored value, message and state afterwards compared.
    void step(const PreparedScript& script, int n) {
        const PreparedFormula* formula = script.formula(n);
        ASSERT_NE(formula, nullptr);
        text.interpreter->formulaStep(formula->text, textExpression);
        prepared.interpreter->formulaStep(script, *formula, preparedExpression);
        EXPECT_EQ(preparedExpression, textExpression);
        EXPECT_EQ(prepared.interpreter->VariableValues(), text.interpreter->VariableValues());
        EXPECT_EQ(prepared.messages.messages, text.messages.messages);
        EXPECT_EQ(prepared.interpreter->ErrorFlag(), text.interpreter->ErrorFlag());
        EXPECT_EQ(prepared.parameters.calls, text.parameters.calls);
    }

    std::shared_ptr<const VariableStore::Names> names;
    Harness text;
    Harness prepared;
    Text textExpression = U"left over";
    Text preparedExpression = U"left over";
};

const std::vector<TextView> kNames = {
    U"a",           U"bb",   U"Pay",     U"tax_code",         U"RefYear",
    U"NI_Category", U"A_1a", U"p1Value", U"tax_code_numeric", U"tax_code_letter",
    U"error"};

TEST(PreparedScript, EachStepDoesWhatTheStepOfItsTextDoes) {
    // Formulas built from references in either case and with blanks, unregistered and unclosed
    // references, stray braces, calls and rules, over values that hold braces, blanks or calls
    // themselves; targets plain, composed, missing, unregistered and "error".
    const TextView expressionPieces[] = {U"{a}",
                                         U"{A}",
                                         U"{bb}",
                                         U"{ Pay }",
                                         U"{x}",
                                         U"{",
                                         U"}",
                                         U"{a",
                                         U"1+",
                                         U"×2",
                                         U"(",
                                         U")",
                                         U"t",
                                         U"rD",
                                         U"C1_XXXX(",
                                         U"08/09)",
                                         U"SplitCode({tax_code},n)",
                                         U"%",
                                         U"{pay}",
                                         U"EE_C({NI_Category})",
                                         U"LEL(W)",
                                         U"/3"};
    const TextView holders[] = {U"={a}",
                                U"={bb}",
                                U"= {Pay} ",
                                U"={PAY}",
                                U"=bb",
                                U"={error}",
                                U"={nope}",
                                U"",
                                U"={a}={bb}",
                                U"={NI_Category},_1a",
                                U"={a}{bb}",
                                U"={a",
                                U"= { NI_Category } ,_1b,zz",
                                U"=A,_1a",
                                U"={nope},_1a",
                                U"={a},{bb}",
                                U"=err,or",
                                U"={tax_code},"};
    const std::vector<std::vector<std::pair<TextView, TextView>>> stores = {
        {{U"a", U"5"}, {U"bb", U"7.25"}, {U"Pay", U"1200"}, {U"RefYear", U"08/09"}},
        {{U"a", U"{bb}"}, {U"bb", U"3"}, {U"Pay", U" 2 "}, {U"NI_Category", U"A"}},
        {{U"a", U" 12.5"}, {U"bb", U"{a"}, {U"Pay", U"}"}, {U"tax_code", U"543L"}},
        {{U"a", U"LEL(W)"}, {U"bb", U"-4"}, {U"Pay", U"N/A"}, {U"p1Value", U"2"}},
    };
    unsigned seed = 11;
    auto pick = [&seed](std::size_t count) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % count;
    };
    for (const Generation generation : kBothGenerations) {
        for (int round = 0; round < 300; ++round) {
            // A script of a few formulas, stepped in order on both interpreters.
            std::vector<Text> formulas(1 + pick(4));
            for (Text& formula : formulas) {
                const std::size_t length = pick(6);
                for (std::size_t i = 0; i < length; ++i)
                    formula += expressionPieces[pick(std::size(expressionPieces))];
                formula += holders[pick(std::size(holders))];
            }
            const std::vector<TextView> views(formulas.begin(), formulas.end());
            TwoWays ways(generation, kNames);
            const PreparedScript script(generation, ways.names, views);
            ASSERT_TRUE(script.fits(*ways.prepared.interpreter));
            for (const auto& [name, value] : stores[pick(stores.size())]) ways.set(name, value);
            for (std::size_t n = 1; n <= formulas.size(); ++n) {
                SCOPED_TRACE(generationName(generation) + ": " + show(formulas[n - 1]));
                ways.step(script, static_cast<int>(n));
            }
        }
    }
}

TEST(PreparedScript, PlainTargetsAreFoundOnceAndComposedOnesAtEachStep) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        const std::vector<TextView> formulas = {U"1+{a}={bb}", U"2={NI_Category},_1a", U"3"};
        const PreparedScript script(generation, VariableStore::prepare(kNames), formulas);
        EXPECT_TRUE(script.formula(1)->prepared);
        EXPECT_EQ(script.formula(1)->target, 2U);
        // A composed target depends on values: it is named at each step.
        EXPECT_TRUE(script.formula(2)->prepared);
        EXPECT_TRUE(script.formula(2)->composed);
        // A formula without "=" keeps the expression of the step before: it is stepped as text.
        EXPECT_FALSE(script.formula(3)->prepared);
        EXPECT_EQ(script.formula(0), nullptr);
        EXPECT_EQ(script.formula(4), nullptr);
    }
}

TEST(PreparedScript, AnInterpreterWithOtherNamesStepsTheText) {
    // Registering a name of its own gives the store its own list: the indices found for the
    // class's names no longer apply, and the step reads the formula as text.
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        const std::vector<TextView> formulas = {U"{a}+1={bb}"};
        TwoWays ways(generation, {U"a", U"bb"});
        const PreparedScript script(generation, ways.names, formulas);
        for (Harness* h : {&ways.text, &ways.prepared}) h->interpreter->AddVariable(U"A");
        ways.set(U"a", U"4");
        EXPECT_FALSE(script.fits(*ways.prepared.interpreter));
        ways.step(script, 1);
        EXPECT_EQ(ways.prepared.value(U"bb"), U"5");

        const Generation other =
            generation == Generation::First ? Generation::Second : Generation::First;
        Harness otherGeneration(other);
        otherGeneration.interpreter->registerVariables(ways.names);
        EXPECT_FALSE(script.fits(*otherGeneration.interpreter));
    }
}

}  // namespace
}  // namespace levyline::formula::testing
