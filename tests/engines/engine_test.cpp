/*
 * Checks the property store of the engines that createEngine makes for the four TaxClass classes,
 * apart from the tax figures themselves. Each test makes a fresh engine per class with its own
 * RecordingMessageSink and sets properties by name through set. Some tests then call Run. Each
 * reads values back through get, getText or properties(), or reads the Boge flag, and most end by
 * checking that no message was raised. setPayslip gives Run a complete monthly payslip, while the
 * two name lists fix the order of the store and the variables that Run leaves alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/engine.h"

namespace levyline::engines {
namespace {

using formula::FormulaMessage;
using formula::RecordingMessageSink;

// One engine class under test, with the inputs that make an ordinary payslip of its own tax year;
// trimsValues picks the branch of the trimming test that applies.
struct TaxClass {
    const char* name;
    const char* refYear;
    const char* payslipDate;  // a date inside the class's tax year
    bool trimsValues;         // the 2005-08 interpreter stores values back without blanks
};

// Only TaxClass2008 has trimsValues false; the UTF-16 test takes it alone as kTaxClasses[3], so
// reordering this array changes the class that test uses.
constexpr std::array<TaxClass, 4> kTaxClasses = {{
    {"TaxClass2005", "05/06", "30/04/2005", true},
    {"TaxClass2006", "06/07", "30/04/2006", true},
    {"TaxClass2007", "07/08", "30/04/2007", true},
    {"TaxClass2008", "08/09", "30/04/2008", false},
}};

// The properties in the order the payslip calculation and the store index them.
const std::vector<std::string> kPropertyOrder = {
    "additional_pay_for_period",
    "annual_bandwidth_1st_taxrate",
    "annual_bandwidth_2nd_taxrate",
    "annual_bandwidth_3rd_taxrate",
    "cumulative",
    "cumulative_annual_tax_1",
    "cumulative_annual_tax_2",
    "cumulative_annual_tax_3",
    "cumulative_bandwidth_1",
    "cumulative_bandwidth_2",
    "cumulative_bandwidth_3",
    "Cvalue1",
    "Cvalue2",
    "Cvalue3",
    "free_pay",
    "free_pay_for_period",
    "free_pay_part_1",
    "free_pay_part_2",
    "frequency",
    "frequency_factor",
    "frequency_factor_freepay",
    "G_Value",
    "go_to",
    "initialise",
    "k_code_maxrate",
    "max_tax_deductible",
    "p1Value",
    "pay_for_period",
    "pay_to_date",
    "payslip_date",
    "period_number",
    "placebo",
    "pointer_to_basic_rate",
    "Rate_by_G",
    "rate_of_tax_1",
    "rate_of_tax_2",
    "rate_of_tax_3",
    "RefYear",
    "result",
    "round_dec_down",
    "round_dec_nearest",
    "round_dec_up",
    "suffix_prefix_code",
    "tax_code",
    "tax_code_integer",
    "tax_code_letter",
    "tax_code_numeric",
    "tax_code_remainder",
    "tax_due",
    "tax_in_period",
    "tax_liability",
    "tax_liability_year_to_date",
    "taxable_pay_post_rounding",
    "taxable_pay_pre_rounding",
    "threshold_1",
    "threshold_2",
    "threshold_3",
    "threshold_tax_1",
    "threshold_tax_2",
    "threshold_tax_3",
    "truncate_to_dec",
    "w1m1",
};

// Properties that nothing reads or writes: they keep whatever the caller put there.
const std::vector<std::string> kRegisteredOnly = {
    "annual_bandwidth_1st_taxrate",
    "annual_bandwidth_2nd_taxrate",
    "annual_bandwidth_3rd_taxrate",
    "cumulative_annual_tax_3",
    "cumulative_bandwidth_1",
    "cumulative_bandwidth_2",
    "cumulative_bandwidth_3",
    "Cvalue3",
    "initialise",
    "k_code_maxrate",
    "P1Value",
    "pointer_to_basic_rate",
    "rate_of_tax_1",
    "rate_of_tax_2",
    "rate_of_tax_3",
    "Result",
    "suffix_prefix_code",
    "tax_in_period",
    "taxable_pay_post_rounding",
    "threshold_3",
    "threshold_tax_3",
};

// A missing class is reported with EXPECT rather than ASSERT, so the failure names the class and
// the test body goes on; every caller follows with its own ASSERT_NE before using the pointer.
std::unique_ptr<Engine> create(const TaxClass& taxClass, RecordingMessageSink& messages) {
    auto engine = createEngine(taxClass.name, messages);
    EXPECT_NE(engine, nullptr) << taxClass.name;
    return engine;
}

// The inputs of an ordinary monthly payslip of the class's tax year.
void setPayslip(Engine& engine, const TaxClass& taxClass) {
    // The frequency is written "Frequency" although the store registers "frequency", so these
    // inputs rely on the case-blind lookup that PropertyNamesIgnoreLetterCase checks. ASSERT_TRUE
    // in a void helper leaves only this helper: a refused set skips the later inputs and records
    // the failure, but the calling test goes on.
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, const char*>>{{"RefYear", taxClass.refYear},
                                                          {"payslip_date", taxClass.payslipDate},
                                                          {"tax_code", "543L"},
                                                          {"Frequency", "M"},
                                                          {"cumulative", "Y"},
                                                          {"pay_for_period", "2000"}})
        ASSERT_TRUE(engine.set(name, value)) << name;
}

// A new engine of each class holds "0" in all 62 properties and offers the Boge flag set to false,
// and creating it raises no message.
TEST(IncomeTaxEngine, NewEngineReadsZeroOnEveryPropertyAndBogeIsFalse) {
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass, messages);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->className(), taxClass.name);
        EXPECT_TRUE(engine->hasBoge());
        EXPECT_FALSE(engine->Boge());
        const auto properties = engine->properties();
        // 62 is the length of kPropertyOrder; the next test checks the names themselves.
        EXPECT_EQ(properties.size(), 62u);
        for (const auto& [name, value] : properties) {
            EXPECT_EQ(value, "0") << name;
            EXPECT_EQ(engine->get(name), "0") << name;
        }
        EXPECT_TRUE(messages.messages.empty());
    }
}

// properties() lists names in registration order, and the interpreter's store holds the same names
// shifted by one place.
TEST(IncomeTaxEngine, PropertiesFollowTheRegistrationOrder) {
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass, messages);
        ASSERT_NE(engine, nullptr);
        std::vector<std::string> names;
        for (const auto& [name, value] : engine->properties()) names.push_back(name);
        EXPECT_EQ(names, kPropertyOrder);

        // The store's entry 0 is a placeholder; the variables start at index 1.
        const auto& storeNames = std::as_const(*engine).interpreter().VariableNames();
        // 63 is the 62 properties plus the placeholder, so the p-th name of kPropertyOrder sits at
        // index p: frequency, 19th in the list, is at 19, and w1m1, the 62nd, is at 62.
        ASSERT_EQ(storeNames.size(), 63u);
        EXPECT_EQ(storeNames[1], U"additional_pay_for_period");
        EXPECT_EQ(storeNames[19], U"frequency");
        EXPECT_EQ(storeNames[62], U"w1m1");
    }
}

TEST(IncomeTaxEngine, PropertyNamesIgnoreLetterCase) {
    // Four properties are spelled in another case than their variables.
    const std::vector<std::pair<const char*, const char*>> spellings = {
        {"Frequency", "frequency"}, {"Placebo", "placebo"},           {"P1Value", "p1Value"},
        {"Result", "result"},       {"PAYSLIP_DATE", "payslip_date"}, {"refyear", "RefYear"},
    };
    for (const auto& taxClass : kTaxClasses) {
        for (const auto& [written, registered] : spellings) {
            SCOPED_TRACE(std::string(taxClass.name) + ": " + written);
            RecordingMessageSink messages;
            // Each spelling gets a fresh engine, so a value read under the registered name can
            // only have come from the set under the other spelling.
            const auto engine = create(taxClass, messages);
            ASSERT_NE(engine, nullptr);
            EXPECT_TRUE(engine->hasProperty(written));
            // "W" is only a marker text; Run is never called here, so it is never read as a
            // frequency.
            ASSERT_TRUE(engine->set(written, "W"));
            EXPECT_EQ(engine->get(registered), "W");
            EXPECT_EQ(engine->get(written), "W");
            // The store keeps its own spelling of the name.
            for (const auto& [name, value] : engine->properties()) {
                if (name == registered) {
                    EXPECT_EQ(value, "W");
                }
            }
        }
    }
}

// Each case writes the frequency under another spelling and expects the factor that "M" gives.
TEST(IncomeTaxEngine, FrequencyWrittenInAnyCaseReachesRun) {
    // "M" picks twelve periods a year, any other text fifty-two.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Frequency", "12"},
        {"frequency", "12"},
        {"FREQUENCY", "12"},
    };
    for (const auto& taxClass : kTaxClasses) {
        for (const auto& [property, factor] : cases) {
            SCOPED_TRACE(std::string(taxClass.name) + ": " + property);
            RecordingMessageSink messages;
            const auto engine = create(taxClass, messages);
            ASSERT_NE(engine, nullptr);
            setPayslip(*engine, taxClass);
            // "W" is set first under the usual spelling. A variant spelling that reached some
            // other variable would leave frequency at "W", and frequency_factor would then read 52
            // instead of the expected 12.
            ASSERT_TRUE(engine->set("Frequency", "W"));
            ASSERT_TRUE(engine->set(property, "M"));
            engine->Run();
            EXPECT_EQ(engine->get("frequency_factor"), factor);
            EXPECT_TRUE(messages.messages.empty());
        }
    }
}

// set checks only the name. Blanks, an empty text, letters, a negative figure and a pound sign in
// UTF-8 all read back byte for byte as long as Run is not called.
TEST(IncomeTaxEngine, ValuesAreStoredExactlyAsAssigned) {
    const std::vector<std::pair<const char*, const char*>> assignments = {
        {"tax_code", " 453L "},
        {"tax_code", ""},
        {"pay_for_period", "abc"},
        {"pay_for_period", "-12.75"},
        {"payslip_date", "  18/05/2008\t"},
        {"RefYear", "08/09"},
        {"Result", "N/A"},
        {"threshold_3",
         "\xc2\xa3"
         "12,345.60"},  // "£" survives the round trip
        {"tax_code", "k453"},
    };
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass, messages);
        ASSERT_NE(engine, nullptr);
        for (const auto& [property, value] : assignments) {
            SCOPED_TRACE(property);
            ASSERT_TRUE(engine->set(property, value));
            EXPECT_EQ(engine->get(property), value);
        }
        // The last assignment to a property is the one that stays.
        EXPECT_EQ(engine->get("tax_code"), "k453");
        EXPECT_EQ(engine->get("pay_for_period"), "-12.75");
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST(IncomeTaxEngine, TextsAndUtf16AreStoredAsTheirUtf8Would) {
    // Each value given as a text of characters, as UTF-16 and as the UTF-8 that Qt makes of the
    // UTF-16 (a surrogate without its partner written as "?"): all three store the same text.
    struct Row {
        const char* name;
        std::u16string utf16;
        const char* utf8;
    };
    // Unpaired surrogates each become "?", and a valid pair becomes one character. In the last row
    // the first 0xD83D has no partner and the second pairs with 0xDE00, which gives "?" followed
    // by the four-byte UTF-8 of U+1F600.
    const Row rows[] = {
        {"ASCII", u"432.75", "432.75"},
        {"empty", u"", ""},
        {"pound sign",
         u"\u00a3"
         u"1,234.00",
         "\xc2\xa3"
         "1,234.00"},
        {"a character past the 16-bit range", u"x\U0001F600y", "x\xf0\x9f\x98\x80y"},
        {"a byte order mark first", u"\uFEFF1",
         "\xef\xbb\xbf"
         "1"},
        {"a lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, "a?b"},
        {"a lone low surrogate", std::u16string{char16_t(0xDC00), u'1'}, "?1"},
        {"a high surrogate at the end", std::u16string{u'1', char16_t(0xDBFF)}, "1?"},
        {"two high surrogates before a low one",
         std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, "?\xf0\x9f\x98\x80"},
    };
    // Each pass uses one TaxClass2008 engine for all rows, so values carry over from row to row.
    for (const bool clean : {true, false}) {
        RecordingMessageSink messages;
        const auto engine = create(kTaxClasses[3], messages);
        ASSERT_NE(engine, nullptr);
        // A second registration of a name leaves the store's names no longer clean: the entries
        // are then found by their names, as the interpreter finds them.
        if (!clean) engine->interpreter().AddVariable(U"TAX_CODE");
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (clean ? "" : ", names not clean"));
            // The expected Text is decoded from the UTF-8 column, so getText is checked against
            // the same characters that get returns as bytes.
            const Text text = formula::fromUtf8(row.utf8);
            // The value is written under "Tax_Code" and read under "tax_code" and "TAX_CODE", so
            // each row also exercises the case-blind lookup.
            ASSERT_TRUE(engine->set("Tax_Code", row.utf16));
            EXPECT_EQ(engine->get("tax_code"), row.utf8);
            EXPECT_EQ(engine->getText("TAX_CODE"), text);
            // Writing "stale" first means the expected text can only come from the TextView set
            // that follows, not from the row before.
            ASSERT_TRUE(engine->set("pay_for_period", std::string_view("stale")));
            ASSERT_TRUE(engine->set("pay_for_period", TextView(text)));
            EXPECT_EQ(engine->get("pay_for_period"), row.utf8);
        }
        // The UTF-16 and Text overloads refuse unknown names too, and getText gives no value
        // rather than an empty text.
        EXPECT_FALSE(engine->set("no_such_property", std::u16string_view(u"1")));
        EXPECT_FALSE(engine->set("no_such_property", TextView(U"1")));
        EXPECT_EQ(engine->getText("no_such_property"), std::nullopt);
    }
}

TEST(IncomeTaxEngine, RegisteredOnlyPropertiesKeepTheirValuesThroughRun) {
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass, messages);
        ASSERT_NE(engine, nullptr);
        setPayslip(*engine, taxClass);
        // Every other one is written; the rest must stay at the registered "0".
        for (std::size_t i = 0; i < kRegisteredOnly.size(); i += 2) {
            // Texts from "0.5" up to "20.5" go to the 11 even positions of the 21 names.
            // "P1Value", at position 10, is spelled differently from its store entry and is
            // reached through the case-blind lookup.
            ASSERT_TRUE(engine->set(kRegisteredOnly[i], std::to_string(i) + ".5"));
        }
        engine->Run();
        EXPECT_TRUE(messages.messages.empty());
        for (std::size_t i = 0; i < kRegisteredOnly.size(); ++i) {
            SCOPED_TRACE(kRegisteredOnly[i]);
            // Written texts must come back unchanged and unwritten ones as "0"; "Result", at an
            // odd position, is read under its variant spelling.
            EXPECT_EQ(engine->get(kRegisteredOnly[i]), i % 2 == 0 ? std::to_string(i) + ".5" : "0");
        }
    }
}

TEST(IncomeTaxEngine, EarlierClassesTrimStoredValuesAtEveryStepAndTaxClass2008KeepsThem) {
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass, messages);
        ASSERT_NE(engine, nullptr);
        setPayslip(*engine, taxClass);
        // The texts have blanks at the front, at the back and on both sides. They go to properties
        // that Run does not otherwise touch, so any change after Run can only be trimming.
        ASSERT_TRUE(engine->set("threshold_3", " 12 "));
        ASSERT_TRUE(engine->set("suffix_prefix_code", "  L"));
        ASSERT_TRUE(engine->set("Result", "x  "));
        // Before Run every class holds the text as it came.
        EXPECT_EQ(engine->get("threshold_3"), " 12 ");
        engine->Run();
        EXPECT_TRUE(messages.messages.empty());
        // The earlier classes drop blanks on both sides; TaxClass2008 leaves each text byte for
        // byte.
        if (taxClass.trimsValues) {
            EXPECT_EQ(engine->get("threshold_3"), "12");
            EXPECT_EQ(engine->get("suffix_prefix_code"), "L");
            EXPECT_EQ(engine->get("Result"), "x");
        } else {
            EXPECT_EQ(engine->get("threshold_3"), " 12 ");
            EXPECT_EQ(engine->get("suffix_prefix_code"), "  L");
            EXPECT_EQ(engine->get("Result"), "x  ");
        }
    }
}

TEST(IncomeTaxEngine, UnknownPropertyNamesAreRefused) {
    // The names are near misses of real ones: a blank before or after a name, one character too
    // few or too many, the empty name, and the method names Boge and Run.
    const std::vector<const char*> names = {
        "no_such_property", "", "Boge", "Run", " frequency", "frequency ", "w1m", "w1m1x",
    };
    for (const auto& taxClass : kTaxClasses) {
        RecordingMessageSink messages;
        const auto engine = create(taxClass, messages);
        ASSERT_NE(engine, nullptr);
        for (const auto* name : names) {
            SCOPED_TRACE(std::string(taxClass.name) + ": \"" + name + "\"");
            EXPECT_FALSE(engine->hasProperty(name));
            EXPECT_FALSE(engine->set(name, "5"));
            // For an unknown name get gives no value at all, not "0".
            EXPECT_EQ(engine->get(name), std::nullopt);
        }
        // Nothing was stored anywhere by the refused assignments.
        for (const auto& [name, value] : engine->properties()) EXPECT_EQ(value, "0") << name;
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST(IncomeTaxEngine, UnknownClassNameGivesNoEngine) {
    RecordingMessageSink messages;
    // Class names must match exactly. A trailing blank, a bare prefix or a year outside the four
    // all give null.
    for (const auto* name : {"TaxClass2004", "TaxClass2009", "TaxClass", "", "TaxClass2008 "}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        EXPECT_EQ(createEngine(name, messages), nullptr);
    }
    // Only membership is checked, so engineClassNames may also list classes these tests do not
    // use.
    const auto known = engineClassNames();
    for (const auto& taxClass : kTaxClasses) {
        EXPECT_NE(std::find(known.begin(), known.end(), taxClass.name), known.end())
            << taxClass.name;
    }
}

TEST(IncomeTaxEngine, TwoEnginesShareNothing) {
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        // Two engines of the same class, made one after the other, must hold separate stores and
        // separate Boge flags.
        const auto first = create(taxClass, messages);
        ASSERT_NE(first, nullptr);
        setPayslip(*first, taxClass);
        // The first engine gets Boge true and a threshold_3 value before the second exists, so any
        // shared state would show in the second engine's fresh values.
        ASSERT_TRUE(first->setBoge(true));
        ASSERT_TRUE(first->set("threshold_3", "7"));

        const auto second = create(taxClass, messages);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(second->Boge());
        for (const auto& [name, value] : second->properties()) EXPECT_EQ(value, "0") << name;

        // Running one leaves the other as it was, and the other way round.
        first->Run();
        for (const auto& [name, value] : second->properties()) EXPECT_EQ(value, "0") << name;
        setPayslip(*second, taxClass);
        // A pay of 5000 against the first engine's 2000 makes tax_due differ, so equal figures
        // would mean one Run had written into the other engine.
        ASSERT_TRUE(second->set("pay_for_period", "5000"));
        // The snapshot is taken before the second engine's Run and compared after it.
        const auto firstAfterRun = first->properties();
        second->Run();
        EXPECT_EQ(first->properties(), firstAfterRun);
        EXPECT_TRUE(first->Boge());
        EXPECT_FALSE(second->Boge());
        EXPECT_NE(first->get("tax_due"), second->get("tax_due"));
        EXPECT_TRUE(messages.messages.empty());
    }
}

// Run neither sets nor clears Boge, and setBoge accepts both values and reports success.
TEST(IncomeTaxEngine, BogeIsSetByTheCallerAndRunLeavesIt) {
    for (const auto& taxClass : kTaxClasses) {
        SCOPED_TRACE(taxClass.name);
        RecordingMessageSink messages;
        const auto engine = create(taxClass, messages);
        ASSERT_NE(engine, nullptr);
        setPayslip(*engine, taxClass);
        EXPECT_TRUE(engine->setBoge(true));
        EXPECT_TRUE(engine->Boge());
        engine->Run();
        EXPECT_TRUE(engine->Boge());
        EXPECT_TRUE(engine->setBoge(false));
        EXPECT_FALSE(engine->Boge());
        EXPECT_TRUE(messages.messages.empty());
    }
}

}  // namespace
}  // namespace levyline::engines
