#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula::testing {
namespace {

// Two interpreters of one generation over the same registered names and values: one steps
// through formula texts, the other through the same formulas prepared for its names.
// Both hold the same parameter codes, the list a script can be prepared with.
struct TwoWays {
    TwoWays(Generation generation, const std::vector<TextView>& names,
            std::vector<Text> codeList = {Text(), U"C1", U"LEL", U"EE_C", U"C1_0809"})
        : names(VariableStore::prepare(names)),
          codes(Interpreter::prepareParameterCodes(std::move(codeList))),
          text(generation),
          prepared(generation) {
        text.interpreter->registerVariables(this->names);
        prepared.interpreter->registerVariables(this->names);
        for (Harness* h : {&text, &prepared}) {
            h->interpreter->setParameterCodes(codes);
            h->parameters.values[{U"C1", U"08/09"}] = U"2230";
            h->parameters.values[{U"C1_0809", U"08/09"}] = U"3400";
            h->parameters.values[{U"C1_0809", U"5"}] = U"LEL(W)";
            h->parameters.values[{U"LEL", U"W"}] = U"{a}";
            h->parameters.values[{U"EE_C", U"A"}] = U"11";
            h->parameters.values[{U"12", U"7.25"}] = U"9";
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
    std::shared_ptr<const ParameterCodeList> codes;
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
                                         U"/3",
                                         U"p1",
                                         U"LEL",
                                         U"C1_0809(",
                                         U"12(",
                                         U" ",
                                         U"-",
                                         U"({a})",
                                         U"(5)",
                                         U"XX"};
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
        // Values that may make a word that names a code, an "XXXX", or a tax year that splits
        // words.
        {{U"a", U"C1"}, {U"bb", U"12"}, {U"Pay", U"XXXX"}, {U"RefYear", U"08/09"}},
        {{U"a", U"7.25"}, {U"bb", U"LE"}, {U"Pay", U"1-2/3"}, {U"RefYear", U"0 8(09"}},
        {{U"a", U"0809"}, {U"bb", U""}, {U"Pay", U"XX"}, {U"RefYear", U"XXXX"}},
        {{U"a", U"-"}, {U"bb", U"5"}, {U"Pay", U"12"}, {U"RefYear", U""}},
    };
    // The codes of every step, or with one that starts with a digit.
    const std::vector<std::vector<Text>> codeLists = {
        {Text(), U"C1", U"LEL", U"EE_C", U"C1_0809"},
        {Text(), U"C1", U"LEL", U"EE_C", U"C1_0809", U"12"},
    };
    Picker pick(11);
    for (const Generation generation : kBothGenerations) {
        for (int round = 0; round < 1500; ++round) {
            // A script of a few formulas, stepped in order on both interpreters.
            std::vector<Text> formulas(1 + pick(4));
            for (Text& formula : formulas) {
                const std::size_t length = pick(6);
                for (std::size_t i = 0; i < length; ++i)
                    formula += expressionPieces[pick(std::size(expressionPieces))];
                formula += holders[pick(std::size(holders))];
            }
            const std::vector<TextView> views(formulas.begin(), formulas.end());
            TwoWays ways(generation, kNames, codeLists[pick(codeLists.size())]);
            const PreparedScript script(generation, ways.names, views, ways.codes);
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

TEST(PreparedScript, ValuesThatChangeTheWordsOfTheTextSendTheCallsToTheText) {
    // Each formula, on its own, under values that make, split or hide a code's word in the
    // substituted text: a brace taken round by round, a value that runs into the text after it
    // or into another value, a tax year with a separator, a number where a code is digits. Every
    // step as the text's step.
    const std::vector<TextView> formulas = {
        U"({a}(W))+{bb}={Pay}",
        U"LELXXXX)={Pay}",
        U"{a}1_0809(08/09)={Pay}",
        U"{a}{bb}(08/09)={Pay}",
        U"{a}2(7.25)={Pay}",
        U"({a}p1)+LEL(W)={bb}",
        U"C1_XXXX({Pay})={a}",
        U"C1_XXXX({Pay}) C1(08/09)={a}",
        U"EE_C({a})-{bb}×12({bb})={Pay}",
        U"{a}1_{bb}(08/09)={Pay}",
    };
    const std::vector<std::vector<std::pair<TextView, TextView>>> stores = {
        {{U"a", U"L{bb}L"}, {U"bb", U"E"}},
        {{U"a", U"LE"}, {U"bb", U"7.25"}, {U"Pay", U"08/09"}, {U"RefYear", U"(W"}},
        {{U"a", U"C"}, {U"bb", U"1_0809"}, {U"RefYear", U"08/09"}},
        {{U"a", U"C"}, {U"bb", U"0809"}, {U"RefYear", U"08/09"}},
        {{U"a", U"1"}, {U"bb", U"7.25"}, {U"Pay", U"08/09"}, {U"RefYear", U"08/09"}},
        {{U"a", U"A"}, {U"bb", U"5"}, {U"Pay", U"5"}, {U"RefYear", U"0 8"}},
        {{U"a", U"2.5"}, {U"bb", U"-1"}, {U"Pay", U"08/09"}, {U"RefYear", U"08/09"}},
    };
    const std::vector<std::vector<Text>> codeLists = {
        {Text(), U"C1", U"LEL", U"EE_C", U"C1_0809"},
        {Text(), U"C1", U"LEL", U"EE_C", U"C1_0809", U"12", U"L"},
    };
    for (const auto& codes : codeLists) {
        for (const auto& store : stores) {
            for (std::size_t n = 1; n <= formulas.size(); ++n) {
                SCOPED_TRACE(show(formulas[n - 1]) + " after " + show(store[0].second));
                TwoWays ways(Generation::Second, kNames, codes);
                const PreparedScript script(Generation::Second, ways.names, formulas, ways.codes);
                for (const auto& [name, value] : store) ways.set(name, value);
                ways.step(script, static_cast<int>(n));
            }
        }
    }
}

TEST(PreparedScript, CallWordsAreKnownWhereTheValuesCannotChangeThem) {
    const std::vector<TextView> formulas = {
        U"(C1_XXXX({Pay})×{a}/{bb})t={a}",  // every reference between word ends
        U"(({a}×{bb})/{Pay}p1)={a}",        // "p1" joins the value's last word
        U"LEL(W)+3={a}",                    // no reference at all
        U"EE_C{a}={a}",                     // a word runs into the value
        U"{a}{bb}={a}",                     // two values touch
        U"{a}LEL(W)={a}",                   // the joined word may name a code
        U"({a}p1={a}",                      // an unclosed "("
        U"{a}XX={a}",                       // an "XXXX" could run across the value
    };
    const bool known[] = {true, true, true, false, false, false, true, false};
    TwoWays ways(Generation::Second, kNames);
    const PreparedScript script(Generation::Second, ways.names, formulas, ways.codes);
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        SCOPED_TRACE(show(formulas[i]));
        EXPECT_EQ(script.formula(static_cast<int>(i + 1))->callWordsKnown, known[i]);
    }
    EXPECT_TRUE(script.codesFit(*ways.prepared.interpreter));

    // The first generation finds codes inside longer words: it reads every text.
    const PreparedScript first(Generation::First, ways.names, formulas, ways.codes);
    EXPECT_FALSE(first.formula(1)->callWordsKnown);

    // Another list of codes, even an equal one, is not the list the words were found for.
    ways.prepared.interpreter->setParameterCodes({Text(), U"C1", U"LEL", U"EE_C", U"C1_0809"});
    EXPECT_FALSE(script.codesFit(*ways.prepared.interpreter));
    ways.set(U"Pay", U"08/09");
    ways.set(U"RefYear", U"08/09");
    ways.set(U"a", U"2");
    ways.set(U"bb", U"4");
    ways.step(script, 1);
    EXPECT_EQ(ways.prepared.value(U"a"), U"1700");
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
