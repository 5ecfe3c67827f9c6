/*
 * Tests how the formula interpreter's RequestValues rewrites an expression's text before it is
 * worked out: it replaces variable references in braces, the XXXX tax-year placeholder,
 * parameter-table calls and built-in calls, and the two interpreter generations are compared side
 * by side. Each case builds a fresh Harness for one generation, registers variables and sometimes
 * code tables, then checks the returned text, the messages raised, the error flag and the stored
 * values. Table-driven helpers hold one expected text per generation. A randomized test checks
 * reference replacement against referencesTheLongWay, which restates each generation's rule
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula::testing {
namespace {

using Variables = std::vector<std::pair<const char32_t*, const char32_t*>>;

// Registers every name before it sets any value, so registration order is the vector's order. The
// first generation's reference replacement depends on that order.
void registerAll(Harness& h, const Variables& variables) {
    for (const auto& [name, value] : variables) h.interpreter->AddVariable(name);
    for (const auto& [name, value] : variables) h.interpreter->SetValue(name, value);
}

// An engine with the NI codes and a few income tax codes. K1_0708 stands before SK1_0708, as
// in the income tax engines' list.
void withTables(Harness& h) {
    // Codes are registered in this list order. Because K1_0708 comes before SK1_0708, the first
    // generation finds K1_0708 inside SK1_0708(…) and turns it into "S111".
    h.codes({U"EE_D", U"EE_C", U"EE_B", U"EE_A", U"ER_D", U"ER_C", U"ER_B", U"ER_A", U"LEL", U"ET",
             U"UEL", U"K1_0708", U"SK1_0708", U"K1_0809"});
    // Values are keyed by the pair (code, argument). A call whose argument is not listed here,
    // such as LEL(Q), finds no value and is replaced by empty text.
    h.parameters.values = {
        {{U"LEL", U"W"}, U"90"},
        {{U"LEL", U"M"}, U"390"},
        {{U"EE_B", U"A"}, U"11"},
        {{U"K1_0708", U"20/05/2007"}, U"111"},
        {{U"SK1_0708", U"20/05/2007"}, U"222"},
        {{U"K1_0809", U"20/05/2008"}, U"333"},
    };
}

// The padded value's leading blank shows whether a generation trims stored values. The tax code
// parts start as "-", so the SplitCode tests can see which part was written. RefYear "08/09" is
// what XXXX becomes, with the slash dropped: "0809".
const Variables kVariables = {
    {U"a", U"1"},
    {U"b", U"2"},
    {U"c", U"3"},
    {U"padded", U" 543L"},
    {U"payslip_date", U"20/05/2008"},
    {U"NI_Category", U"A"},
    {U"Stage_2_result", U"123.45"},
    {U"tax_code", U"543L"},
    {U"tax_code_numeric", U"-"},
    {U"tax_code_letter", U"-"},
    {U"RefYear", U"08/09"},
};

// One row of a table-driven case: the expression, then the text expected from the first and from
// the second generation.
struct SubstitutionCase {
    const char* name;
    const char32_t* expression;
    const char32_t* first;
    const char32_t* second;
};

// Runs each row in a new harness for each generation, with the code tables and kVariables loaded.
// Every row must pass without any message and without setting the error flag.
void expectSubstitutions(const std::vector<SubstitutionCase>& rows) {
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            withTables(h);
            registerAll(h, kVariables);
            EXPECT_EQ(h.interpreter->RequestValues(row.expression),
                      generation == Generation::First ? row.first : row.second);
            EXPECT_EQ(h.messages.messages.size(), 0U);
            EXPECT_FALSE(h.interpreter->ErrorFlag());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Variable references

TEST(Substitution, VariableReferences) {
    // "{A}" finds a case-insensitively in both generations. For an unregistered name, the first
    // generation leaves the reference alone and the second removes it. Only the second generation
    // trims the name inside the braces. In "{a} {b {c}", a second-generation round takes "b " up
    // to the next "{" as the name, finds no "{b }" to replace, and so meets the same "{" again in
    // every later round.
    expectSubstitutions({
        {"nothing to replace", U"((1+2)×3%t)rD", U"((1+2)×3%t)rD", U"((1+2)×3%t)rD"},
        {"every reference", U"{a}+{b}×{A}", U"1+2×1", U"1+2×1"},
        {"a reference in another case", U"{PAYSLIP_DATE}", U"20/05/2008", U"20/05/2008"},
        {"an unregistered name", U"{not_a_variable}+5", U"{not_a_variable}+5", U"+5"},
        {"a value with a blank", U"x{padded}", U"x543L", U"x 543L"},
        {"an unclosed brace stops the second generation", U"{a} {b {c}", U"1 {b 3", U"1 {b {c}"},
        {"blanks inside the braces", U"{ a }+1", U"{ a }+1", U"1+1"},
    });
}

// The first generation trims every stored value when values are requested, and it changes the
// store itself. The second returns values and keeps them untouched.
TEST(Substitution, TheFirstGenerationTrimsEveryStoredValue) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"tax_code", U" 543L"}, {U"other", U"  7  "}, {U"plain", U"8"}});
        EXPECT_EQ(h.interpreter->RequestValues(U"{tax_code}"),
                  generation == Generation::First ? U"543L" : U" 543L");
        // Also the values that the expression does not refer to.
        if (generation == Generation::First) {
            EXPECT_EQ(h.interpreter->VariableValues(),
                      (std::vector<Text>{U"0", U"543L", U"7", U"8"}));
        } else {
            EXPECT_EQ(h.interpreter->VariableValues(),
                      (std::vector<Text>{U"0", U" 543L", U"  7  ", U"8"}));
        }
    }
}

TEST(Substitution, AValueThatHoldsAReference) {
    // The first generation replaces the references of every variable in registration order, so a
    // reference brought in by a value is replaced when its variable comes later. The second makes
    // as many rounds as the expression had "{".
    struct Row {
        const char* name;
        Variables variables;
        const char32_t* first;
        const char32_t* second;
    };
    const std::vector<Row> rows = {
        {"registered after the value's variable",
         {{U"outer", U"{inner}"}, {U"inner", U"7"}},
         U"7",
         U"{inner}"},
        {"registered before the value's variable",
         {{U"inner", U"7"}, {U"outer", U"{inner}"}},
         U"{inner}",
         U"{inner}"},
    };
    // First row, first generation: outer is replaced by "{inner}", then inner, registered later,
    // turns that into 7. Second generation: the expression has one "{", so only one round runs and
    // "{inner}" is left.
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            registerAll(h, row.variables);
            EXPECT_EQ(h.interpreter->RequestValues(U"{outer}"),
                      generation == Generation::First ? row.first : row.second);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The tax year

TEST(Substitution, TheTaxYearPlaceholder) {
    // Only the upper-case XXXX is replaced. In the second row, K1_XXXX becomes K1_0809 and
    // {payslip_date} becomes 20/05/2008 before the parameter call is looked up, which gives 333.
    expectSubstitutions({
        {"every XXXX, upper case only", U"C9_XXXX+XXXX+xxxx", U"C9_0809+0809+xxxx",
         U"C9_0809+0809+xxxx"},
        {"a parameter call with the placeholder", U"K1_XXXX({payslip_date})", U"333", U"333"},
    });
}

// When no RefYear variable is registered, XXXX is removed and nothing takes its place.
TEST(Substitution, ThePlaceholderIsEmptyWithoutRefYear) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"a", U"1"}});
        EXPECT_EQ(h.interpreter->RequestValues(U"C9_XXXX+{a}"), U"C9_+1");
    }
}

// ---------------------------------------------------------------------------------------------
// Parameter calls

TEST(Substitution, ParameterCalls) {
    // The first generation also replaces a code that is joined to a digit, to a "#" or to the end
    // of a longer code. The second replaces only a code that stands as a whole word, so SK1_0708
    // gets its own value, 222. For a code written in another case, the first generation leaves the
    // call and the second removes it. In the last row the inner LEL(M) becomes 390 before TableM
    // is worked out.
    expectSubstitutions({
        {"a rate after a value", U"(({Stage_2_result}×EE_B({NI_Category})%)t)r",
         U"((123.45×11%)t)r", U"((123.45×11%)t)r"},
        {"calls of one code with different arguments", U"LEL(W)+LEL(M)", U"90+390", U"90+390"},
        {"identical calls", U"LEL(M)+LEL(M)", U"390+390", U"390+390"},
        {"a digit joined to the code", U"2LEL(M)", U"2390", U"2LEL(M)"},
        {"a # joined to the code", U"#LEL(M)", U"#390", U"#LEL(M)"},
        {"a code that ends a longer code", U"SK1_0708(20/05/2007)", U"S111", U"222"},
        {"the shorter code itself", U"K1_0708(20/05/2007)", U"111", U"111"},
        {"square brackets separate words", U"[LEL(M)]", U"[390]", U"[390]"},
        {"separators around the code", U"1-LEL(M)/2,ET", U"1-390/2,ET", U"1-390/2,ET"},
        {"a code in another case", U"lel(M)+1", U"lel(M)+1", U"+1"},
        {"an argument the table has no value for", U"LEL(Q)+1", U"+1", U"+1"},
        {"an argument taken as written", U"LEL( M)+1", U"+1", U"+1"},
        {"a code with no call, then a call", U"LEL+LEL(M)", U"LEL+390", U"LEL+390"},
        {"a parameter call inside a built-in call", U"TableM(1234.56, LEL(M))", U"1234", U"1234"},
    });
}

// h.parameters.calls counts table lookups. Repeats of the same call share one lookup, so
// LEL(W)+LEL(M)+LEL(W) makes 2 lookups and an expression with no call makes 0.
TEST(Substitution, IdenticalCallsAreLookedUpOnce) {
    struct Row {
        const char32_t* expression;
        int calls;
    };
    const Row rows[] = {{U"LEL(M)+LEL(M)", 1}, {U"LEL(W)+LEL(M)+LEL(W)", 2}, {U"1+2", 0}};
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + show(row.expression));
            Harness h(generation);
            withTables(h);
            h.interpreter->RequestValues(row.expression);
            EXPECT_EQ(h.parameters.calls, row.calls);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Built-in calls

TEST(Substitution, BuiltInCalls) {
    // In the ordering rows, the inner call is worked out first and its result becomes part of the
    // outer call's argument. For example, MTaxPeriod(06/05/2008) gives 2, which makes
    // WTaxPeriod(20/04/2008), and that gives 3. DateDiff(01/01/2008,11/01/2008) gives 10, and
    // TableM(10,2) gives 10.
    expectSubstitutions({
        {"tax month of the payslip date", U"MTaxPeriod({payslip_date})", U"2", U"2"},
        {"identical calls", U"MTaxPeriod(06/05/2008)+MTaxPeriod(06/05/2008)", U"2+2", U"2+2"},
        {"a blank before the base", U"TableM(1234.56, 390)", U"1234", U"1234"},
        {"names are matched with their case", U"mtaxperiod(20/05/2008)", U"mtaxperiod(20/05/2008)",
         U"mtaxperiod(20/05/2008)"},
        // Each loop runs after the one before it, so a call's argument may hold a call of a
        // function that comes earlier in the order MTaxPeriod, WTaxPeriod, DateDiff, TableM,
        // SplitCode.
        {"MTaxPeriod before WTaxPeriod", U"WTaxPeriod(MTaxPeriod(06/05/2008)0/04/2008)", U"3",
         U"3"},
        {"WTaxPeriod before DateDiff", U"DateDiff(01/01/2008,WTaxPeriod(19/04/2008)/01/2008)", U"1",
         U"1"},
        {"DateDiff before TableM", U"TableM(DateDiff(01/01/2008,11/01/2008),2)", U"10", U"10"},
        {"TableM before SplitCode", U"SplitCode(TableM(9,1)L,l)", U"0", U"0"},
    });
}

// SplitCode always yields "0" in the text. Kind n stores the digits in tax_code_numeric, kind l
// stores the letters in tax_code_letter, and the other variable keeps "-". A code with no digits,
// such as BR, is all letter part.
TEST(Substitution, SplitCodeStoresAPartOfTheCode) {
    struct Row {
        const char32_t* expression;
        const char32_t* result;
        const char32_t* numeric;
        const char32_t* letter;
    };
    const Row rows[] = {
        {U"SplitCode({tax_code},l)", U"0", U"-", U"L"},
        {U"SplitCode(543L,n)", U"0", U"543", U"-"},
        {U"SplitCode(BR,l)", U"0", U"-", U"BR"},
        {U"SplitCode(TableM(9,1)L,n)", U"0", U"9", U"-"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + show(row.expression));
            Harness h(generation);
            registerAll(h, kVariables);
            EXPECT_EQ(h.interpreter->RequestValues(row.expression), row.result);
            EXPECT_EQ(h.value(U"tax_code_numeric"), row.numeric);
            EXPECT_EQ(h.value(U"tax_code_letter"), row.letter);
        }
    }
}

// Only the second generation accepts the three-argument MTaxPeriod form. The first generation
// fails that call, as the failing-call table shows.
TEST(Substitution, TaxPeriodsWithTheStartOfTheYearOnlyInTheSecondGeneration) {
    Harness h(Generation::Second);
    EXPECT_EQ(h.interpreter->RequestValues(U"MTaxPeriod(06/05/2008,4,6)"), U"2");
    EXPECT_EQ(h.messages.messages.size(), 0U);
    EXPECT_FALSE(h.interpreter->ErrorFlag());
}

// ---------------------------------------------------------------------------------------------
// Malformed calls

TEST(Substitution, ANameWithoutItsBracketsStaysInTheText) {
    expectSubstitutions({
        {"a code without (", U"LEL+1", U"LEL+1", U"LEL+1"},
        {"a code with a blank before (", U"LEL (M)", U"LEL (M)", U"LEL (M)"},
        {"a code with no ) after (", U"LEL(M", U"LEL(M", U"LEL(M"},
        {"a built-in without (", U"MTaxPeriod+1", U"MTaxPeriod+1", U"MTaxPeriod+1"},
        {"a built-in with no ) after (", U"MTaxPeriod(06/05/2008", U"MTaxPeriod(06/05/2008",
         U"MTaxPeriod(06/05/2008"},
        {"a built-in without (, then a call", U"TableM+TableM(9,1)", U"TableM+9", U"TableM+9"},
        {"every built-in alone", U"MTaxPeriod WTaxPeriod DateDiff TableM SplitCode",
         U"MTaxPeriod WTaxPeriod DateDiff TableM SplitCode",
         U"MTaxPeriod WTaxPeriod DateDiff TableM SplitCode"},
    });
}

TEST(Substitution, ACallThatCannotBeWorkedOutFailsTheStep) {
    // Such a call fails the step as a failed arithmetic step does: one message, the failure state,
    // and "0" in the call's place, so that the rest of the expression raises no message of its own.
    struct Row {
        const char* name;
        bool first;
        bool second;
        const char32_t* call;
    };
    // The bool fields say whether the row applies to the first or to the second generation. Rows
    // that do not apply to a generation are skipped.
    const Row rows[] = {
        {"a date that does not exist", true, true, U"MTaxPeriod(31/02/2008)"},
        {"a week of no date", true, true, U"WTaxPeriod(someday)"},
        {"a date difference with no second date", true, true, U"DateDiff(01/01/2008,someday)"},
        {"a date difference with one date", true, true, U"DateDiff(01/01/2008)"},
        {"an amount that is no number", true, true, U"TableM(abc,390)"},
        {"TableM with one argument", true, true, U"TableM(1234)"},
        {"a split with no kind", true, true, U"SplitCode(543L)"},
        {"a tax month with two arguments", false, true, U"MTaxPeriod(06/05/2008,4)"},
        {"a tax month with the start of the year", true, false, U"MTaxPeriod(06/05/2008,4,6)"},
        {"a tax week with an empty second argument", true, true, U"WTaxPeriod(06/05/2008,)"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            if (!(generation == Generation::First ? row.first : row.second)) continue;
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            h.with({{U"tax_code_numeric", U"-"}, {U"tax_code_letter", U"-"}});
            // Wrapping the call in "(…+1)×2" shows that only the call is replaced by "0" and that
            // the text around it is kept.
            EXPECT_EQ(h.interpreter->RequestValues(U"(" + Text(row.call) + U"+1)×2"), U"(0+1)×2");
            EXPECT_EQ(h.messages.messages,
                      std::vector<FormulaMessage>{FormulaMessage::ArithmeticFailure});
            EXPECT_TRUE(h.interpreter->ErrorFlag());
            // A failed call, SplitCode included, leaves both stored tax code parts as they were.
            EXPECT_EQ(h.value(U"tax_code_numeric"), U"-");
            EXPECT_EQ(h.value(U"tax_code_letter"), U"-");

            // In a step, alone or with other terms: "N/A" is stored and no further message shown.
            for (const Text& formula :
                 {Text(row.call) + U"={a}", U"5+" + Text(row.call) + U"={a}"}) {
                SCOPED_TRACE(show(formula));
                Harness s(generation);
                s.with({{U"a", U"7"}});
                // Runs the formula as a step that stores into a. The failed call makes the stored
                // value "N/A", and only the one ArithmeticFailure message is raised.
                s.step(formula);
                EXPECT_EQ(s.value(U"a"), U"N/A");
                EXPECT_EQ(s.messages.messages,
                          std::vector<FormulaMessage>{FormulaMessage::ArithmeticFailure});
            }
        }
    }
}

TEST(Substitution, ASplitOfAnUnknownKindStoresNothingAndRepeatsTheLastReplacement) {
    struct Row {
        const char* name;
        const char32_t* expression;
        const char32_t* result;
        const char32_t* numeric;
    };
    // A kind other than lower-case n or l stores nothing. Such a call takes the text of the
    // previous replacement, or empty text if there was none. In the last row, "SplitCode(BR, l)"
    // has a blank before its kind, so it counts as unknown and repeats the "0" from the first
    // split, while numeric keeps the 453 that split stored.
    const Row rows[] = {
        {"nothing replaced before", U"SplitCode(453L,x)+1", U"+1", U"-"},
        {"a blank before the kind", U"SplitCode(453L, n)+1", U"+1", U"-"},
        {"a kind in capitals", U"SplitCode(453L,N)+1", U"+1", U"-"},
        {"after a parameter call", U"LEL(M)+SplitCode(453L,x)", U"390+390", U"-"},
        {"after a built-in call", U"TableM(9,1)+SplitCode(453L,x)", U"9+9", U"-"},
        {"after another split", U"SplitCode(453L,n)+SplitCode(BR, l)", U"0+0", U"453"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            withTables(h);
            h.with({{U"tax_code_numeric", U"-"}, {U"tax_code_letter", U"-"}});
            EXPECT_EQ(h.interpreter->RequestValues(row.expression), row.result);
            EXPECT_EQ(h.value(U"tax_code_numeric"), row.numeric);
            EXPECT_EQ(h.value(U"tax_code_letter"), U"-");
            EXPECT_EQ(h.messages.messages.size(), 0U);
            EXPECT_FALSE(h.interpreter->ErrorFlag());
        }
    }
}

// The variable references replaced the long way, as the two generations define it: the first
// generation variable by variable in registration order, the second in as many rounds as the
// text has "{", each round taking the first reference left.
Text referencesTheLongWay(Generation generation,
                          const std::vector<std::pair<Text, Text>>& variables, Text text) {
    // Returns the value of the first registered name that equals the sought name, ignoring case.
    // The name can be trimmed first. An unregistered name gives empty text.
    auto valueOf = [&](TextView name, bool trimmed) {
        const TextView sought = trimmed ? trimBlanks(name) : name;
        for (const auto& [registered, value] : variables)
            if (equalsNoCase(registered, sought)) return value;
        return Text();
    };
    if (generation == Generation::First) {
        // Each variable is replaced over the whole current text in registration order. A reference
        // brought in by one value is therefore replaced only if its variable comes later.
        for (const auto& [name, value] : variables)
            text = ReplaceText(text, U"{" + name + U"}", value);
        return text;
    }
    // The number of rounds is counted once, from the text as given, so braces brought in by values
    // add no rounds.
    const std::size_t rounds = countOf(text, U'{');
    for (std::size_t round = 0; round < rounds; ++round) {
        const std::size_t open = text.find(U'{');
        if (open == npos) break;
        // The name ends at the next "}" or "{", or runs to the end of the text. When it is not
        // closed by "}", the replacement finds nothing, yet the round is still used up.
        const std::size_t end = text.find_first_of(U"}{", open + 1);
        const Text name = text.substr(open + 1, end == npos ? npos : end - open - 1);
        // The trimmed name is used for the lookup, but the untrimmed name is used for the text to
        // replace, so "{ a }" becomes a's value.
        text = ReplaceText(text, U"{" + name + U"}", valueOf(name, true));
    }
    return text;
}

TEST(Substitution, ReferencesGiveWhatTheLongWayGives) {
    // Texts built from references in either case, unregistered and unclosed references, stray
    // braces and values that hold braces themselves.
    const TextView pieces[] = {U"{a}", U"{A}", U"{bb}", U"{ a }", U"{x}", U"{",
                               U"}",   U"{a",  U"1+",   U"×2",    U"{c}"};
    // The stores include values that hold braces, so replacement order and round counting matter
    // to the results.
    const std::vector<std::vector<std::pair<Text, Text>>> stores = {
        {{U"a", U"5"}, {U"bb", U"7.25"}, {U"c", U"N/A"}},
        {{U"a", U"{bb}"}, {U"bb", U"3"}, {U"c", U"}"}},
        {{U"bb", U"{a"}, {U"a", U"2"}, {U"c", U"{c}"}},
    };
    Picker pick(7);
    for (int round = 0; round < 3000; ++round) {
        Text expression;
        const std::size_t length = 1 + pick(6);
        for (std::size_t i = 0; i < length; ++i) expression += pieces[pick(std::size(pieces))];
        const auto& variables = stores[pick(stores.size())];
        for (const Generation generation : kBothGenerations) {
            SCOPED_TRACE(generationName(generation) + ": " + show(expression));
            Harness h(generation);
            for (const auto& [name, value] : variables) h.interpreter->AddVariable(name);
            for (const auto& [name, value] : variables) h.interpreter->SetValue(name, value);
            // ASSERT ends the test at the first mismatch, and the scoped trace shows the
            // expression that caused it.
            ASSERT_EQ(h.interpreter->RequestValues(expression),
                      referencesTheLongWay(generation, variables, expression));
        }
    }
}

}  // namespace
}  // namespace levyline::formula::testing
