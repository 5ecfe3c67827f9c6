// The postfix rules written after a bracket group ("t", "rU", "rD", "rN", "r", "p", "p1", "#",
// "*", "ABS", "INT"): how a rule name is recognised, stripped and dispatched, and what each rule
// makes of values around its half-way points and on both sides of zero.

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula {
namespace {

using testing::generationName;
using testing::Harness;
using testing::kBothGenerations;
using testing::show;

// The engine settings that the rules read. Each engine's Run writes them before its formulas run.
struct Settings {
    // RuleHarness writes each field under its store name. The values are texts, so tests can also
    // pass settings that are empty or not numbers.
    const char32_t* truncateToDec = U"4";
    const char32_t* roundDecUp = U"2";
    const char32_t* roundDecDown = U"2";
    const char32_t* roundDecNearest = U"2";
    // As the p1 tests show, "1" makes "p1" round to the nearest pound, values above 1 make it
    // round up, and values below 1 empty any value written with a point.
    const char32_t* p1Value = U"1";
};

// The same decimals go to truncation and all three roundings, so a row's setting reaches whichever
// of "t", "rU", "rD" or "rN" it names. p1Value keeps its default "1".
Settings allDecimals(const char32_t* decimals) {
    Settings settings;
    settings.truncateToDec = decimals;
    settings.roundDecUp = decimals;
    settings.roundDecDown = decimals;
    settings.roundDecNearest = decimals;
    return settings;
}

// An interpreter whose store holds the rule settings, as an engine's store does during its Run.
struct RuleHarness {
    // The five settings are written before any rule is applied. ApplyRules looks them up in this
    // store, so a setting left unwritten changes what a rule does, as the test without
    // round_dec_up shows.
    RuleHarness(Generation generation, const Settings& settings) : harness(generation) {
        harness.with({{U"truncate_to_dec", settings.truncateToDec},
                      {U"round_dec_up", settings.roundDecUp},
                      {U"round_dec_down", settings.roundDecDown},
                      {U"round_dec_nearest", settings.roundDecNearest},
                      {U"p1Value", settings.p1Value}});
    }
    // The value and the rule name go straight to ApplyRules. The empty text comes back for any
    // name that is not a rule.
    Text apply(TextView value, TextView rule) {
        return harness.interpreter->ApplyRules(value, rule);
    }
    Interpreter& interpreter() { return *harness.interpreter; }

    Harness harness;
};

// --- Recognising, stripping and dispatching rule names -----------------------------------------

TEST(CheckForRules, AcceptsExactlyTheElevenRuleNames) {
    // Exactly these eleven names are accepted, each compared with its case.
    for (const TextView rule :
         {U"*", U"#", U"r", U"p", U"p1", U"rD", U"rU", U"rN", U"t", U"ABS", U"INT"}) {
        SCOPED_TRACE(show(rule));
        EXPECT_TRUE(Interpreter::CheckForRules(rule));
    }
}

TEST(CheckForRules, RejectsOtherCaseBlanksAndLongerTexts) {
    // Wrong case, a blank at either end, a doubled character and longer texts such as "rUx" all
    // fail. The match is whole and exact.
    for (const TextView text : {U"", U"P1", U"int", U"rUx", U"rd", U"RD", U"T", U"R", U"abs",
                                U"Abs", U"p1 ", U" t", U"**", U"rn", U"N/A", U"5"}) {
        SCOPED_TRACE(show(text));
        EXPECT_FALSE(Interpreter::CheckForRules(text));
    }
}

// Each text would equal a rule name if its characters were narrowed to a smaller character type,
// or if a NUL ended it early. CheckForRules must refuse every one, and ApplyRules must give the
// empty text for it.
TEST(CheckForRules, RejectsTextsThatNameARuleOnlyWhenCutToSevenBitsOrThatHoldANul) {
    // Each character above 127 here is a rule's character plus 128, 256 or 65536.
    const Text texts[] = {
        Text{U'r', U'D' + 0x80},
        Text{U'p' + 0x80, U'1'},
        Text{U't' + 0x100},
        Text{U'*' + 0x80},
        Text{U'A', U'B', U'S' + 0x80},
        Text{U'I', U'N' + 0x10000, U'T'},
        Text{U'r', U'\0'},
        Text{U'\0', U'r'},
        Text{U'#', U'\0', U'\0'},
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(show(text));
        EXPECT_FALSE(Interpreter::CheckForRules(text));
        RuleHarness rules(Generation::First, Settings{});
        EXPECT_EQ(rules.apply(U"-12.345", text), Text());
    }
}

// Rule letters of either case and commas go. Digits, points, operators and other letters stay, so
// "2INT" keeps "2IN" and "ABS" stays whole. Order matters: "5p12" loses "p1" before "p" is tried,
// which leaves "52". "5rtD" has no "rD" until its "t" goes, and the later "r" then leaves "5D".
TEST(StripRools, RemovesRuleLettersAndThousandsSeparatorsButKeepsTheRest) {
    struct Case {
        const char32_t* text;
        const char32_t* expected;
    };
    const Case cases[] = {
        {U"1,234.50p", U"1234.50"},
        {U"87.2884t", U"87.2884"},
        {U"453.00p1", U"453.00"},
        {U"2INT×500-1250", U"2IN×500-1250"},  // only the "T" of INT goes
        {U"7.5rN", U"7.5N"},                  // "rN" is not stripped whole: its "r" goes
        {U"0ABS", U"0ABS"},
        {U"250ABS", U"250ABS"},
        {U"N/A", U"N/A"},
        {U"", U""},
        {U"5rU", U"5"},
        {U"5rD", U"5"},
        {U"5p1", U"5"},
        {U"5p12", U"52"},  // "p1" goes before "p"
        {U"(0)*", U"(0)"},
        {U"(500-100.00#)", U"(500-100.00)"},
        {U"1,234.00", U"1234.00"},
        {U"1000×12%", U"1000×12%"},
        // Letters of either case go.
        {U"5T", U"5"},
        {U"5R", U"5"},
        {U"5P", U"5"},
        {U"5RD", U"5"},
        {U"5Ru", U"5"},
        {U"5P1", U"5"},
        // Each removal works on what the one before left.
        {U"5pr1", U"5"},
        {U"5rtD", U"5D"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(show(row.text));
        EXPECT_EQ(Interpreter::Strip_Rools(row.text), Text(row.expected));
    }
}

TEST(StripRools, RandomTextsLoseWhatTheRemovalsOneAfterTheOtherTakeAway) {
    // The removals "*", "#", "rD", "rU", "t", "r", "p1", "p" and "," in this order, each through
    // the whole text in either case (ReplaceText with nothing), over texts of their letters.
    const TextView pieces[] = {U"r", U"R", U"D", U"d", U"U", U"u", U"t", U"T", U"p", U"P",
                               U"1", U"*", U"#", U",", U"5", U".", U"N", U"x", U"×"};
    const TextView removals[] = {U"*", U"#", U"rD", U"rU", U"t", U"r", U"p1", U"p", U","};
    testing::Picker pick(41);
    for (int round = 0; round < 20000; ++round) {
        Text text;
        for (std::size_t length = pick(9); length > 0; --length)
            text += pieces[pick(std::size(pieces))];
        Text expected = text;
        // ReplaceText with an empty replacement deletes every occurrence. ASSERT_EQ stops the test
        // at the first mismatch, so one bad text is reported rather than thousands.
        for (const TextView removal : removals) expected = ReplaceText(expected, removal, U"");
        SCOPED_TRACE(show(text));
        ASSERT_EQ(Interpreter::Strip_Rools(text), expected);
    }
}

// Traced on 12.34567: "rU" to one decimal gives 12.4, "rD" to three gives 12.345, "rN" to two
// gives 12.35, and "t" to four gives 12.3456. On −12.34567, "rU" goes toward plus infinity to
// −12.3, and "rD" goes toward minus infinity to −12.346.
TEST(ApplyRules, EachNameReachesItsOwnRuleAndItsOwnSetting) {
    // Every decimals setting differs, so a rule that reads another rule's setting shows.
    Settings settings;
    settings.truncateToDec = U"4";
    settings.roundDecUp = U"1";
    settings.roundDecDown = U"3";
    settings.roundDecNearest = U"2";
    settings.p1Value = U"1";
    struct Case {
        const char32_t* rule;
        const char32_t* positive;  // for 12.34567
        const char32_t* negative;  // for -12.34567
    };
    // "*" passes the positive value and gives "N/A" for the negative one, while "#" gives 0 for
    // it. "p" lifts 12.34567 to 13.00 but moves −12.34567 toward zero to −12.00. "INT" takes the
    // negative value down to −13.
    const Case cases[] = {
        {U"*", U"12.34567", U"N/A"},     {U"#", U"12.34567", U"0"},
        {U"r", U"12.34", U"-12.34"},     {U"p", U"13.00", U"-12.00"},
        {U"p1", U"12.00", U"-12.00"},    {U"rD", U"12.345", U"-12.346"},
        {U"rU", U"12.4", U"-12.3"},      {U"rN", U"12.35", U"-12.35"},
        {U"t", U"12.3456", U"-12.3456"}, {U"ABS", U"12.34567", U"12.34567"},
        {U"INT", U"12", U"-13"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " rule " + show(row.rule));
            RuleHarness rules(generation, settings);
            EXPECT_EQ(rules.apply(U"12.34567", row.rule), Text(row.positive));
            EXPECT_EQ(rules.apply(U"-12.34567", row.rule), Text(row.negative));
        }
    }
}

// Every rejected name meets values on which "*" would fail, such as 0, −3 and "N/A". The empty
// result and the clear flag together show that no rule ran. "p1 " and "* " show that a trailing
// blank is not trimmed.
TEST(ApplyRules, AnyOtherRuleTextGivesTheEmptyTextAndCallsNothing) {
    for (const TextView rule :
         {U"", U"x", U"R", U"rd", U"RD", U"T", U"abs", U"P1", U"p1 ", U"* ", U"int", U"rUx"}) {
        for (const TextView value : {U"5", U"0", U"-3", U"N/A"}) {
            SCOPED_TRACE("rule " + show(rule) + " value " + show(value));
            RuleHarness rules(Generation::Second, Settings{});
            rules.interpreter().SetErrorFlag(false);
            EXPECT_EQ(rules.apply(value, rule), Text());
            // "*" would have set the flag for a value not above 0.
            EXPECT_FALSE(rules.interpreter().ErrorFlag());
        }
    }
}

// --- "t", "rU", "rD" and "rN": decimals from the engine's settings ------------------------------

struct DecimalsCase {
    const char32_t* rule;
    const char32_t* decimals;
    const char32_t* value;
    const char32_t* expected;
};

// Each row runs on both generations with allDecimals, so the rule named in the row reads the row's
// decimals. The two generations must agree on every value.
void expectDecimalsCases(std::initializer_list<DecimalsCase> cases) {
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + show(row.value) + " " + show(row.rule) +
                         " with " + show(row.decimals) + " decimals");
            RuleHarness rules(generation, allDecimals(row.decimals));
            EXPECT_EQ(rules.apply(row.value, row.rule), Text(row.expected));
        }
    }
}

// Traced: 12.34567 to four decimals keeps the digits up to the fourth after the point, 12.3456,
// without raising the 7. 135.809 to two decimals gives 135.80, keeping its zero. A value with
// fewer decimals, with no point, or with no number comes back as written.
TEST(TruncateRule, CutsSurplusDecimalsAsWrittenWithoutRounding) {
    expectDecimalsCases({
        {U"t", U"4", U"12.34567", U"12.3456"},
        {U"t", U"3", U"12.34567", U"12.345"},
        {U"t", U"2", U"135.809", U"135.80"},
        {U"t", U"4", U"104.596153846154", U"104.5961"},
        // Trailing zeros count as decimals and stay.
        {U"t", U"4", U"12.34000", U"12.3400"},
        {U"t", U"3", U"22.0407", U"22.040"},
        {U"t", U"3", U"0.0005", U"0.000"},
        // With no decimals wanted the point stays behind the whole part.
        {U"t", U"0", U"12.9", U"12."},
        // No more decimals than asked for, or no point at all: the text as it came.
        {U"t", U"4", U"12.3", U"12.3"},
        {U"t", U"4", U"453.25", U"453.25"},
        {U"t", U"4", U"104.5961", U"104.5961"},
        {U"t", U"4", U"7", U"7"},
        {U"t", U"0", U"7", U"7"},
        {U"t", U"4", U"", U""},
        {U"t", U"4", U"N/A", U"N/A"},
    });
}

// Cutting digits moves a negative value toward zero, so −1.999 to two decimals is −1.99. A cut
// that leaves only zeros drops the sign, so −0.00005 to four decimals is "0.0000".
TEST(TruncateRule, NegativeValueIsCutTowardZero) {
    expectDecimalsCases({
        {U"t", U"4", U"-12.34567", U"-12.3456"},
        {U"t", U"3", U"-22.0407", U"-22.040"},
        {U"t", U"2", U"-1.999", U"-1.99"},
        {U"t", U"0", U"-12.9", U"-12."},
        // A cut that leaves nothing but zeros is not negative.
        {U"t", U"4", U"-0.00005", U"0.0000"},
        {U"t", U"3", U"-0.0005", U"0.000"},
        {U"t", U"4", U"-0.5", U"-0.5"},
    });
}

// Truncate takes its decimals as an argument. A non-empty one is used as given, and the empty text
// falls back to the store's truncate_to_dec, 4 here, which cuts 12.34567 to 12.3456.
TEST(TruncateRule, ExplicitDecimalsOverrideTheSetting) {
    RuleHarness rules(Generation::First, allDecimals(U"4"));
    EXPECT_EQ(rules.interpreter().Truncate(U"12.34567", U"2"), Text(U"12.34"));
    EXPECT_EQ(rules.interpreter().Truncate(U"12.34567", U""), Text(U"12.3456"));
}

// Toward plus infinity: −2.341 to two decimals is −2.34, and −1.005 is −1. Trailing zeros of the
// result are dropped, so 104.5961 becomes 104.6, and a zero result never carries a minus. A
// setting of −1 rounds to tens, lifting 1231 to 1240.
TEST(RoundUpRule, GoesToTheNextMultipleTowardPlusInfinity) {
    expectDecimalsCases({
        {U"rU", U"2", U"2.345", U"2.35"},
        {U"rU", U"2", U"2.355", U"2.36"},
        {U"rU", U"2", U"2.341", U"2.35"},
        {U"rU", U"2", U"-2.341", U"-2.34"},
        {U"rU", U"2", U"-1.005", U"-1"},
        {U"rU", U"2", U"0.001", U"0.01"},
        {U"rU", U"2", U"-0.001", U"0"},  // never "-0"
        {U"rU", U"2", U"333.333333333333", U"333.34"},
        {U"rU", U"2", U"104.5961", U"104.6"},
        {U"rU", U"0", U"1045.19230769231", U"1046"},
        {U"rU", U"0", U"2717.5", U"2718"},
        {U"rU", U"0", U"-2.5", U"-2"},
        {U"rU", U"0", U"0.5", U"1"},
        {U"rU", U"0", U"-0.5", U"0"},
        {U"rU", U"3", U"1.2341", U"1.235"},
        {U"rU", U"3", U"1.2345", U"1.235"},
        {U"rU", U"3", U"-1.2349", U"-1.234"},
        {U"rU", U"4", U"104.596153846154", U"104.5962"},
        {U"rU", U"4", U"-104.596153846154", U"-104.5961"},
        // A negative setting rounds to tens.
        {U"rU", U"-1", U"1231", U"1240"},
    });
}

TEST(RoundDownRule, GoesToTheNextMultipleTowardMinusInfinity) {
    expectDecimalsCases({
        {U"rD", U"2", U"2.345", U"2.34"},
        {U"rD", U"2", U"2.355", U"2.35"},
        {U"rD", U"2", U"2.349", U"2.34"},
        {U"rD", U"2", U"-1.005", U"-1.01"},
        {U"rD", U"2", U"-0.001", U"-0.01"},
        {U"rD", U"2", U"132.3077", U"132.3"},
        {U"rD", U"2", U"0.001", U"0"},
        {U"rD", U"0", U"1234.56", U"1234"},
        {U"rD", U"0", U"1234.5", U"1234"},
        {U"rD", U"0", U"99.99", U"99"},
        {U"rD", U"0", U"-2.5", U"-3"},
        {U"rD", U"0", U"0.5", U"0"},
        {U"rD", U"3", U"1.2349", U"1.234"},
        {U"rD", U"3", U"-1.2341", U"-1.235"},
        {U"rD", U"4", U"104.596153846154", U"104.5961"},
        {U"rD", U"4", U"-0.00001", U"-0.0001"},
        {U"rD", U"-1", U"1234.5", U"1230"},
    });
}

// Exact halves go to the even digit: 2.5 is 2, 3.5 is 4, 0.125 is 0.12, 0.375 is 0.38 and −2.5 is
// −2. Anything past the half goes away from it, so 2.51 is 3. −0.00005 to four decimals is 0
// without a sign, and a setting of −2 takes 1250 to 1200 and 1350 to 1400.
TEST(RoundNearestRule, GoesToTheNearestMultipleAndHalvesToTheEvenDigit) {
    expectDecimalsCases({
        {U"rN", U"2", U"-1.005", U"-1"},      {U"rN", U"2", U"0.125", U"0.12"},
        {U"rN", U"2", U"0.375", U"0.38"},     {U"rN", U"2", U"2.349", U"2.35"},
        {U"rN", U"0", U"2.5", U"2"},          {U"rN", U"0", U"3.5", U"4"},
        {U"rN", U"0", U"1.5", U"2"},          {U"rN", U"0", U"0.5", U"0"},
        {U"rN", U"0", U"-0.5", U"0"},         {U"rN", U"0", U"-2.5", U"-2"},
        {U"rN", U"0", U"-3.5", U"-4"},        {U"rN", U"0", U"2.51", U"3"},
        {U"rN", U"3", U"1.2345", U"1.234"},   {U"rN", U"3", U"1.2355", U"1.236"},
        {U"rN", U"3", U"-1.2345", U"-1.234"}, {U"rN", U"4", U"0.00015", U"0.0002"},
        {U"rN", U"4", U"-0.00005", U"0"},     {U"rN", U"-2", U"1250", U"1200"},
        {U"rN", U"-2", U"1350", U"1400"},
    });
}

// Both signs behave alike, so −2.345 goes to −2.34 and −2.355 to −2.36. 1.015 goes to the even
// digit 2, giving 1.02.
TEST(RoundNearestRule, ValueWrittenExactlyHalfWayCountsAsAHalf) {
    // 2.345 and 2.355 are not exact binary fractions; as written they lie half-way.
    expectDecimalsCases({
        {U"rN", U"2", U"2.345", U"2.34"},
        {U"rN", U"2", U"2.355", U"2.36"},
        {U"rN", U"2", U"-2.345", U"-2.34"},
        {U"rN", U"2", U"-2.355", U"-2.36"},
        {U"rN", U"2", U"1.015", U"1.02"},
    });
}

// A value with no surplus decimals comes back as written, trailing zeros included: 2.3400 to two
// decimals is unchanged, and 7 and 1234 stay with no decimals. Texts that are no plain number,
// such as the empty text, "N/A" and "1234.57N", also pass through unchanged.
TEST(DecimalRoundingRules, ValueWithoutSurplusDecimalsComesBackAsWritten) {
    // The decimals of the number count, not of the text: 2.3400 has two.
    for (const char32_t* rule : {U"rU", U"rD", U"rN"}) {
        expectDecimalsCases({
            {rule, U"2", U"2.3400", U"2.3400"},
            {rule, U"2", U"7", U"7"},
            {rule, U"0", U"7", U"7"},
            {rule, U"2", U"453.25", U"453.25"},
            {rule, U"0", U"1234", U"1234"},
            {rule, U"2", U"", U""},
            {rule, U"2", U"N/A", U"N/A"},
            {rule, U"2", U"1234.57N", U"1234.57N"},
        });
    }
}

// --- "r", "p" and "p1": pennies and pounds -----------------------------------------------------

struct ValueCase {
    const char32_t* value;
    const char32_t* expected;
};

// Works like expectDecimalsCases, but one rule and one Settings serve every row, so only the value
// varies.
void expectRuleCases(const char32_t* rule, const Settings& settings,
                     std::initializer_list<ValueCase> cases) {
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + show(row.value) + " " + show(rule));
            RuleHarness rules(generation, settings);
            EXPECT_EQ(rules.apply(row.value, rule), Text(row.expected));
        }
    }
}

TEST(PennyRule, HalfPennyGoesDown) {
    expectRuleCases(U"r", Settings{},
                    {
                        {U"12.346", U"12.35"},
                        {U"12.345", U"12.34"},
                        {U"12.3459", U"12.34"},  // only the third decimal counts
                        {U"12.3456", U"12.34"},
                        {U"12.996", U"13"},
                        {U"0.996", U"1"},
                        {U"0.046", U"0.05"},
                        {U"0.004", U"0"},
                        {U"135.801", U"135.8"},
                        {U"0.50", U"0.5"},
                        {U"12.3", U"12.3"},
                        {U"12", U"12"},
                        {U"0", U"0"},
                        {U"1,234.567", U"1234.57"},
                    });
}

// The rounded size takes the sign back, so −12.346 becomes −12.35 and −12.345 becomes −12.34. A
// result of zero drops the sign.
TEST(PennyRule, NegativeValueHasItsSizeRounded) {
    expectRuleCases(U"r", Settings{},
                    {
                        {U"-12.346", U"-12.35"},
                        {U"-12.345", U"-12.34"},
                        {U"-0.346", U"-0.35"},
                        {U"-12.996", U"-13"},
                        {U"-0.004", U"0"},  // never "-0"
                    });
}

// Any fraction lifts a positive value to the next pound, written with two decimals and thousands
// commas, so 1114.0001 becomes 1,115.00. Negative values move toward zero, so −12.5 becomes
// −12.00. A zero whole part is written without its 0, so both 0 and −0.5 give ".00".
TEST(PoundRule, RaisesAnyFractionToTheNextWholePound) {
    expectRuleCases(U"p", Settings{},
                    {
                        {U"669.2307", U"670.00"},
                        {U"42.8846", U"43.00"},
                        {U"1114.0001", U"1,115.00"},
                        {U"2900.5", U"2,901.00"},
                        {U"0.4", U"1.00"},
                        {U".5", U"1.00"},
                        {U"1,234.5", U"1,235.00"},
                        {U"-12.5", U"-12.00"},
                        {U"-1234.5", U"-1,234.00"},
                        {U"-0.5", U".00"},
                        {U"34800", U"34,800.00"},
                        {U"2900", U"2,900.00"},
                        {U"1115", U"1,115.00"},
                        {U"1234567890", U"1,234,567,890.00"},
                        {U"0", U".00"},
                        {U".00", U".00"},
                        {U"1115.00", U"1,115.00"},
                    });
}

// Halves go to the even pound: 104.5 becomes 104.00, 105.5 becomes 106.00 and −104.5 becomes
// −104.00. The result is written like that of "p", with two decimals and commas.
TEST(PoundIfRule, RoundsToTheNearestPoundWhenP1ValueIsOne) {
    Settings settings;
    settings.p1Value = U"1";
    expectRuleCases(U"p1", settings,
                    {
                        {U"104.519230769231", U"105.00"},
                        {U"104.5", U"104.00"},
                        {U"105.5", U"106.00"},
                        {U"100.480769230769", U"100.00"},
                        {U"-104.5", U"-104.00"},
                        {U"-105.5", U"-106.00"},
                        {U"453", U"453.00"},
                        {U"1359.00", U"1,359.00"},
                    });
}

// Whole or not, every setting above 1 gives the same result: 1358.01 rises to 1,359.00 with
// p1Value 3, and 1359 is no multiple of 3. −104.5 rises toward zero to −104.00.
TEST(PoundIfRule, RoundsUpWhenP1ValueIsAboveOne) {
    struct Case {
        const char32_t* p1Value;
        const char32_t* value;
        const char32_t* expected;
    };
    // The amount is not made a multiple of p1Value: every value above 1 rounds up to the pound.
    const Case cases[] = {
        {U"2", U"209.038461538462", U"210.00"},
        {U"2", U"104.5", U"105.00"},
        {U"2", U"104.0", U"104.00"},
        {U"2", U"-104.5", U"-104.00"},
        {U"3", U"1358.75", U"1,359.00"},
        {U"3", U"1358.01", U"1,359.00"},
        {U"4", U"418.076923076923", U"419.00"},
        {U"4", U"418.5", U"419.00"},
        {U"1.5", U"104.2", U"105.00"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + show(row.value) + " with p1Value " +
                         show(row.p1Value));
            Settings settings;
            settings.p1Value = row.p1Value;
            // A fresh harness for each row, since p1Value changes from row to row.
            RuleHarness rules(generation, settings);
            EXPECT_EQ(rules.apply(row.value, U"p1"), Text(row.expected));
        }
    }
}

// For 0, 0.5 and −1, a value written with a point gives the empty text, even one whose fraction is
// zero such as 104.0. A whole number is still formatted as pounds, so 1359 becomes 1,359.00.
TEST(PoundIfRule, P1ValueBelowOneEmptiesAFractionButFormatsAWholeNumber) {
    for (const char32_t* p1Value : {U"0", U"0.5", U"-1"}) {
        Settings settings;
        settings.p1Value = p1Value;
        SCOPED_TRACE("p1Value " + show(p1Value));
        expectRuleCases(U"p1", settings,
                        {
                            {U"104.5", U""},
                            {U"104.0", U""},
                            {U"453", U"453.00"},
                            {U"1359", U"1,359.00"},
                        });
    }
}

// --- "#", "*", "ABS" and "INT": leading numbers --------------------------------------------------

TEST(UnNegRule, NegativeLeadingNumberBecomesZeroAndAnythingElsePassesAsWritten) {
    // "#" reads the leading number, allowing blanks before it and ignoring letters after it. A
    // negative number gives "0", and anything else comes back as written, "007.50" included. "−0"
    // is not below zero and stays "−0". "−abc" and "−" hold no number and pass unchanged.
    expectRuleCases(U"#", Settings{},
                    {
                        {U"-5", U"0"},
                        {U"-0.01", U"0"},
                        {U" -3", U"0"},
                        {U"-3abc", U"0"},
                        {U"5", U"5"},
                        {U"007.50", U"007.50"},
                        {U"0", U"0"},
                        {U"-0", U"-0"},
                        {U"", U""},
                        {U"N/A", U"N/A"},
                        {U"-abc", U"-abc"},
                        {U"-", U"-"},
                    });
}

TEST(ExemptRule, PassesAValueAboveZeroAndClearsTheErrorFlag) {
    const ValueCase cases[] = {
        {U"250.75", U"250.75"}, {U"0.001", U"0.001"}, {U"12abc", U"12abc"},
        {U"007.50", U"007.50"}, {U" 3", U" 3"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + show(row.value));
            RuleHarness rules(generation, Settings{});
            // Passing a value above zero must both return the text unchanged, leading blank and
            // trailing letters included, and lower this flag.
            rules.interpreter().SetErrorFlag(true);  // a failure earlier in the same run
            EXPECT_EQ(rules.apply(row.value, U"*"), Text(row.expected));
            EXPECT_FALSE(rules.interpreter().ErrorFlag());
        }
    }
}

// 0, 0.00 and −0, negative values, and texts with no number all count as not above zero. Each
// gives "N/A" and raises the flag.
TEST(ExemptRule, GivesNotApplicableAndSetsTheErrorFlagForAValueNotAboveZero) {
    for (const Generation generation : kBothGenerations) {
        for (const TextView value : {U"0", U"0.00", U"-3", U"-0.001", U"", U"N/A", U"abc", U"-0"}) {
            SCOPED_TRACE(generationName(generation) + " " + show(value));
            RuleHarness rules(generation, Settings{});
            rules.interpreter().SetErrorFlag(false);
            EXPECT_EQ(rules.apply(value, U"*"), Text(U"N/A"));
            EXPECT_TRUE(rules.interpreter().ErrorFlag());
        }
    }
}

// The size of the leading number is written as a plain number: leading and trailing zeros go
// (007.50 becomes 7.5), and so do letters after it. "−0" gives "0", and a text with no number
// reads as 0, unlike "#", which passes such a text through.
TEST(AbsRule, GivesTheSizeOfTheLeadingNumber) {
    expectRuleCases(U"ABS", Settings{},
                    {
                        {U"-43", U"43"},
                        {U"43ABS", U"43"},
                        {U"-0.5", U"0.5"},
                        {U"-147", U"147"},
                        {U"12abc", U"12"},
                        {U"-0", U"0"},
                        {U"007.50", U"7.5"},
                        {U"N/A", U"0"},
                        {U"", U"0"},
                        {U"abc", U"0"},
                    });
}

// The leading number goes toward minus infinity, so −1.086 becomes −2 and −0.5 becomes −1. Letters
// after it are ignored (1IN becomes 1). A zero result never carries a minus, and the empty text
// and "N/A" give 0.
TEST(IntRule, RoundsTheLeadingNumberTowardMinusInfinity) {
    expectRuleCases(U"INT", Settings{},
                    {
                        {U"1.086", U"1"},
                        {U"1.294", U"1"},
                        {U"1IN", U"1"},
                        {U"-1.086", U"-2"},
                        {U"-0.5", U"-1"},
                        {U"-43", U"-43"},
                        {U"1234.99", U"1234"},
                        {U"7", U"7"},
                        {U" 7.9", U"7"},
                        {U"-0.0", U"0"},  // never "-0"
                        {U"N/A", U"0"},
                        {U"", U"0"},
                    });
}

TEST(RoundOff, RoundsHalvesTowardPlusInfinity) {
    struct Case {
        double x;
        std::int16_t decimals;
        double expected;
    };
    const Case cases[] = {
        {0.125, 2, 0.13}, {-1.25, 1, -1.2}, {1234, -2, 1200},
        {1250, -2, 1300}, {2.5, 0, 3},      {-2.5, 0, -2},
        {-2.6, 0, -3},    {2.4, 0, 2},      {104.596153846154, 4, 104.5962},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.x) + " to " + std::to_string(row.decimals));
        EXPECT_DOUBLE_EQ(Interpreter::RoundOff(row.x, row.decimals), row.expected);
    }
}

// --- A rule handed its own result again ---------------------------------------------------------

// The reduction leaves a rule's letters behind the value that replaced the group, so the rule may
// meet its own result once more (without thousands separators) when the enclosing group is
// reduced. That second application must change nothing.
TEST(RuleOnItsOwnResult, GivesThatResultAgain) {
    const TextView values[] = {U"12.34567",
                               U"-12.34567",
                               U"2.345",
                               U"-2.345",
                               U"2.355",
                               U"-2.355",
                               U"0.5",
                               U"-0.5",
                               U"1.5",
                               U"-2.5",
                               U"104.596153846154",
                               U"1234.5",
                               U"-1234.5",
                               U"1358.75",
                               U"0.001",
                               U"-0.00005",
                               U"0",
                               U"7",
                               U"1115",
                               U"N/A",
                               U""};
    struct Setup {
        const char32_t* rule;
        Settings settings;
    };
    // 16 decimal setups (four settings for each of four rules), 4 p1Value setups and 6 rules on
    // defaults make 26 setups. Each is tried on all 21 values in both generations.
    std::vector<Setup> setups;
    for (const char32_t* decimals : {U"0", U"2", U"3", U"4"})
        for (const char32_t* rule : {U"t", U"rU", U"rD", U"rN"})
            setups.push_back({rule, allDecimals(decimals)});
    for (const char32_t* p1Value : {U"1", U"2", U"3", U"4"}) {
        Settings settings;
        settings.p1Value = p1Value;
        setups.push_back({U"p1", settings});
    }
    for (const char32_t* rule : {U"r", U"p", U"#", U"*", U"ABS", U"INT"})
        setups.push_back({rule, Settings{}});

    for (const Generation generation : kBothGenerations) {
        for (const auto& setup : setups) {
            for (const TextView value : values) {
                SCOPED_TRACE(generationName(generation) + " " + show(value) + " " +
                             show(setup.rule) + " (decimals " + show(setup.settings.truncateToDec) +
                             ", p1Value " + show(setup.settings.p1Value) + ")");
                RuleHarness rules(generation, setup.settings);
                const Text once = rules.apply(value, setup.rule);
                // For "p", 1234.5 gives "1,235.00". Stripping leaves 1235.00, and "p" must give
                // "1,235.00" from that again.
                const Text twice = rules.apply(Interpreter::Strip_Rools(once), setup.rule);
                EXPECT_EQ(twice, once);
            }
        }
    }
}

// --- Settings and values a rule cannot work with
// ---------------------------------------------------

TEST(RuleWithUnusableInput, GivesTheValueBackUnchanged) {
    struct Case {
        const char* name;
        const char32_t* rule;
        const char32_t* setting;  // the rule's own setting (decimals or p1Value)
        const char32_t* value;
    };
    // Unusable input comes in two kinds. The first is a setting that is empty or not a number. The
    // second is a value with two points, with letters after its digits, or with no number at all.
    // Each of these rules then hands the value back unchanged.
    const Case cases[] = {
        {"truncate, decimals not a number", U"t", U"N/A", U"12.34567"},
        {"truncate, decimals empty", U"t", U"", U"12.34567"},
        {"truncate, value with two points", U"t", U"2", U"1.2.345"},
        {"truncate, value ending in letters", U"t", U"2", U"12.345N"},
        {"round up, decimals not a number", U"rU", U"N/A", U"2.345"},
        {"round up, decimals empty", U"rU", U"", U"2.345"},
        {"round down, decimals not a number", U"rD", U"abc", U"2.345"},
        {"round nearest, decimals empty", U"rN", U"", U"2.345"},
        {"round nearest, value with two points", U"rN", U"2", U"1.2.345"},
        {"penny, not a number", U"r", U"2", U"N/A"},
        {"penny, empty", U"r", U"2", U""},
        {"penny, letters behind", U"r", U"2", U"12.345N"},
        {"pound, not a number", U"p", U"2", U"N/A"},
        {"pound, empty", U"p", U"2", U""},
        {"pound if, p1Value not a number", U"p1", U"abc", U"104.5"},
        {"pound if, p1Value empty", U"p1", U"", U"104.5"},
        {"pound if, value not a number", U"p1", U"1", U"N/A"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + row.name);
            Settings settings = allDecimals(row.setting);
            // One setting text fills all four decimals fields and p1Value. Whichever setting the
            // rule reads, it gets the row's text.
            settings.p1Value = row.setting;
            RuleHarness rules(generation, settings);
            EXPECT_EQ(rules.apply(row.value, row.rule), Text(row.value));
        }
    }
}

TEST(RuleWithUnusableInput, EngineWithoutTheSettingLeavesTheValueAlone) {
    // The employee NI engines register no "round_dec_up".
    Harness harness(Generation::Second);
    // Only truncate_to_dec is written. "rU" finds no round_dec_up and "p1" finds no p1Value, so
    // both give their value back, while "t" still cuts 2.3456 to three decimals.
    harness.with({{U"truncate_to_dec", U"3"}});
    EXPECT_EQ(harness.interpreter->ApplyRules(U"2.345", U"rU"), Text(U"2.345"));
    EXPECT_EQ(harness.interpreter->ApplyRules(U"104.5", U"p1"), Text(U"104.5"));
    EXPECT_EQ(harness.interpreter->ApplyRules(U"2.3456", U"t"), Text(U"2.345"));
}

// --- Rules inside whole formula steps ------------------------------------------------------------

TEST(RulesInFormulaSteps, StoreWhatTheEnginesRelyOn) {
    struct Case {
        const char* name;
        const char32_t* formula;
        const char32_t* numeric;  // tax_code_numeric
        const char32_t* factor;   // frequency_factor
        const char32_t* threshold;
        const char32_t* target;
        const char32_t* expected;
    };
    // Traced weekly free pay: (5430 + 9) / 52 = 104.596153…, which "t" cuts to 104.5961 and "rU"
    // raises to 104.6. For code 647 the remainder is 647 / 500 = 1.294, which INT makes 1. Then
    // 500 − 647 = −147, and ABS gives 147. The band limit 1115 is stored with its comma, as
    // "1,115.00".
    const Case cases[] = {
        {"weekly free pay is cut to 4 decimals, then rounded up to pence",
         U"((({tax_code_numeric} × 10) + 9 / {frequency_factor})t)rU = {free_pay_for_period}",
         U"543", U"52", U"0", U"free_pay_for_period", U"104.6"},
        {"monthly free pay needs no rounding",
         U"((({tax_code_numeric} × 10) + 9 / {frequency_factor})t)rU = {free_pay_for_period}",
         U"543", U"12", U"0", U"free_pay_for_period", U"453.25"},
        {"monthly free pay of code 647",
         U"((({tax_code_numeric} × 10) + 9 / {frequency_factor})t)rU = {free_pay_for_period}",
         U"647", U"12", U"0", U"free_pay_for_period", U"539.92"},
        {"whole part of the code", U"({tax_code_numeric} / 500)INT = {tax_code_integer}", U"543",
         U"1", U"0", U"tax_code_integer", U"1"},
        {"remainder of the code",
         U"(({tax_code_numeric} / 500)INT × 500 - {tax_code_numeric})ABS = {tax_code_remainder}",
         U"647", U"1", U"0", U"tax_code_remainder", U"147"},
        {"band limit keeps its thousands separator", U"({threshold_1})p={Cvalue1}", U"0", U"1",
         U"1115", U"Cvalue1", U"1,115.00"},
        {"band limit with a fraction", U"({threshold_1})p={Cvalue1}", U"0", U"1", U"669.2307",
         U"Cvalue1", U"670.00"},
        {"band limit of zero", U"({threshold_1})p={Cvalue1}", U"0", U"1", U"0", U"Cvalue1", U".00"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : cases) {
            SCOPED_TRACE(generationName(generation) + " " + row.name);
            Harness harness(generation);
            // Every target starts at 0, so a target the step failed to write would still read 0.
            // round_dec_nearest and p1Value stay unwritten, since none of these formulas uses "rN"
            // or "p1".
            harness.with({{U"truncate_to_dec", U"4"},
                          {U"round_dec_up", U"2"},
                          {U"round_dec_down", U"2"},
                          {U"tax_code_numeric", row.numeric},
                          {U"frequency_factor", row.factor},
                          {U"threshold_1", row.threshold},
                          {U"free_pay_for_period", U"0"},
                          {U"tax_code_integer", U"0"},
                          {U"tax_code_remainder", U"0"},
                          {U"Cvalue1", U"0"}});
            harness.interpreter->SetErrorFlag(false);
            harness.step(row.formula);
            EXPECT_EQ(harness.value(row.target), Text(row.expected));
            EXPECT_FALSE(harness.interpreter->ErrorFlag());
            // The step must end with no message at all, not only with no arithmetic failure.
            EXPECT_TRUE(harness.messages.messages.empty());
        }
    }
}

// One harness runs both steps in turn. The first leaves "N/A" in result and raises the flag. The
// second, on 250.75, stores its value and lowers that flag.
TEST(RulesInFormulaSteps, ExemptRuleFailsOrRescuesTheStep) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness harness(generation);
        harness.with({{U"x", U"0"}, {U"y", U"250.75"}, {U"result", U"0"}});

        harness.interpreter->SetErrorFlag(false);
        harness.step(U"({x})* = {result}");
        EXPECT_EQ(harness.value(U"result"), Text(U"N/A"));
        EXPECT_TRUE(harness.interpreter->ErrorFlag());
        // (The 2008-09 reduction goes on with "N/A" in the enclosing group, whose arithmetic may
        // show a message of its own; the rule itself shows none.)
        const std::size_t messagesBefore = harness.messages.messages.size();

        // A value above 0 clears the failure that the step before left.
        harness.step(U"({y})* = {result}");
        EXPECT_EQ(harness.value(U"result"), Text(U"250.75"));
        EXPECT_FALSE(harness.interpreter->ErrorFlag());
        // The rescuing step adds no message of its own, so the count stays at what the failing
        // step left.
        EXPECT_EQ(harness.messages.messages.size(), messagesBefore);
    }
}

}  // namespace
}  // namespace levyline::formula
