/*
 * Checks the interpreter's variable store under both generations of lookup, driving it through the
 * fixture's Harness: registration, finding and storing by name, number-or-text comparison through
 * C, and text substitution. Each test builds a fresh Harness, registers names with AddVariable or
 * with registerVariables over a prepared list, stores with SetValue and reads back with value,
 * VariableNames and VariableValues. Index 0 of those lists is the placeholder, so registered
 * entries count from 1. The lookup table and the two reference searches, joinedTextLookup and
 * wholeNameLookup, give the entry each generation should reach; the randomized test holds the
 * interpreter to them.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Registration

TEST(VariableStore, RegistrationStartsEveryVariableAtZero) {
    // Every test over kBothGenerations makes the same claims under both lookups; SCOPED_TRACE tags
    // each failure with the generation it came from.
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        for (const TextView name : {U"frequency", U"Payslip_Date", U"tax_code"})
            h.interpreter->AddVariable(name);
        // Both generations ignore letter case, so "FREQUENCY" reaches "frequency" and
        // "payslip_date" reaches "Payslip_Date".
        for (const TextView name : {U"frequency", U"FREQUENCY", U"payslip_date", U"Tax_Code"}) {
            SCOPED_TRACE(show(name));
            EXPECT_EQ(h.value(name), U"0");
        }
        // A name that finds no entry reads as the empty text, not "0"; the tests rely on this to
        // tell a missing entry from a fresh one.
        EXPECT_EQ(h.value(U"not_registered"), U"");
        // The store keeps a placeholder "0" ahead of the names, each name exactly as registered.
        EXPECT_EQ(h.interpreter->VariableNames(),
                  (std::vector<Text>{U"0", U"frequency", U"Payslip_Date", U"tax_code"}));
        // Four values: the placeholder plus the three registered names, all starting at "0".
        EXPECT_EQ(h.interpreter->VariableValues(), (std::vector<Text>{U"0", U"0", U"0", U"0"}));
    }
}

TEST(VariableStore, ClearVariablesDropsEveryEntry) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"pay", U"10"}});
        // Clearing keeps the placeholder: afterwards both lists hold just "0".
        h.interpreter->ClearVariables();
        EXPECT_EQ(h.value(U"pay"), U"");
        // SetValue never creates an entry; it answers false when the lookup finds none.
        EXPECT_FALSE(h.interpreter->SetValue(U"pay", U"5"));
        EXPECT_EQ(h.interpreter->VariableNames(), std::vector<Text>{U"0"});
        EXPECT_EQ(h.interpreter->VariableValues(), std::vector<Text>{U"0"});
    }
}

TEST(VariableStore, AddVariableKeepsTheNameAsGivenAndTestsNothing) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        // Registration neither trims, rejects empty names nor merges names that differ only in
        // case.
        for (const TextView name : {U"Pay", U" tax ", U"", U"PAY"})
            h.interpreter->AddVariable(name);
        EXPECT_EQ(h.interpreter->VariableNames(),
                  (std::vector<Text>{U"0", U"Pay", U" tax ", U"", U"PAY"}));
        // Five entries: the placeholder and all four names, the case duplicate included.
        EXPECT_EQ(h.interpreter->VariableValues().size(), 5U);
    }
}

// ---------------------------------------------------------------------------------------------
// GetValue and SetValue by name

// Registered in this order; "tax" directly before "tax_due", "free_pay_for_period" alone.
struct NamedStore {
    // Entry i+1 gets "v" followed by the digit i+1, so pay holds "v1" through frequency "v6";
    // distinct values show which entry a lookup reached.
    explicit NamedStore(Generation generation) : h(generation) {
        for (const TextView name : kNames) h.interpreter->AddVariable(name);
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            h.interpreter->SetValue(kNames[i], U"v" + Text(1, static_cast<char32_t>(U'1' + i)));
    }
    // The order is part of the cases: "tax tax_due" can match only because tax_due is registered
    // directly after tax.
    static constexpr TextView kNames[] = {
        U"pay", U"tax", U"tax_due", U"free_pay_for_period", U"Payslip_Date", U"frequency"};
    Harness h;
};

struct LookupCase {
    const char* name;
    const char32_t* sought;
    std::optional<std::size_t> first;   // entry found by the first generation (1-based)
    std::optional<std::size_t> second;  // entry found by the second generation
};

// Traced for the second generation, the joined text is "0 pay tax tax_due free_pay_for_period
// Payslip_Date frequency ". "tax tax_due" becomes the key " tax tax_due ", first found at the
// blank after "pay", the second blank, so entry 2. "0" gives " 0 ", which never matches because
// the joined text has no leading blank. The first generation compares untrimmed whole names, so
// every padded or joined form finds nothing.
const LookupCase kLookupCases[] = {
    {"exact name", U"tax_due", 3, 3},
    {"capitals", U"FREQUENCY", 6, 6},
    {"lower case of a mixed-case name", U"payslip_date", 5, 5},
    {"mixed case of a lower-case name", U"Tax_Due", 3, 3},
    {"blank on each side", U" tax_due ", std::nullopt, 3},
    {"blanks before only", U"   pay", std::nullopt, 1},
    {"blank after only", U"frequency ", std::nullopt, 6},
    {"two names joined, second registered right after", U"tax tax_due", std::nullopt, 2},
    {"joined names in capitals", U"PAY TAX", std::nullopt, 1},
    {"joined names with blanks around", U" tax tax_due ", std::nullopt, 2},
    {"three adjacent names joined", U"pay tax tax_due", std::nullopt, 1},
    {"joined names in the wrong order", U"tax_due tax", std::nullopt, std::nullopt},
    {"joined names not adjacent", U"pay tax_due", std::nullopt, std::nullopt},
    {"joined by two blanks", U"tax  tax_due", std::nullopt, std::nullopt},
    {"the start of a registered name", U"free_pay", std::nullopt, std::nullopt},
    {"the end of a registered name", U"due", std::nullopt, std::nullopt},
    {"a name with one character more", U"taxx", std::nullopt, std::nullopt},
    {"the placeholder", U"0", std::nullopt, std::nullopt},
    {"the empty text", U"", std::nullopt, std::nullopt},
    {"blanks only", U"   ", std::nullopt, std::nullopt},
    {"a name in braces", U"{pay}", std::nullopt, std::nullopt},
};

// One store serves every row here, since reading changes nothing.
TEST(VariableStore, GetValueFindsNamesAsEachGenerationLooksThemUp) {
    for (const Generation generation : kBothGenerations) {
        NamedStore store(generation);
        for (const auto& row : kLookupCases) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            const auto expected = generation == Generation::First ? row.first : row.second;
            // The expected index points straight into VariableValues; no expected entry means the
            // empty text.
            const Text want = expected ? store.h.interpreter->VariableValues()[*expected] : Text();
            EXPECT_EQ(store.h.value(row.sought), want);
        }
    }
}

TEST(VariableStore, SetValueStoresIntoTheEntryFoundAndAnswersWhetherItFoundOne) {
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : kLookupCases) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            // A fresh store per row, so an earlier row's store cannot change what a later row
            // sees.
            NamedStore store(generation);
            const auto before = store.h.interpreter->VariableValues();
            const auto expected = generation == Generation::First ? row.first : row.second;
            // SetValue must answer true exactly when an entry is expected, and only that entry may
            // change.
            EXPECT_EQ(store.h.interpreter->SetValue(row.sought, U"12.50"), expected.has_value());
            auto want = before;
            if (expected) want[*expected] = U"12.50";
            EXPECT_EQ(store.h.interpreter->VariableValues(), want);
        }
    }
}

TEST(VariableStore, ValuesAreKeptExactlyAsStored) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"tax_due", U"0"}});
        // Values are neither trimmed nor parsed: blanks, the empty text, commas and a non-ASCII
        // sign all read back unchanged, through capitals too.
        for (const TextView value : {U" 5 ", U"", U"0.50", U"1,234.00", U"N/A", U"  ", U"12×3"}) {
            SCOPED_TRACE(show(value));
            EXPECT_TRUE(h.interpreter->SetValue(U"tax_due", value));
            EXPECT_EQ(h.value(U"tax_due"), value);
            EXPECT_EQ(h.value(U"TAX_DUE"), value);
        }
    }
}

TEST(VariableStore, NamesThatArePartsOfOthersFindTheirOwnEntry) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        // The shorter name comes second, so its key " free_pay " must not stop inside the longer
        // entry; "free_pay_for" matches neither whole name.
        h.with({{U"free_pay_for_period", U"long"}, {U"free_pay", U"short"}});
        EXPECT_EQ(h.value(U"free_pay"), U"short");
        EXPECT_EQ(h.value(U"free_pay_for_period"), U"long");
        EXPECT_EQ(h.value(U"free_pay_for"), U"");
    }
}

TEST(VariableStore, ANameRegisteredTwiceIsReachedOnlyAtItsFirstEntry) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        for (const TextView name : {U"tax", U"pay", U"TAX"}) h.interpreter->AddVariable(name);
        EXPECT_TRUE(h.interpreter->SetValue(U"Tax", U"7"));
        // Placeholder, tax, pay, TAX: the store through "Tax" lands in entry 1, and "TAX" at entry
        // 3 is never reached because the earlier entry matches first.
        EXPECT_EQ(h.interpreter->VariableValues(), (std::vector<Text>{U"0", U"7", U"0", U"0"}));
        EXPECT_EQ(h.value(U"TAX"), U"7");
    }
}

TEST(VariableStore, ThePlaceholderAndEmptyNamesAreNeverStoredTo) {
    for (const Generation generation : kBothGenerations) {
        SCOPED_TRACE(generationName(generation));
        Harness h(generation);
        h.with({{U"pay", U"10"}});
        // The placeholder "0", the empty name and blanks only all fail to find an entry, both to
        // store and to read.
        for (const TextView name : {U"0", U"", U"   "}) {
            SCOPED_TRACE(show(name));
            EXPECT_FALSE(h.interpreter->SetValue(name, U"99"));
            EXPECT_EQ(h.value(name), U"");
        }
        // The failed stores left every value as it was.
        EXPECT_EQ(h.interpreter->VariableValues(), (std::vector<Text>{U"0", U"10"}));
    }
}

// ---------------------------------------------------------------------------------------------
// The joined-text lookup against a literal reading of it

// The second generation's lookup as the engines of 2008-09 define it: every name, the placeholder
// first, joined by single blanks with a closing blank; the sought name trimmed and put between
// blanks; the first place where that key occurs, letters of either case alike; and the entry is
// the number of blanks up to and including that place. A count past the last entry is no entry.
std::optional<std::size_t> joinedTextLookup(const std::vector<Text>& names, TextView sought) {
    // Only a to z are raised; every other character, non-ASCII letters included, stays as it is
    // and must match exactly.
    auto upper = [](TextView text) {
        Text out(text);
        for (char32_t& c : out)
            if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        return out;
    };
    // Names are joined with single blanks and a closing blank, as in {"0","pay","tax"} giving "0
    // pay tax ".
    Text joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += U' ';
        joined += names[i];
    }
    joined += U' ';
    // Only U' ' is trimmed, not tabs or other white space.
    std::size_t from = 0;
    std::size_t to = sought.size();
    while (from < to && sought[from] == U' ') ++from;
    while (to > from && sought[to - 1] == U' ') --to;
    // Blanks on both sides make the key match whole names, or runs of adjacent names, never part
    // of one.
    const Text key = U" " + Text(sought.substr(from, to - from)) + U" ";
    // find returns the earliest place, so a repeated name resolves to its first entry.
    const std::size_t position = upper(joined).find(upper(key));
    if (position == Text::npos) return std::nullopt;
    std::size_t blanks = 0;
    // The key's leading blank is the one ending the previous name, so counting it gives the entry:
    // for "tax" in "0 pay tax ", the match starts at index 5 and blanks up to it number 2.
    for (std::size_t i = 0; i <= position; ++i) blanks += joined[i] == U' ' ? 1 : 0;
    // Blanks inside names add to the count; with names {"0"," a"}, the joined text is "0  a " and
    // "a" matches at the second blank, giving 2, past the last entry.
    if (blanks >= names.size()) return std::nullopt;
    return blanks;
}

// The first generation's: whole names compared in registration order, in capitals, nothing trimmed.
std::optional<std::size_t> wholeNameLookup(const std::vector<Text>& names, TextView sought) {
    auto upper = [](TextView text) {
        Text out(text);
        for (char32_t& c : out)
            if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        return out;
    };
    // Starting at 1 keeps the placeholder from ever matching; the first equal name in capitals
    // wins.
    for (std::size_t i = 1; i < names.size(); ++i)
        if (upper(names[i]) == upper(sought)) return i;
    return std::nullopt;
}

TEST(VariableStore, LookupMatchesTheLiteralSearchOverGeneratedNameLists) {
    // Small pieces make collisions likely: names that are parts of others, that differ in case
    // only, that hold blanks, that are empty or repeat, and sought names made of joined names.
    const Text pieces[] = {U"a", U"b", U"A", U"ab", U"ba", U"0", U"x_1", U"X_1"};
    // A fixed seed makes every run draw the same lists.
    std::mt19937 random(20080406);
    // pick(count) draws uniformly from 0 to count - 1, so count must not be zero.
    auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    auto makeName = [&]() {
        Text name;
        // Forms 0 to 3 give an empty, blank-led, blank-ended or two-piece name; the other six of
        // ten give a plain piece.
        const std::size_t form = pick(10);
        if (form == 0) return name;                                          // empty
        if (form == 1) return Text(U" ") + pieces[pick(std::size(pieces))];  // blank before
        if (form == 2) return pieces[pick(std::size(pieces))] + U" ";        // blank after
        if (form == 3)
            return pieces[pick(std::size(pieces))] + U" " + pieces[pick(std::size(pieces))];
        return pieces[pick(std::size(pieces))];
    };

    for (int round = 0; round < 1500; ++round) {
        // One round in three runs the first generation, the rest the second.
        const Generation generation = round % 3 == 0 ? Generation::First : Generation::Second;
        Harness h(generation);
        // The loop runs while the list, placeholder included, holds no more than count names, so
        // it adds exactly count names, zero to six.
        const std::size_t count = pick(7);
        std::vector<Text> names{U"0"};
        // Every other list holds only plain distinct names, as the engines register them.
        const bool plain = round % 2 == 1;
        while (names.size() <= count) {
            Text name = plain ? pieces[pick(std::size(pieces))] : makeName();
            // Skipping pieces already present in capitals keeps plain lists distinct; six pieces
            // differ in capitals and count is at most six, so the loop ends.
            if (plain && wholeNameLookup(names, name)) continue;
            names.push_back(name);
        }
        for (std::size_t i = 1; i < names.size(); ++i) h.interpreter->AddVariable(names[i]);

        // Every round seeks the empty text, a blank and the placeholder bare and padded, then each
        // name as is, each name with one blank before and two after, and each adjacent pair
        // joined.
        std::vector<Text> sought{U"", U" ", U"0", U" 0 "};
        for (std::size_t i = 1; i < names.size(); ++i) {
            sought.push_back(names[i]);
            sought.push_back(U" " + names[i] + U"  ");
            if (i + 1 < names.size()) sought.push_back(names[i] + U" " + names[i + 1]);
        }
        // Six random extras, some joined to a second name, some raised to capitals.
        for (int extra = 0; extra < 6; ++extra) {
            Text name = makeName();
            if (pick(2) == 0) name += U" " + makeName();
            if (pick(3) == 0)
                for (char32_t& c : name)
                    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
            sought.push_back(name);
        }

        // Stores pile up across k: each expectation starts from the values left by the earlier
        // stores.
        for (std::size_t k = 0; k < sought.size(); ++k) {
            const Text& name = sought[k];
            const auto expected = generation == Generation::First ? wholeNameLookup(names, name)
                                                                  : joinedTextLookup(names, name);
            const auto before = h.interpreter->VariableValues();
            // "#" and k make a marker unique to this store, so the entry that took it is plain.
            const Text marker = U"#" + fromAscii(std::to_string(k));
            auto want = before;
            if (expected) want[*expected] = marker;
            const bool stored = h.interpreter->SetValue(name, marker);
            // A mismatch is any wrong answer from SetValue, any change other than the expected
            // entry, or a read-back other than the marker or empty text.
            if (stored != expected.has_value() || h.interpreter->VariableValues() != want ||
                h.value(name) != (expected ? marker : Text())) {
                std::string listed;
                for (std::size_t i = 1; i < names.size(); ++i) listed += "[" + show(names[i]) + "]";
                ADD_FAILURE() << generationName(generation) << ", names " << listed << ", sought ["
                              << show(name) << "]: expected entry "
                              << (expected ? std::to_string(*expected) : std::string("none"));
                // Stopping at the first mismatch keeps the report to one list and one name.
                return;
            }
        }
    }
}

TEST(VariableStore, LongListsOfSimilarNamesFindEveryEntryInAnyCase) {
    // Hundreds of names of one length that differ in a single inner character, as "Stage_1_result"
    // and "Stage_2_result" do: each is found in its own case and in capitals, and a name one
    // character off none of them is found in neither.
    std::vector<Text> names{U"0"};
    // Five leading letters times 36 inner characters (ten digits, 26 letters) give 180 names of 12
    // characters each, differing only at index 3.
    for (char32_t first = U'a'; first <= U'e'; ++first)
        for (char32_t inner = U'0'; inner <= U'z'; ++inner)
            if ((inner <= U'9') || (inner >= U'a'))
                names.push_back(Text(1, first) + U"_x" + Text(1, inner) + U"y_result");
    // The views leave out the placeholder; both registration paths add it themselves.
    std::vector<TextView> views(names.begin() + 1, names.end());
    auto upper = [](Text text) {
        for (char32_t& c : text)
            if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        return text;
    };
    for (const Generation generation : kBothGenerations) {
        // A prepared list must give the same lookups as registering names one by one.
        for (const bool prepared : {false, true}) {
            SCOPED_TRACE(generationName(generation) + (prepared ? ", prepared" : ", one by one"));
            Harness h(generation);
            if (prepared) {
                h.interpreter->registerVariables(VariableStore::prepare(views));
            } else {
                for (const TextView name : views) h.interpreter->AddVariable(name);
            }
            for (std::size_t i = 1; i < names.size(); ++i) {
                SCOPED_TRACE(show(names[i]));
                // ASSERT stops the row before the index check if the store found nothing.
                ASSERT_TRUE(h.interpreter->SetValue(names[i], U"own"));
                EXPECT_EQ(h.value(upper(names[i])), U"own");
                ASSERT_TRUE(h.interpreter->SetValue(upper(names[i]), U"capitals"));
                // The store through capitals lands on the same index i as the own-case store.
                EXPECT_EQ(h.interpreter->VariableValues()[i], U"capitals");
                Text near = names[i];
                // Index 3 is the inner character, and '#' occurs in no name, so the altered name
                // matches none.
                near[3] = U'#';
                EXPECT_FALSE(h.interpreter->SetValue(near, U"none"));
            }
        }
    }
}

TEST(VariableStore, EveryBlankEndedValueIsTrimmedWhateverWasStoredBefore) {
    // The first generation trims every value with a blank at either end at each step; the store
    // notes which values have one as they are stored, so any order of stores must leave none
    // untrimmed. Each round stores a few values, then one step's substitution runs.
    const TextView values[] = {U" 1", U"2 ", U" 3 ", U"4", U"", U"  ", U"5", U"x y"};
    // Only the first generation is checked; the second is outside this test.
    Harness h(Generation::First);
    h.with({{U"a", U"0"}, {U"b", U"0"}, {U"c", U"0"}, {U"d", U"0"}});
    const TextView names[] = {U"a", U"b", U"c", U"d"};
    Picker pick(23);
    for (int round = 0; round < 2000; ++round) {
        for (std::size_t stores = 1 + pick(3); stores > 0; --stores)
            h.interpreter->SetValue(names[pick(4)], values[pick(std::size(values))]);
        h.interpreter->RequestValues(U"1");
        for (const TextView name : names) {
            SCOPED_TRACE(show(name));
            const Text value = h.value(name);
            // Any blank left at either end after the step fails the round.
            ASSERT_EQ(value, trimBlanks(value));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Comparisons through C

TEST(VariableStore, CReadsNumericTextsAsNumbers) {
    struct Row {
        const char32_t* text;
        std::optional<double> number;
    };
    // Numbers take a sign, thousands separators, blanks around and an exponent in either case;
    // anything else, including a lone point, misplaced commas and an exponent beyond the double
    // range, stays text.
    const Row rows[] = {
        {U"0", 0},
        {U"-12.5", -12.5},
        {U".5", 0.5},
        {U"3.", 3},
        {U"1.5E-05", 1.5e-5},
        {U" 1,234.00 ", 1234},
        {U"+7", 7},
        {U"1,000", 1000},
        {U"2e3", 2000},
        {U"", std::nullopt},
        {U" ", std::nullopt},
        {U".", std::nullopt},
        {U"N/A", std::nullopt},
        {U"Y", std::nullopt},
        {U"06/04/2008", std::nullopt},
        {U"12a", std::nullopt},
        {U"1 2", std::nullopt},
        {U"E5", std::nullopt},
        {U"1E", std::nullopt},
        {U",1", std::nullopt},
        {U"1,", std::nullopt},
        {U"1.5E", std::nullopt},
        {U"1E999", std::nullopt},  // beyond the double range
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(show(row.text));
        const CValue value = C(row.text);
        // ASSERT keeps number() from being read from a value that is text.
        ASSERT_EQ(value.isNumber(), row.number.has_value());
        if (row.number) {
            EXPECT_DOUBLE_EQ(value.number(), *row.number);
        } else {
            // A text keeps its exact characters, blanks included.
            EXPECT_EQ(value.text(), row.text);
        }
    }
}

TEST(VariableStore, CComparesNumbersByValueTextsByCodeAndNumbersBeforeTexts) {
    struct Row {
        const char* name;
        const char32_t* left;
        const char32_t* right;
        int order;  // -1 left is less, 0 equal, 1 left is greater
    };
    // Numbers compare by value, texts by character code (so "M" comes before "m"), and any number
    // is less than any text, the empty text included.
    const Row rows[] = {
        {"thousands separator ignored", U"1,234.00", U"1234", 0},
        {"trailing zeros ignored", U"5", U"5.00", 0},
        {"blanks around a number ignored", U" 1,000 ", U"1000", 0},
        {"numbers by value, not by text", U"10", U"9", 1},
        {"negative below zero", U"-5", U"0", -1},
        {"texts character by character", U"10a", U"9a", -1},
        {"letter case counts", U"M", U"m", -1},
        {"texts differing in case further on", U"N/A", U"N/a", -1},
        {"a sign and an exponent", U"+5", U"5E0", 0},
        {"a beginning is less than the whole", U"ab", U"abc", -1},
        {"the empty text is less than any text", U"", U"a", -1},
        {"a text is greater than a number", U"N/A", U"0", 1},
        {"the empty text is greater than a number", U"", U"-5", 1},
        {"a number is less than a text of digits", U"99999", U"1 2", -1},
        {"a date is a text", U"06/04/2008", U"7", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CValue left = C(row.left);
        const CValue right = C(row.right);
        EXPECT_EQ(left == right, row.order == 0);
        EXPECT_EQ(left < right, row.order < 0);
        EXPECT_EQ(left > right, row.order > 0);
        // The comparison reads the same from the other side.
        EXPECT_EQ(right<left, row.order> 0);
        EXPECT_EQ(right > left, row.order < 0);
        // The engines compare without making the values: the same order both ways round.
        EXPECT_EQ(compareC(row.left, row.right), left <=> right);
        EXPECT_EQ(compareC(row.right, row.left), right <=> left);
    }
}

// ---------------------------------------------------------------------------------------------
// ReplaceText and ApplySubstitutions

TEST(VariableStore, ReplaceTextReplacesEveryOccurrenceWithoutRegardToCase) {
    struct Row {
        const char32_t* text;
        const char32_t* find;
        const char32_t* replacement;
        const char32_t* expected;
    };
    // In "aaa" with "aa", the first match is replaced and the scan resumes after it, so "a" plus
    // the remaining "a" gives "aa"; an empty or longer find leaves the text unchanged.
    const Row rows[] = {
        {U"1.5RD", U"rd", U"", U"1.5"},
        {U"aaa", U"aa", U"a", U"aa"},
        {U"abc", U"", U"x", U"abc"},
        {U"", U"a", U"b", U""},
        {U"aaa", U"a", U"aa", U"aaaaaa"},  // the inserted text is not searched again
        {U"{Pay}+{PAY}+{pay}", U"{pay}", U"10", U"10+10+10"},
        {U"12×3×4", U"×", U"*", U"12*3*4"},
        {U"abc", U"abcd", U"x", U"abc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(show(row.text) + " / " + show(row.find));
        EXPECT_EQ(ReplaceText(row.text, row.find, row.replacement), row.expected);
    }
}

TEST(VariableStore, ApplySubstitutionsReplacesRegisteredNamesInTheirExactCase) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char32_t*, const char32_t*>> variables;
        const char32_t* text;
        const char32_t* expected;
    };
    // The last two rows need occurrences that a replacement forms to be replaced as well: "bbba"
    // shrinks to "bba", "ba", then "a", and "xaabaa" gives "xabaa", then "xbaa". Entries run in
    // registration order over the text so far, so "b" then "a" turns "a+b" into "a+7" and then
    // "b+7".
    const Row rows[] = {
        {"each name by its value", {{U"pay", U"10"}, {U"tax", U"2"}}, U"pay+tax", U"10+2"},
        {"inside a longer word", {{U"pay", U"10"}}, U"payday+repay", U"10day+re10"},
        {"only in the registered case", {{U"pay", U"10"}}, U"PAY+Pay+pay", U"PAY+Pay+10"},
        {"every occurrence", {{U"tax", U"2"}}, U"tax×tax×tax", U"2×2×2"},
        {"an earlier entry's value is seen by a later entry",
         {{U"a", U"b"}, {U"b", U"7"}},
         U"a+b",
         U"7+7"},
        {"a later entry's value is left alone", {{U"b", U"7"}, {U"a", U"b"}}, U"a+b", U"b+7"},
        {"no registered name", {{U"pay", U"10"}}, U"1+2", U"1+2"},
        {"an occurrence a replacement makes before it", {{U"ba", U"a"}}, U"bbba", U"a"},
        {"an occurrence a replacement makes across it", {{U"aba", U"ba"}}, U"xaabaa", U"xbaa"},
    };
    for (const Generation generation : kBothGenerations) {
        for (const auto& row : rows) {
            SCOPED_TRACE(generationName(generation) + ": " + row.name);
            Harness h(generation);
            // All names are registered before any value is set, so each SetValue finds its entry.
            for (const auto& [name, value] : row.variables) h.interpreter->AddVariable(name);
            for (const auto& [name, value] : row.variables) h.interpreter->SetValue(name, value);
            EXPECT_EQ(h.interpreter->ApplySubstitutions(row.text), row.expected);
        }
    }
}

}  // namespace
}  // namespace levyline::formula::testing
