#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payslip/p45_calculator.h"
#include "support/counting_observer.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

using Field = P45Calculator::Field;

// One P45 as the user types it in; the tax year comes first because choosing it puts the year's
// standard code into the tax code field.
struct Entry {
    const char* taxYear = "08/09";
    PayFrequency frequency = PayFrequency::Monthly;
    const char* period = "1";
    const char* taxCode = "543L";
    const char* totalPay = "2000";
    const char* totalTax = "";
    const char* payDate = "";
};

void fill(P45Calculator& calculator, const Entry& entry) {
    calculator.chooseTaxYear(qs(entry.taxYear));
    calculator.chooseFrequency(entry.frequency);
    calculator.setText(Field::PayDate, qs(entry.payDate));
    calculator.setText(Field::Period, qs(entry.period));
    calculator.setText(Field::TaxCode, qs(entry.taxCode));
    calculator.setText(Field::TotalPay, qs(entry.totalPay));
    calculator.setText(Field::TotalTax, qs(entry.totalTax));
}

// The tax engine's answer to a Run, stated as its outputs.
ScriptedEngine::Script answers(const char* liability, const char* letter = "L",
                               const char* limit = "0") {
    return [=](ScriptedEngine& engine) {
        engine.set("tax_liability", qs(liability));
        engine.set("tax_code_letter", qs(letter));
        engine.set("max_tax_deductible", qs(limit));
    };
}

class P45CalculatorTest : public ::testing::Test {
  protected:
    P45CalculatorTest() { calculator.loadDefaults(); }

    P45Calculator make(const QLocale& locale = kUnitedKingdom) {
        return P45Calculator(P45Services{messages, clipboard, settings, engines, locale});
    }

    void enter(const Entry& entry) { fill(calculator, entry); }

    const ScriptedEngine& taxEngine() const {
        const ScriptedEngine* engine = engines.last("TaxClass2008");
        EXPECT_NE(engine, nullptr);
        return *engine;
    }

    RecordingMessages messages;
    RecordingClipboard clipboard;
    MemorySettings settings;
    ScriptedEngineFactory engines;
    P45Calculator calculator = make();
};

// --- Defaults -------------------------------------------------------------------------------

TEST_F(P45CalculatorTest, StartsFromTheSavedDefaultsOrTheKeysOwn) {
    struct Case {
        const char* name;
        std::map<QString, QString> saved;
        PayFrequency frequency;
        const char* taxYear;
        const char* taxCode;
        const char* caption;
    } cases[] = {
        {"nothing saved", {}, PayFrequency::Weekly, "08/09", "543L", "Tax Week No."},
        {"all saved",
         {{qs("P45Frequency"), qs("Fortnightly")},
          {qs("P45TaxYear"), qs("06/07")},
          {qs("P45TaxCode"), qs("600L")}},
         PayFrequency::Fortnightly,
         "06/07",
         "600L",
         "Tax Period No."},
        // The saved code wins over the standard code of the saved year.
        {"lunar, year only",
         {{qs("P45Frequency"), qs("Lunar")}, {qs("P45TaxYear"), qs("05/06")}},
         PayFrequency::Lunar,
         "05/06",
         "543L",
         "Tax Period No."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        settings.values = row.saved;
        P45Calculator fresh = make();
        fresh.loadDefaults();
        EXPECT_EQ(fresh.frequency(), row.frequency);
        EXPECT_EQ(fresh.taxYear(), qs(row.taxYear));
        EXPECT_EQ(fresh.text(Field::TaxCode), qs(row.taxCode));
        EXPECT_EQ(fresh.taxNumberCaption(), qs(row.caption));
        EXPECT_EQ(fresh.taxYears(), QStringList({"08/09", "07/08", "06/07", "05/06"}));
    }
}

TEST_F(P45CalculatorTest, LoadingTheDefaultsAgainKeepsTheChosenTaxYear) {
    calculator.chooseTaxYear(qs("06/07"));
    settings.values[qs("P45TaxCode")] = qs("700L");
    calculator.loadDefaults();
    EXPECT_EQ(calculator.taxYear(), qs("06/07"));
    EXPECT_EQ(calculator.text(Field::TaxCode), qs("700L"));
}

TEST_F(P45CalculatorTest, ChoosingATaxYearPutsItsStandardCode) {
    const struct {
        const char* taxYear;
        const char* code;
    } cases[] = {{"05/06", "489L"}, {"06/07", "503L"}, {"07/08", "522L"}, {"08/09", "543L"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.taxYear);
        calculator.setText(Field::TaxCode, qs("BR"));
        calculator.chooseTaxYear(qs(row.taxYear));
        EXPECT_EQ(calculator.text(Field::TaxCode), qs(row.code));
    }
}

// --- Validation -----------------------------------------------------------------------------

TEST_F(P45CalculatorTest, ValidationMarksWhatKeepsCalculateDisabled) {
    struct Case {
        const char* name;
        Entry entry;
        bool enabled;
        bool payDateShown;
        std::vector<Field> marked;
    } cases[] = {
        {"weekly 1", {.frequency = PayFrequency::Weekly}, true, false, {}},
        {"monthly 3 needs no pay date", {.period = "3"}, true, false, {}},
        {"monthly 6 without a pay date", {.period = "6"}, false, true, {Field::PayDate}},
        {"monthly 2 without a pay date", {.period = "2"}, false, true, {Field::PayDate}},
        {"monthly 2 paid in the year", {.period = "2", .payDate = "20/05/2008"}, true, true, {}},
        {"four-weekly 8 without a pay date",
         {.frequency = PayFrequency::Lunar, .period = "8"},
         false,
         true,
         {Field::PayDate}},
        {"pay date in another tax year",
         {.period = "6", .payDate = "06/04/2009"},
         false,
         true,
         {Field::PayDate}},
        // Without "/" it is refused, and what is refused is marked.
        {"pay date without a slash",
         {.period = "6", .payDate = "06-09-2008"},
         false,
         true,
         {Field::PayDate}},
        {"pay date too short",
         {.period = "6", .payDate = "6/9/2008"},
         false,
         true,
         {Field::PayDate}},
        {"invalid code with a good pay date",
         {.period = "6", .taxCode = "543M", .payDate = "06/09/2008"},
         false,
         true,
         {Field::TaxCode}},
        {"total pay no number", {.totalPay = "lots"}, false, false, {Field::TotalPay}},
        {"total pay in money form", {.totalPay = "£12,345.60"}, true, false, {}},
        // The tax paid is optional: a stray text is marked but does not block.
        {"total tax no number", {.totalTax = "some"}, true, false, {Field::TotalTax}},
        {"period not fortnightly",
         {.frequency = PayFrequency::Fortnightly, .period = "3"},
         false,
         false,
         {Field::Period}},
        {"no period", {.period = ""}, false, false, {Field::Period}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        P45Calculator fresh = make();
        fresh.loadDefaults();
        fill(fresh, row.entry);
        EXPECT_EQ(fresh.calculateEnabled(), row.enabled);
        EXPECT_EQ(fresh.payDateVisible(), row.payDateShown);
        for (const Field field :
             {Field::TaxCode, Field::TotalPay, Field::TotalTax, Field::Period, Field::PayDate}) {
            const bool expected =
                std::find(row.marked.begin(), row.marked.end(), field) != row.marked.end();
            EXPECT_EQ(fresh.marked(field), expected) << "field " << static_cast<int>(field);
        }
    }
}

TEST_F(P45CalculatorTest, LeavingFieldsTidiesThem) {
    calculator.setText(Field::TaxCode, qs("k453"));
    calculator.setText(Field::TotalPay, qs("12345.6"));
    calculator.setText(Field::TotalTax, qs("about 100"));
    calculator.leave(Field::TaxCode);
    calculator.leave(Field::TotalPay);
    calculator.leave(Field::TotalTax);
    EXPECT_EQ(calculator.text(Field::TaxCode), qs("K453"));
    EXPECT_EQ(calculator.text(Field::TotalPay), qs("12,345.60"));
    EXPECT_EQ(calculator.text(Field::TotalTax), qs("about 100"));
}

// --- Date span ------------------------------------------------------------------------------

TEST_F(P45CalculatorTest, DateSpanShowsThePeriodAndGivesTheEngineItsDate) {
    struct Case {
        const char* name;
        Entry entry;
        const char* span;
        bool spanShown;
        const char* payslipDate;
    } cases[] = {
        {"fortnightly 2",
         {.frequency = PayFrequency::Fortnightly, .period = "2"},
         "6-Apr - 19-Apr",
         true,
         "13/04/2008"},
        {"four-weekly 4",
         {.frequency = PayFrequency::Lunar, .period = "4"},
         "6-Apr - 3-May",
         true,
         "27/04/2008"},
        {"weekly 1",
         {.frequency = PayFrequency::Weekly, .period = "1"},
         "6-Apr - 12-Apr",
         true,
         "06/04/2008"},
        {"weekly 52",
         {.frequency = PayFrequency::Weekly, .period = "52"},
         "29-Mar - 4-Apr",
         true,
         "29/03/2009"},
        {"monthly 1", {.period = "1"}, "6-Apr - 5-May", true, "06/04/2008"},
        {"monthly 12", {.period = "12"}, "6-Mar - 5-Apr", true, "06/03/2009"},
        {"monthly 10 of 05/06",
         {.taxYear = "05/06", .period = "10"},
         "6-Jan - 5-Feb",
         true,
         "06/01/2006"},
        // The pay date decides these months; the span shows only until it is typed.
        {"monthly 6 before the pay date", {.period = "6"}, "6-Sep - 5-Oct", true, ""},
        {"monthly 6 with its pay date",
         {.period = "6", .payDate = "26/09/2008"},
         "6-Sep - 5-Oct",
         false,
         "26/09/2008"},
        {"four-weekly 8 with its pay date",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "10/05/2008"},
         "4-May - 31-May",
         true,
         "10/05/2008"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        P45Calculator fresh = make();
        fresh.loadDefaults();
        fill(fresh, row.entry);
        EXPECT_EQ(fresh.dateSpan(), qs(row.span));
        EXPECT_EQ(fresh.dateSpanVisible(), row.spanShown);
        EXPECT_EQ(fresh.P45PayslipDate(), qs(row.payslipDate));
    }
}

TEST_F(P45CalculatorTest, DateSpanUsesEnglishMonthsWhateverTheLocale) {
    P45Calculator french = make(QLocale(QLocale::French, QLocale::France));
    french.loadDefaults();
    fill(french, {.frequency = PayFrequency::Fortnightly, .period = "2"});
    EXPECT_EQ(french.dateSpan(), qs("6-Apr - 19-Apr"));
}

TEST_F(P45CalculatorTest, ClearingThePeriodHidesTheSpanAndTheLastWeeksShowTheNote) {
    enter({.frequency = PayFrequency::Weekly, .period = "53"});
    EXPECT_TRUE(calculator.infoVisible());
    calculator.setText(Field::Period, qs("52"));
    EXPECT_FALSE(calculator.infoVisible());
    enter({.frequency = PayFrequency::Fortnightly, .period = "54"});
    EXPECT_TRUE(calculator.infoVisible());
    EXPECT_TRUE(calculator.dateSpanVisible());
    calculator.setText(Field::Period, qs("52"));
    EXPECT_FALSE(calculator.infoVisible());
    calculator.chooseFrequency(PayFrequency::Lunar);
    calculator.setText(Field::Period, qs("56"));
    EXPECT_TRUE(calculator.infoVisible());
    calculator.setText(Field::Period, QString());
    EXPECT_FALSE(calculator.dateSpanVisible());
    EXPECT_FALSE(calculator.infoVisible());
    EXPECT_TRUE(P45Calculator::infoText().startsWith(
        qs("Note: Week 53, 54 and 56 are calculated on W1/2/4 basis!\r\n\r\nWhen")));
}

// The note is shown for week 53 too, yet its advice on the last period named only the
// fortnightly 54 and the four-weekly 56.
TEST(P45Note, ItsAdviceOnTheLastPeriodLeftOutWeek53) {
    const QStringList lines = P45Calculator::infoText().split(qs("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[2], qs("When calculating the last week for weekly (53), fortnightly (54) and "
                           "lunar (56)"));
}

// --- Calculate ------------------------------------------------------------------------------

TEST_F(P45CalculatorTest, CalculateHandsTheEngineTheP45) {
    struct Case {
        const char* name;
        Entry entry;
        const char* frequency;
        const char* payslipDate;
    } cases[] = {
        {"monthly", {.period = "3"}, "M", "06/06/2008"},
        {"weekly", {.frequency = PayFrequency::Weekly, .period = "3"}, "W", "20/04/2008"},
        {"fortnightly", {.frequency = PayFrequency::Fortnightly, .period = "4"}, "W", "27/04/2008"},
        {"four-weekly", {.frequency = PayFrequency::Lunar, .period = "12"}, "W", "22/06/2008"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        enter(row.entry);
        calculator.Calculate();
        const ScriptedEngine& engine = taxEngine();
        EXPECT_TRUE(engine.ran());
        EXPECT_EQ(engine.get("Frequency"), qs(row.frequency));
        EXPECT_EQ(engine.get("payslip_date"), qs(row.payslipDate));
        EXPECT_EQ(engine.get("tax_code"), qs("543L"));
        EXPECT_EQ(engine.get("RefYear"), qs("08/09"));
        EXPECT_EQ(engine.get("pay_for_period"), qs("2000"));
        EXPECT_EQ(engine.get("pay_to_date"), qs("0"));
        EXPECT_EQ(engine.get("period_number"), qs("0"));
        EXPECT_FALSE(engine.wasSet("cumulative"));
        EXPECT_FALSE(engine.boge());
    }
    // Each calculation makes the year's three engines, in the payslip's order.
    const std::vector<std::string> made(engines.created().end() - 3, engines.created().end());
    EXPECT_EQ(made, (std::vector<std::string>{"NIClass2008", "TaxClass2008", "NIDClass2008"}));
}

TEST_F(P45CalculatorTest, ResultIsTheLiabilityOrTheKCodeLimit) {
    struct Case {
        const char* name;
        const char* taxCode;
        const char* liability;
        const char* letter;
        const char* limit;
        const char* result;
    } cases[] = {
        {"positive liability", "543L", "1234.5", "L", "0", "£1,234.50"},
        {"refund shows nothing due", "543L", "-20", "L", "0", "£0.00"},
        {"K code over its limit shows the limit", "K453", "500", "K", "300", "300.00"},
        {"K code under its limit", "K453", "250", "K", "300", "£250.00"},
        {"limit of half a penny is cut to the penny below", "K453", "200", "K", "158.825",
         "158.82"},
        {"K code refund", "K453", "-20", "K", "0", "£0.00"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        engines.script("TaxClass2008", answers(row.liability, row.letter, row.limit));
        enter({.taxCode = row.taxCode});
        calculator.Calculate();
        EXPECT_EQ(calculator.result(), qs(row.result));
    }
}

// Half of a total pay of nothing or less is no limit below nothing: a K code then shows nothing
// due, never the negative half of the pay.
TEST_F(P45CalculatorTest, KCodeLimitOfANegativePayWasShownAsTheResult) {
    struct Case {
        const char* name;
        const char* liability;
        const char* limit;
        const char* result;
    } cases[] = {
        {"no tax", "0", "-250", "£0.00"},
        {"refund", "-20", "-250", "£0.00"},
        {"tax held back whole", "100", "-50", "0.00"},
        {"tax on no pay", "100", "0", "0.00"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        engines.script("TaxClass2008", answers(row.liability, "K", row.limit));
        enter({.taxCode = "K100", .totalPay = "-500"});
        calculator.Calculate();
        EXPECT_EQ(calculator.result(), qs(row.result));
    }
}

TEST_F(P45CalculatorTest, NoTaxCodeGivesNothingDueWithoutRunningTheEngine) {
    enter({.taxCode = "nt"});
    calculator.Calculate();
    EXPECT_EQ(calculator.result(), qs("£0.00"));
    EXPECT_FALSE(taxEngine().ran());
}

TEST_F(P45CalculatorTest, TotalTaxPaidIsComparedWithTheResult) {
    struct Case {
        const char* name;
        const char* totalTax;
        const char* message;  // nullptr: no message
    } cases[] = {
        {"left empty", "", nullptr},
        {"equal", "100.50", nullptr},
        {"equal after rounding to pence", "100.504", nullptr},
        {"paid less", "90", "The calculated result is £10.50 Higher"},
        {"paid more, in money form", "£1,000", "The calculated result is £899.50 Lower"},
        {"paid a penny less", "100.49", "The calculated result is £0.01 Higher"},
        {"paid whole pounds less", "-1,099.50", "The calculated result is £1200.00 Higher"},
        {"not a number", "unknown", nullptr},
    };
    engines.script("TaxClass2008", answers("100.5"));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        messages.shown.clear();
        enter({.totalTax = row.totalTax});
        calculator.Calculate();
        EXPECT_EQ(calculator.result(), qs("£100.50"));
        if (row.message) {
            EXPECT_EQ(messages.shown, QStringList{qs(row.message)});
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

TEST_F(P45CalculatorTest, NewRestoresTheDefaultsAndKeepsThePayDate) {
    settings.values[qs("P45Frequency")] = qs("Monthly");
    settings.values[qs("P45TaxCode")] = qs("600L");
    engines.script("TaxClass2008", answers("100"));
    enter({.taxYear = "06/07",
           .frequency = PayFrequency::Weekly,
           .period = "6",
           .taxCode = "BR",
           .totalTax = "100",
           .payDate = "26/09/2008"});
    calculator.Calculate();
    calculator.New();
    EXPECT_EQ(calculator.frequency(), PayFrequency::Monthly);
    EXPECT_EQ(calculator.taxYear(), qs("08/09"));
    EXPECT_EQ(calculator.text(Field::TaxCode), qs("600L"));
    EXPECT_EQ(calculator.result(), QString());
    EXPECT_EQ(calculator.text(Field::TotalPay), QString());
    EXPECT_EQ(calculator.text(Field::TotalTax), QString());
    EXPECT_EQ(calculator.text(Field::Period), QString());
    EXPECT_EQ(calculator.text(Field::PayDate), qs("26/09/2008"));
    EXPECT_FALSE(calculator.calculateEnabled());
}

TEST_F(P45CalculatorTest, CopyPutsTheSummaryOnTheClipboard) {
    enter({.frequency = PayFrequency::Fortnightly, .period = "4", .totalPay = "12345.6"});
    calculator.CopyP45();
    // Before any calculation the amount due is empty.
    EXPECT_EQ(clipboard.text, qs("Tax Year: 08/09\r\nFrequency: Fortnightly\r\nPeriod: 4\r\n"
                                 "Tax Code: 543L\r\nTotal Pay to Date: £12,345.60\r\n\r\n"
                                 "Amount Due: "));
    engines.script("TaxClass2008", answers("500", "K", "300"));
    calculator.setText(Field::TaxCode, qs("K453"));
    calculator.Calculate();
    calculator.CopyP45();
    EXPECT_TRUE(
        clipboard.text.endsWith(qs("Tax Code: K453\r\nTotal Pay to Date: £12,345.60\r\n"
                                   "\r\nAmount Due: £300.00")));
}

TEST_F(P45CalculatorTest, ObserverHearsOnceForEachEdit) {
    CountingObserver<P45Observer> counter;
    calculator.setObserver(&counter);
    calculator.chooseTaxYear(qs("07/08"));  // code, span and validation in one notice
    EXPECT_EQ(counter.heard, 1);
    calculator.setText(Field::Period, qs("2"));
    EXPECT_EQ(counter.heard, 2);
}

// --- Faults mended --------------------------------------------------------------------------

TEST_F(P45CalculatorTest, BogeCameFromThePayslipsValidationInsteadOfTheP45) {
    // Only four-weekly period 8 takes the parameters of the start of the year, whatever its pay
    // date, and the flag does not outlive the period that set it.
    struct Case {
        const char* name;
        Entry entry;
        bool condition;  // after the validation, before Calculate
        bool boge;
    } cases[] = {
        {"four-weekly 8 paid before 18 May",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "17/05/2008"},
         true,
         true},
        {"four-weekly 12 after period 8",
         {.frequency = PayFrequency::Lunar, .period = "12"},
         false,
         false},
        {"four-weekly 8 paid on 18 May",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "18/05/2008"},
         false,
         true},
        {"monthly 2 paid before 18 May", {.period = "2", .payDate = "10/05/2008"}, false, false},
        {"weekly 8", {.frequency = PayFrequency::Weekly, .period = "8"}, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        enter(row.entry);
        EXPECT_EQ(calculator.BogeCondition(), row.condition);
        calculator.Calculate();
        EXPECT_EQ(taxEngine().boge(), row.boge);
    }
}

// The result of one P45 stood beside the inputs of another, and Copy took it.
TEST_F(P45CalculatorTest, AResultStayedBesideInputsThatChanged) {
    const struct {
        const char* name;
        std::function<void(P45Calculator&)> change;
    } changes[] = {
        {"total pay no number", [](P45Calculator& c) { c.setText(Field::TotalPay, qs("abc")); }},
        {"total pay", [](P45Calculator& c) { c.setText(Field::TotalPay, qs("2500")); }},
        {"total tax", [](P45Calculator& c) { c.setText(Field::TotalTax, qs("10")); }},
        {"tax code", [](P45Calculator& c) { c.setText(Field::TaxCode, qs("BR")); }},
        {"period", [](P45Calculator& c) { c.setText(Field::Period, qs("56")); }},
        {"pay date", [](P45Calculator& c) { c.setText(Field::PayDate, qs("01/05/2008")); }},
        {"frequency", [](P45Calculator& c) { c.chooseFrequency(PayFrequency::Weekly); }},
        {"tax year", [](P45Calculator& c) { c.chooseTaxYear(qs("07/08")); }},
        {"total pay tidied on leaving", [](P45Calculator& c) { c.leave(Field::TotalPay); }},
    };
    engines.script("TaxClass2008", answers("767.6"));
    engines.script("TaxClass2007", answers("767.6"));
    for (const auto& row : changes) {
        SCOPED_TRACE(row.name);
        enter({.frequency = PayFrequency::Lunar, .period = "12"});
        calculator.Calculate();
        ASSERT_EQ(calculator.result(), qs("£767.60"));
        row.change(calculator);
        EXPECT_EQ(calculator.result(), QString());
        calculator.CopyP45();
        EXPECT_TRUE(clipboard.text.endsWith(qs("\r\nAmount Due: ")))
            << clipboard.text.toStdString();
    }
    // Leaving a field without changing it keeps the result.
    enter({.frequency = PayFrequency::Lunar, .period = "12", .totalPay = "2,000.00"});
    calculator.Calculate();
    calculator.leave(Field::TotalPay);
    calculator.leave(Field::TaxCode);
    calculator.chooseFrequency(PayFrequency::Lunar);
    EXPECT_EQ(calculator.result(), qs("£767.60"));
}

TEST_F(P45CalculatorTest, LastPeriodsOfTheYearWereGivenTheDateOfThePeriodShownBefore) {
    struct Case {
        const char* name;
        PayFrequency frequency;
        const char* period;
        const char* payslipDate;
        const char* periodNumber;
    } cases[] = {
        {"weekly 53", PayFrequency::Weekly, "53", "05/04/2009", "53"},
        {"fortnightly 54", PayFrequency::Fortnightly, "54", "05/04/2009", "54"},
        {"four-weekly 56", PayFrequency::Lunar, "56", "05/04/2009", "56"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        enter({.frequency = row.frequency, .period = "4"});
        ASSERT_FALSE(calculator.dateSpan().isEmpty());
        calculator.setText(Field::Period, qs(row.period));
        // No span of its own, and not the span of the period before it.
        EXPECT_EQ(calculator.dateSpan(), QString());
        calculator.Calculate();
        EXPECT_EQ(taxEngine().get("payslip_date"), qs(row.payslipDate));
        EXPECT_EQ(taxEngine().get("period_number"), qs(row.periodNumber));
    }
}

TEST_F(P45CalculatorTest, TotalPayReachedTheEngineWithItsThousandsSeparator) {
    enter({.totalPay = "12345.6"});
    calculator.leave(Field::TotalPay);
    ASSERT_EQ(calculator.text(Field::TotalPay), qs("12,345.60"));
    calculator.Calculate();
    EXPECT_EQ(taxEngine().get("pay_for_period"), qs("12345.6"));
}

TEST_F(P45CalculatorTest, TotalPayThatIsNoNumberReachedRun) {
    enter({.totalPay = "12,345.60p"});
    calculator.Calculate();
    EXPECT_EQ(engines.last("TaxClass2008"), nullptr);
    EXPECT_EQ(calculator.result(), QString());
}

TEST_F(P45CalculatorTest, ALiabilityOfNoNumberOrAFailedRunShowedAResultAndAComparison) {
    struct Case {
        const char* name;
        ScriptedEngine::Script script;
    } cases[] = {
        {"liability N/A", answers("N/A")},
        {"run failed",
         [](ScriptedEngine& engine) {
             engine.set("tax_liability", qs("25"));
             engine.fail();
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        engines.script("TaxClass2008", answers("100"));
        enter({.totalTax = "50"});
        calculator.Calculate();
        ASSERT_EQ(calculator.result(), qs("£100.00"));
        messages.shown.clear();

        engines.script("TaxClass2008", row.script);
        calculator.Calculate();
        EXPECT_EQ(calculator.result(), QString());
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(P45CalculatorTest, PayDateInTheLocalesOrderReachedTheEngineAsAnotherDay) {
    // 26 September 2008 typed the American way is handed on day/month/year.
    P45Calculator american = make(QLocale(QLocale::English, QLocale::UnitedStates));
    american.loadDefaults();
    fill(american, {.period = "6", .totalPay = "10000", .payDate = "09/26/2008"});
    ASSERT_TRUE(american.calculateEnabled());
    american.Calculate();
    EXPECT_EQ(taxEngine().get("payslip_date"), qs("26/09/2008"));
}

// The tax code went to the engine as typed: "K500 " was worked as another code. It is trimmed
// and upper-cased first, as the payslip does.
TEST_F(P45CalculatorTest, TaxCodeReachedTheEngineAsTyped) {
    for (const char* typed : {"K500 ", " k500", "\tK500"}) {
        SCOPED_TRACE(typed);
        enter({.taxCode = typed});
        ASSERT_TRUE(calculator.calculateEnabled());
        calculator.Calculate();
        EXPECT_EQ(taxEngine().get("tax_code"), qs("K500"));
        EXPECT_EQ(calculator.text(Field::TaxCode), qs(typed));  // the field keeps what was typed
    }
}

// The last week, fortnight and four weeks of the year are worked on their own, on the week 1
// basis of one, two and four weeks (W1, W2, W4), as the note on the tab says and as a payslip
// works them; week 53 was worked cumulatively, as 53 weeks to date, which no table does. Every
// other period stays cumulative.
TEST_F(P45CalculatorTest, LastWeeksOfTheYearAreWorkedOnTheirWeekOneBasis) {
    struct Case {
        const char* name;
        PayFrequency frequency;
        const char* period;
        const char* cumulative;  // nullptr: not set, the engine's cumulative basis
        const char* w1m1;
    } cases[] = {
        {"fortnightly 54", PayFrequency::Fortnightly, "54", "N", "2"},
        {"four-weekly 56", PayFrequency::Lunar, "56", "N", "4"},
        {"fortnightly 52", PayFrequency::Fortnightly, "52", nullptr, nullptr},
        {"four-weekly 52", PayFrequency::Lunar, "52", nullptr, nullptr},
        {"weekly 53", PayFrequency::Weekly, "53", "N", "1"},
        {"weekly 52", PayFrequency::Weekly, "52", nullptr, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        enter({.frequency = row.frequency, .period = row.period});
        calculator.Calculate();
        const ScriptedEngine& engine = taxEngine();
        if (row.cumulative) {
            EXPECT_EQ(engine.get("cumulative"), qs(row.cumulative));
            EXPECT_EQ(engine.get("w1m1"), qs(row.w1m1));
            EXPECT_EQ(engine.get("period_number"), qs(row.period));
        } else {
            EXPECT_FALSE(engine.wasSet("cumulative"));
            EXPECT_FALSE(engine.wasSet("w1m1"));
        }
    }
}

// A pay date is asked for because it decides which of the period's dated figures apply; a date
// of another period of the year was taken as it stood. It must lie in the tax period: tax month 2
// runs from 6 May to 5 June, four-weekly period 8 is weeks 5 to 8.
TEST_F(P45CalculatorTest, PayDateOutsideTheTaxPeriodWasTaken) {
    struct Case {
        const char* name;
        Entry entry;
        const char* problem;  // empty: the pay date is fine
        bool boge = false;
    } cases[] = {
        {"month 2, first day", {.period = "2", .payDate = "06/05/2008"}, ""},
        {"month 2, last day", {.period = "2", .payDate = "05/06/2008"}, ""},
        {"month 2, the day before",
         {.period = "2", .payDate = "05/05/2008"},
         "The pay date must lie in the tax period: 6 May 2008 to 5 June 2008"},
        {"month 2, the day after",
         {.period = "2", .payDate = "06/06/2008"},
         "The pay date must lie in the tax period: 6 May 2008 to 5 June 2008"},
        {"month 2, paid in September",
         {.period = "2", .payDate = "20/09/2008"},
         "The pay date must lie in the tax period: 6 May 2008 to 5 June 2008"},
        {"month 6 of 05/06, paid in August",
         {.taxYear = "05/06", .period = "6", .payDate = "05/09/2005"},
         "The pay date must lie in the tax period: 6 September 2005 to 5 October 2005"},
        {"month 6, another tax year",
         {.period = "6", .payDate = "26/09/2009"},
         "The pay date must lie in the tax period: 6 September 2008 to 5 October 2008"},
        {"four-weekly 8 before 18 May",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "10/05/2008"},
         "",
         true},
        {"four-weekly 8, first day",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "04/05/2008"},
         "",
         true},
        {"four-weekly 8, last day",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "31/05/2008"},
         ""},
        {"four-weekly 8, the day before",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "03/05/2008"},
         "The pay date must lie in the tax period: 4 May 2008 to 31 May 2008"},
        {"four-weekly 8, the day after",
         {.frequency = PayFrequency::Lunar, .period = "8", .payDate = "01/06/2008"},
         "The pay date must lie in the tax period: 4 May 2008 to 31 May 2008"},
        {"four-weekly 8 of 07/08",
         {.taxYear = "07/08",
          .frequency = PayFrequency::Lunar,
          .period = "8",
          .payDate = "01/06/2007"},
         "The pay date must lie in the tax period: 4 May 2007 to 31 May 2007"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const bool fine = std::string(row.problem).empty();
        enter(row.entry);
        EXPECT_EQ(calculator.calculateEnabled(), fine);
        EXPECT_EQ(calculator.marked(Field::PayDate), !fine);
        EXPECT_EQ(calculator.payDateProblem(), qs(row.problem));
        EXPECT_EQ(calculator.BogeCondition(), row.boge);
        // A date in the period is the date the engine is given.
        if (fine) {
            calculator.Calculate();
            EXPECT_EQ(taxEngine().get("payslip_date"), qs(row.entry.payDate));
        }
    }
    // A pay date that is no date says how to write one; a period without one says nothing.
    enter({.period = "2", .payDate = "6/5/2008"});
    EXPECT_EQ(calculator.payDateProblem(), qs("The pay date must be a date written dd/mm/yyyy"));
    enter({.period = "3", .payDate = "6/5/2008"});
    EXPECT_EQ(calculator.payDateProblem(), QString());
    EXPECT_TRUE(calculator.calculateEnabled());
}

// The tab on the real engines of the tax years, with its services recorded.
struct CalculatorWithEngines {
    CalculatorWithEngines() { calculator.loadDefaults(); }
    RecordingMessages messages;
    RecordingClipboard clipboard;
    MemorySettings settings;
    StandardEngineFactory engines{messages};
    P45Calculator calculator{P45Services{messages, clipboard, settings, engines, kUnitedKingdom}};
};
TEST(P45CalculatorWithEngines, PayDateInThePeriodStillDecidesTheTables) {
    // Month 2 of 2008-09, 543L, 8,000 to date: free pay 906.52, taxable 7,093 in whole pounds.
    // Paid before 18 May the basic rate band to date is 34,600 / 6 = 5,766.67: 20% of it is
    // 1,153.33 and 40% of the other 1,326.33 is 530.53. From 18 May it is 36,000 / 6 = 6,000:
    // 1,200 and 40% of 1,093, 437.20.
    struct Case {
        const char* payDate;
        const char* result;  // empty: Calculate stays disabled
    } cases[] = {
        {"10/05/2008", "£1,683.86"},
        {"20/05/2008", "£1,637.20"},
        {"10/06/2008", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.payDate);
        CalculatorWithEngines tab;
        P45Calculator& calculator = tab.calculator;
        const RecordingMessages& messages = tab.messages;
        fill(calculator, {.period = "2", .totalPay = "8000", .payDate = row.payDate});
        calculator.Calculate();
        EXPECT_EQ(calculator.calculateEnabled(), !std::string(row.result).empty());
        EXPECT_EQ(calculator.result(), qs(row.result));
        EXPECT_TRUE(messages.shown.empty());
    }
}

// --- With the real engines ------------------------------------------------------------------

TEST(P45CalculatorWithEngines, WorksTheTaxDueToDate) {
    // 2008-09: 543L gives 5,439 a year free (543 × 10 + 9), basic rate 20% up to 34,800.
    struct Case {
        const char* name;
        Entry entry;
        const char* result;
    } cases[] = {
        // Month 1: free pay 5,439 / 12 = 453.25; taxable 1,546.75, in whole pounds 1,546;
        // 20% of it 309.20.
        {"543L month 1", {.period = "1", .totalPay = "2000"}, "£309.20"},
        // BR: the basic rate on all the pay in whole pounds, 20% of 1,000.
        {"BR fortnight 2",
         {.frequency = PayFrequency::Fortnightly,
          .period = "2",
          .taxCode = "BR",
          .totalPay = "1,000.75"},
         "£200.00"},
        // Month 6: free pay 453.25 × 6 = 2,719.50; taxable 10,000 - 2,719.50 = 7,280.50, in whole
        // pounds 7,280, within the band to date (34,800 / 2 = 17,400); 20% is 1,456.
        {"543L month 6 paid in September",
         {.period = "6", .totalPay = "10000", .payDate = "26/09/2008"},
         "£1,456.00"},
        // K500 adds 5,009 / 12 = 417.42 to the month's pay: 2,417 in whole pounds, 20% is 483.40,
        // under the limit of half the pay. Typed with a blank after it, the code is the same.
        {"K500 month 1", {.period = "1", .taxCode = "K500", .totalPay = "2000"}, "£483.40"},
        {"K500 typed with a blank after it",
         {.period = "1", .taxCode = "K500 ", .totalPay = "2000"},
         "£483.40"},
        // K100 on a negative pay: the engine finds no tax, and half the pay is no limit.
        {"K100 week 1 on a negative pay",
         {.frequency = PayFrequency::Weekly, .period = "1", .taxCode = "K100", .totalPay = "-500"},
         "£0.00"},
        // The last periods on their own: a week's free pay under 543L is 104.61. Fortnight 54:
        // 1,000 - 209.22 = 790.78, 790 in whole pounds, 20% is 158. Four weeks 56: 2,000 - 418.44
        // = 1,581.56, 1,581 in whole pounds, 20% is 316.20.
        {"543L fortnight 54 on the W2 basis",
         {.frequency = PayFrequency::Fortnightly, .period = "54", .totalPay = "1000"},
         "£158.00"},
        {"543L four weeks 56 on the W4 basis",
         {.frequency = PayFrequency::Lunar, .period = "56", .totalPay = "2000"},
         "£316.20"},
        // Week 53 on the W1 basis, as a payslip of week 53: 771L of 2006-07 leaves a week's free
        // pay of 148.44, so 4,140 of 4,289.03 is taxed in whole pounds: 10% of 41.35, 22% of
        // 599.04 and 40% of 3,499.61 make 1,535.7678, cut to pence. Worked as 53 weeks to date it
        // was all free pay (£0.00).
        {"771L week 53 of 2006-07 on the W1 basis",
         {.taxYear = "06/07",
          .frequency = PayFrequency::Weekly,
          .period = "53",
          .taxCode = "771L",
          .totalPay = "4,289.03"},
         "£1,535.76"},
        // 0T of 2007-08 has no free pay: 48,396 in whole pounds, 10% of 42.89, 22% of 622.50
        // and 40% of 47,730.61 make 19,233.483. As 53 weeks to date it was £12,737.88.
        {"0T week 53 of 2007-08 on the W1 basis",
         {.taxYear = "07/08",
          .frequency = PayFrequency::Weekly,
          .period = "53",
          .taxCode = "0T",
          .totalPay = "48,396.35"},
         "£19,233.48"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CalculatorWithEngines tab;
        P45Calculator& calculator = tab.calculator;
        const RecordingMessages& messages = tab.messages;
        fill(calculator, row.entry);
        ASSERT_TRUE(calculator.calculateEnabled());
        calculator.Calculate();
        EXPECT_EQ(calculator.result(), qs(row.result));
        EXPECT_TRUE(messages.shown.empty());
    }
}

// Under a K code no more than half the pay may be taken. Half a pay of odd pence ends in half a
// penny, which the tab rounded up, a penny past the half; the payslip cuts it to the penny below.
// The tab and a payslip of the same pay, with nothing brought forward, show the same limit.
TEST(P45CalculatorWithEngines, KCodeLimitIsCutToThePennyBelowAsOnThePayslip) {
    struct Case {
        const char* name;
        Entry entry;
        const char* frequency;
        const char* result;
    } cases[] = {
        {"K687 four-weekly 52 of 2006-07",
         {.taxYear = "06/07",
          .frequency = PayFrequency::Lunar,
          .period = "52",
          .taxCode = "K687",
          .totalPay = "317.65"},
         "Lunar",
         "158.82"},
        {"K249 week 13 of 2008-09",
         {.frequency = PayFrequency::Weekly,
          .period = "13",
          .taxCode = "K249",
          .totalPay = "349.19"},
         "Weekly",
         "174.59"},
        {"K407 month 3 of 2008-09",
         {.period = "3", .taxCode = "K407", .totalPay = "550.51"},
         "Monthly",
         "275.25"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CalculatorWithEngines tab;
        P45Calculator& calculator = tab.calculator;
        const RecordingMessages& messages = tab.messages;
        fill(calculator, row.entry);
        ASSERT_TRUE(calculator.calculateEnabled());
        calculator.Calculate();
        EXPECT_EQ(calculator.result(), qs(row.result));

        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        p.setText(payslip::Field::TaxYear, qs(row.entry.taxYear));
        p.setText(payslip::Field::Frequency, qs(row.frequency));
        p.setText(payslip::Field::Period, qs(row.entry.period));
        p.setText(payslip::Field::Code, qs(row.entry.taxCode));
        p.editName(Grid::Payments, 0, qs("Basic Pay"));
        p.editFlag(Grid::Payments, 0, 1, true);
        p.editFlag(Grid::Payments, 0, 2, true);
        p.editAmount(Grid::Payments, 0, qs(row.entry.totalPay));
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u'|').toStdString();
        EXPECT_EQ(p.text(payslip::Field::PayeTax), qs(row.result));
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST(P45CalculatorWithEngines, LastFortnightAndFourWeeksOfTheYearGetAResult) {
    // Weeks 54 and 56 begin in the next tax year; the engine is given the start of week 53.
    for (PayFrequency frequency : {PayFrequency::Fortnightly, PayFrequency::Lunar}) {
        SCOPED_TRACE(frequencyText(frequency).toStdString());
        CalculatorWithEngines tab;
        P45Calculator& calculator = tab.calculator;
        const RecordingMessages& messages = tab.messages;
        fill(calculator, {.frequency = frequency,
                          .period = frequency == PayFrequency::Lunar ? "56" : "54",
                          .totalPay = "30000"});
        ASSERT_TRUE(calculator.calculateEnabled());
        calculator.Calculate();
        EXPECT_TRUE(calculator.result().startsWith(u'£')) << calculator.result().toStdString();
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.join(u'|').toStdString();
    }
}

}  // namespace
}  // namespace levyline::payslip
