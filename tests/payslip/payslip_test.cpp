/*
 * Exercises the payslip screen end to end through a harness. The Office fixture loads a small code
 * list into the harness's code store, scripts the tax and NI engines to return fixed figures, and
 * offers helpers that start a payslip, enter pay and calculate. Tests drive the payslip as a user
 * would: they set field texts, edit grid cells, choose codes and call Calculate, NextPeriod, Reset
 * or New, then check the PayslipData snapshot, the field texts and the cumulative figures.
 * Settings saved into the harness are read by start() and New(), so a save must come before the
 * call it should affect. Table-driven tests build a fresh Office per case, so saved settings and
 * payslip state do not carry from one row to the next, except where one test reuses a payslip on
 * purpose.
 */
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payslip/p45_calculator.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

// The code lists of a small office: a pensionable salary, codes whose flags are all unset, titles
// holding an apostrophe or a "%", a deduction that reduces pensionable pay and three pension
// schemes.
std::vector<CodeDefinition> officeCodes() {
    // Builds a payment code from three flag strings. An empty penable string, as O'Time has, is a
    // flag left unset. Choosing that code later leaves the row's penable input empty, just as the
    // "N" of Expenses does.
    auto payment = [](const char* title, const char* taxable, const char* niable,
                      const char* penable) {
        CodeDefinition code;
        code.title = qs(title);
        code.type = CodeType::Payment;
        code.taxable = qs(taxable);
        code.niable = qs(niable);
        code.penable = qs(penable);
        return code;
    };
    // Every scheme is taxable and marked with pensScheam "Y", and its niable flag is left at its
    // default. Choosing one therefore ticks only the first flag of a deduction row and sets its
    // pens input to "Y". The type strings say whether each figure is a percentage or a fixed
    // amount; SchemeFiguresAndTheirTypes shows that any type other than "£" counts as a
    // percentage.
    auto scheme = [](const char* title, const char* ee, const char* eeType, const char* er,
                     const char* erType, const char* disregard, const char* disregardType) {
        CodeDefinition code;
        code.title = qs(title);
        code.type = CodeType::Deduction;
        code.taxable = qs("Y");
        code.pensScheam = qs("Y");
        code.pensEE = qs(ee);
        code.pensEEType = qs(eeType);
        code.pensER = qs(er);
        code.pensERType = qs(erType);
        code.pensDisgard = qs(disregard);
        code.pensDisgardType = qs(disregardType);
        return code;
    };
    // The trailing underscore keeps the name clear of the C++ keyword. This deduction is neither
    // taxable nor NIable, but it is pensionable, so its amount comes off pensionable pay: salary
    // 2000 less dues 100 leaves 1900.
    CodeDefinition union_;
    union_.title = qs("Union Dues");
    union_.type = CodeType::Deduction;
    union_.taxable = qs("N");
    union_.niable = qs("N");
    union_.penable = qs("Y");
    // A deduction taken before tax and NI. Both flags are "Y" and it has no pensionable or scheme
    // flag, so choosing it ticks both boxes and leaves penable and pens empty.
    CodeDefinition loan;
    loan.title = qs("Loan");
    loan.type = CodeType::Deduction;
    loan.taxable = qs("Y");
    loan.niable = qs("Y");
    // An employee-only scheme at 10 % with no employer share and no disregard. Marking it
    // pensionable as well makes the row's own amount count in pensionable pay, which
    // SchemeRowThatIsAlsoPensionableCountsWithItsOldAmount relies on.
    CodeDefinition flexible = scheme("Flexi Pension", "10", "%", "", "", "", "");
    flexible.penable = qs("Y");
    // Titles are matched ignoring letter case and as whole strings. The apostrophe in "O'Time" and
    // the "%" in "Bonus 100%" are kept so that ChoosingACodeCopiesItsFlags can show that both are
    // taken literally.
    return {
        payment(" Custom", "Y", "Y", "Y"),
        payment("Salary", "Y", "Y", "Y"),
        payment("Expenses", "N", "N", "N"),
        payment("O'Time", "Y", "N", ""),
        payment("Bonus 100%", "Y", "Y", "Y"),
        union_,
        loan,
        scheme("Staff Pension", "5", "%", "6", "%", "400", "£"),
        scheme("Fixed Pension", "50", "£", "40", "£", "20", "£"),
        flexible,
    };
}

// A PaymentInputs with only penable set, to mark a row pensionable without choosing a code. Every
// other field keeps its default, so applying it replaces the row's working days, hours and
// multiplier with default values.
PaymentInputs pensionableRow() {
    PaymentInputs inputs;
    inputs.penable = qs("Y");
    return inputs;
}

// Fixed engine figures: tax due to date 200; employee NI 100 with rebates of 1 (employee) and
// 2 (employer); employer NI 120.
ScriptedEngine::Script taxDue(const char* liability) {
    // The lambda captures the liability pointer by value so it outlives taxDue's call. Each run
    // sets the same engine variables, so the tax due to date is the same figure in every period.
    // With nothing brought forward, a liability of 200 gives PAYE of 200.00;
    // TaxRefundLowersTheDeductionsTotal sets it to 80 against 100 brought forward and gets -20.00.
    return [=](ScriptedEngine& engine) {
        engine.set("tax_liability", qs(liability));
        engine.set("tax_code_letter", qs("L"));
    };
}

// The same figures come back on every calculation, whatever the pay. The tests read NI_Rebate as
// the sum of both rebates and NI_Rebate_EE as the employee part: 3 and 1 after one period, 6 and 2
// after two. Employer NI to date grows by 120 per period, for example 240 after two.
void niFigures(ScriptedEngine& engine) {
    engine.set("A_1e", qs("100"));
    engine.set("Stage_7_result", qs("1"));
    engine.set("Stage_8_result", qs("2"));
    engine.set("Stage_10_result", qs("120"));
}

// One payslip on scripted engines with the office's code lists.
struct Office {
    // The engines are scripted before any payslip is started, and tests may script them again
    // later to change a figure. The code list is added in officeCodes' order; a test adding its
    // own code, as SchemeFiguresAndTheirTypes does, puts it after these.
    Office() {
        engines.script("TaxClass2008", taxDue("200"));
        engines.script("NIClass2008", niFigures);
        for (const CodeDefinition& code : officeCodes()) h.codes.add(code);
    }

    // Returns a reference into the live payslip. Tests that need the state before a call copy
    // PayslipData by value first.
    const PayslipData& data() const { return payslip.data(); }
    const QString& text(Field field) const { return payslip.text(field); }
    // Reads the cumulatives grid in whichever view is shown, brought forward or carried forward,
    // so the same row gives different figures after selectCumulativesView.
    const QString& figure(int row) const { return data().cumulatives[row]; }
    // Writes straight into the harness's settings map. Nothing reacts until start() or New() reads
    // the settings, so a save between them only affects the next of those calls.
    void save(const char* key, const char* value) { h.settings.values[qs(key)] = qs(value); }
    // Goes through setText, so the payslip reacts as it does to typing: it validates, moves the
    // payslip date and clears any results.
    void set(Field field, const char* value) { payslip.setText(field, qs(value)); }

    // Salary 2000, union dues 100 (pensionable pay 1900) and the staff pension (5 % and 6 %
    // after a disregard of 400: 75 and 90).
    void enterPay() {
        // Codes are chosen before amounts so that each row takes the code's flags. The Staff
        // Pension row gets no amount here because Calculate fills it with 75, that is 5 % of 1900
        // after the 400 disregard.
        payslip.chooseCode(Grid::Payments, 0, qs("Salary"));
        payslip.editAmount(Grid::Payments, 0, qs("2000.00"));
        payslip.chooseCode(Grid::Deductions, 0, qs("Union Dues"));
        payslip.editAmount(Grid::Deductions, 0, qs("100.00"));
        payslip.chooseCode(Grid::Deductions, 1, qs("Staff Pension"));
    }

    // A monthly payslip with the pay above, calculated for the period given.
    void calculated(const char* period = "1") {
        // start() comes first so that any defaults saved earlier take effect, for example the
        // Frequency saved by the NextPeriod tests. The default monthly period 1 needs no pay date,
        // so Calc is offered without one.
        payslip.start();
        enterPay();
        set(Field::Period, period);
        // An ASSERT inside a helper returns only from the helper, so a failed calculation here
        // still lets the calling test run on; callers that depend on it check the figures
        // themselves.
        ASSERT_TRUE(payslip.Calculate());
    }

    // Period 3 calculated, moved on, and period 4 calculated: the rebates brought forward are
    // 3 (1 employee), those carried forward 6 (2 employee).
    void twoPeriodsCalculated() {
        // Monthly period 3 and the period 4 that follows need no pay date, unlike monthly 2, so
        // both calculate without one. Gross pay to date ends at 2000 brought forward and 4000
        // carried forward.
        calculated("3");
        payslip.NextPeriod();
        ASSERT_TRUE(payslip.Calculate());
    }

    // Declaration order matters: engines is built before h, which takes its address, and payslip
    // binds to h.payslip only after h exists.
    ScriptedEngineFactory engines;
    PayslipHarness h{&engines};
    Payslip& payslip = h.payslip;
};

// Mixes Office into the gtest fixture so that TEST_F bodies can call its helpers and members
// unqualified. Each test gets a fresh Office.
class PayslipTest : public ::testing::Test, public Office {};

// --- Start-up defaults ---------------------------------------------------------------------------

TEST_F(PayslipTest, StartsWithTheKeysOwnDefaultsWhenNothingIsSaved) {
    // Nothing is saved, so every header field shows the default of its key, and the payslip opens
    // on the Payslip tab.
    payslip.start();
    EXPECT_EQ(text(Field::Frequency), "Monthly");
    EXPECT_EQ(text(Field::TaxYear), "08/09");
    EXPECT_EQ(text(Field::Code), "543L");
    EXPECT_EQ(text(Field::Basis), "");
    EXPECT_EQ(text(Field::NICode), "A ");
    EXPECT_EQ(text(Field::Method), "Exact");
    EXPECT_EQ(text(Field::Adv), "0 ");
    EXPECT_EQ(text(Field::Dir), "N");
    EXPECT_EQ(text(Field::Period), "");
    EXPECT_EQ(text(Field::PayslipDate), "Payslip Date:");
    EXPECT_EQ(data().tab, Tab::Payslip);
    // Each payment row gets the working days, hours and multiplier defaults; rows 0, 13 and 7 are
    // samples.
    EXPECT_EQ(data().paymentInputs[0].workingDays, "260");
    EXPECT_EQ(data().paymentInputs[13].workingHours, "40.00");
    EXPECT_EQ(data().paymentInputs[7].multiplier, "1");
    // No period yet: the period is marked and Calc is not offered.
    EXPECT_FALSE(data().periodValid);
    // An empty code list is not an invalid code: the default 543L is valid from the start, and
    // only the missing period keeps Calc off.
    EXPECT_TRUE(data().codeValid);
    EXPECT_FALSE(data().calcEnabled);
    EXPECT_FALSE(data().PayslipCalculated);
}

// Each case saves its keys into a fresh Office before start(), then checks all six header fields,
// including those whose keys it left unsaved.
TEST(PayslipDefaults, SavedDefaultsFillTheHeader) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> saved;
        const char* frequency;
        const char* taxYear;
        const char* code;
        const char* basis;
        const char* niCode;
        const char* method;
    } cases[] = {
        {"every key saved",
         {{"Frequency", "Weekly"},
          {"TaxYear", "07/08"},
          {"TaxCode", "600L"},
          {"TaxBasis", "W1"},
          {"NICode", "D "},
          {"NIMethod", "Table"}},
         "Weekly",
         "07/08",
         "600L",
         "W1",
         "D ",
         "Table"},
        // The saved code is applied after the year, whose own code it replaces.
        {"saved code wins over the year's code",
         {{"TaxYear", "06/07"}, {"TaxCode", "600L"}},
         "Monthly",
         "06/07",
         "600L",
         "",
         "A ",
         "Exact"},
        {"no saved code: the key's default, not the year's",
         {{"TaxYear", "06/07"}},
         "Monthly",
         "06/07",
         "543L",
         "",
         "A ",
         "Exact"},
        // Values the Options window never writes read as the key's default.
        {"malformed values fall back",
         {{"Frequency", "Quarterly"},
          {"TaxYear", "09/10"},
          {"TaxCode", "XYZ"},
          {"TaxBasis", "M2"},
          {"NICode", "D"},
          {"NIMethod", "exact"}},
         "Monthly",
         "08/09",
         "543L",
         "",
         "A ",
         "Exact"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        // Structured bindings split each saved pair into key and value; save stores them as text,
        // just as the Options window would.
        for (const auto& [key, value] : row.saved) office.save(key, value);
        office.payslip.start();
        EXPECT_EQ(office.text(Field::Frequency), qs(row.frequency));
        EXPECT_EQ(office.text(Field::TaxYear), qs(row.taxYear));
        EXPECT_EQ(office.text(Field::Code), qs(row.code));
        EXPECT_EQ(office.text(Field::Basis), qs(row.basis));
        EXPECT_EQ(office.text(Field::NICode), qs(row.niCode));
        EXPECT_EQ(office.text(Field::Method), qs(row.method));
    }
}

// p45 and payslipScreen are saved only when given, so a nullptr case tests a key that is absent
// rather than one that is empty.
TEST(PayslipDefaults, SavedScreenChoiceChoosesTheOpeningTab) {
    struct Case {
        const char* name;
        const char* p45;  // nullptr: not saved
        const char* payslipScreen;
        Tab tab;
    } cases[] = {
        {"nothing saved", nullptr, nullptr, Tab::Payslip},
        {"P45 wins over the payslip screen", "True", "True", Tab::P45Calculator},
        {"P45 alone", "True", "False", Tab::P45Calculator},
        {"payslip screen", "False", "True", Tab::Payslip},
        {"a P45 value that is no Boolean is False", "Yes", nullptr, Tab::Payslip},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        // A P45 value of "True" chooses the P45 tab whatever PayslipScreen says. Any value other
        // than "True", "Yes" included, leaves the Payslip tab.
        if (row.p45) office.save("P45", row.p45);
        if (row.payslipScreen) office.save("PayslipScreen", row.payslipScreen);
        office.payslip.start();
        EXPECT_EQ(office.data().tab, row.tab);
    }
}

// --- Reset and New -------------------------------------------------------------------------------

TEST_F(PayslipTest, NewPayslipClearsEverythingButTheDirectorStatus) {
    // Saved after the constructor and before calculated() starts the payslip; the reset below
    // reads them again, so every row shows 250 and 37.5 afterwards.
    save("WorkingDays", "250");
    save("WorkingHours", "37.5");
    calculated();
    // Header fields moved away from the defaults, and a director on a pro-rata period.
    set(Field::Frequency, "Weekly");
    set(Field::Code, "600L");
    set(Field::NICode, "D ");
    set(Field::Adv, "3 ");
    // One click changes the method to Table. Two director clicks go from N to A and then to P, the
    // pro-rata status whose weeks field is enabled.
    payslip.clickMethod();
    payslip.clickDirector();
    payslip.clickDirector();
    set(Field::Wks, "20");
    payslip.setDirectorBasis(true);
    set(Field::PayDate, "30/06/2008");
    // Only the surname is set; the check below shows that the reset empties the header.
    PayslipHeader header;
    header.Surname = qs("Smith");
    payslip.setHeader(header);
    PaymentInputs hours;
    hours.hoursUnits = qs("10");
    hours.rate = qs("7.5");
    hours.multiplier = qs("1.5");
    // Row 4 becomes an hours row, with hours, rate and multiplier, so the test can show that its
    // hours are cleared and its multiplier returns to "1".
    payslip.setPaymentInputs(4, hours);

    // A new payslip resets everything to the saved or key defaults except the director status, the
    // weeks, the annual basis and the pay date, which are checked at the end.
    payslip.Reset(ResetKind::NewPayslip);

    EXPECT_EQ(text(Field::Frequency), "Monthly");
    EXPECT_EQ(text(Field::Code), "543L");
    EXPECT_EQ(text(Field::NICode), "A ");
    EXPECT_EQ(text(Field::Adv), "0 ");
    EXPECT_EQ(text(Field::Method), "Exact");
    EXPECT_EQ(text(Field::Period), "");
    EXPECT_EQ(text(Field::TotalPayments), "");
    EXPECT_EQ(text(Field::TotalDeductions), "");
    EXPECT_EQ(text(Field::PayeTax), "");
    EXPECT_EQ(data().header.Surname, "");
    // SCOPED_TRACE adds the row index to any failure message, so a failure in a loop names the row
    // that failed.
    for (int row = 0; row < kCumulativeRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(figure(row), "");
    }
    for (int row = 0; row < kPaymentRows; ++row) {
        SCOPED_TRACE(row);
        const GridRow& payment = data().payments[row];
        EXPECT_TRUE(payment.name.isEmpty() && payment.amount.isEmpty());
        EXPECT_FALSE(payment.flag1 || payment.flag2);
        const PaymentInputs& inputs = data().paymentInputs[row];
        EXPECT_EQ(inputs.workingDays, "250");
        EXPECT_EQ(inputs.workingHours, "37.5");
        EXPECT_EQ(inputs.multiplier, "1");
        EXPECT_EQ(inputs.hoursUnits, "");
        EXPECT_EQ(inputs.penable, "");
    }
    for (int row = 0; row < kDeductionRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(data().deductions[row].name.isEmpty());
        EXPECT_FALSE(data().deductions[row].flag1 || data().deductions[row].flag2);
        EXPECT_EQ(data().deductionInputs[row].penable, "");
        EXPECT_EQ(data().deductionInputs[row].pens, "");
    }
    // Each to-date pair holds the brought-forward figure at index 0 and the carried-forward figure
    // at index 1; a new payslip empties both.
    for (const ToDatePair& pair : data().toDate)
        EXPECT_TRUE(pair[0].isEmpty() && pair[1].isEmpty());
    for (const QString& value : data().p11) EXPECT_EQ(value, "");
    EXPECT_EQ(data().Pension_ER, 0);
    EXPECT_EQ(data().NI_Rebate, 0);
    EXPECT_FALSE(data().PayslipCalculated);
    // A payslip for a director stays one; the pay date is kept too.
    EXPECT_EQ(text(Field::Dir), "P");
    EXPECT_EQ(text(Field::Wks), "20");
    EXPECT_TRUE(data().DirectorAnnual);
    EXPECT_TRUE(data().wksEnabled);
    EXPECT_TRUE(data().directorBasisEnabled);
    EXPECT_EQ(text(Field::PayDate), "30/06/2008");
}

// New() reads the settings again: the tax year typed after start() gives way to the 06/07 saved
// since, and P45 "True" moves the payslip to the P45 tab.
TEST_F(PayslipTest, NewPayslipReadsTheDefaultsSavedSinceStartUp) {
    payslip.start();
    set(Field::TaxYear, "07/08");
    // The saved TaxCode is applied after the saved TaxYear, so it replaces that year's own code,
    // as in SavedDefaultsFillTheHeader.
    save("TaxYear", "06/07");
    save("TaxCode", "600L");
    save("WorkingDays", "5");
    save("P45", "True");
    // The harness answers the confirmation question yes unless a test sets the answer to false, as
    // NewAnsweredCancelChangesNothing does.
    ASSERT_TRUE(payslip.New());
    EXPECT_EQ(text(Field::TaxYear), "06/07");
    EXPECT_EQ(text(Field::Code), "600L");
    EXPECT_EQ(data().paymentInputs[2].workingDays, "5");
    EXPECT_EQ(data().tab, Tab::P45Calculator);
}

// Working days and hours saved as `stored`, and what every row of a new payslip takes of them.
struct WorkingCountsCase {
    const char* stored;
    const char* days;
    const char* hours;
};

// Taking the array by reference lets the compiler deduce N, so callers pass plain arrays of cases
// of any length.
template <std::size_t N>
void expectWorkingCountsOfNewRows(const WorkingCountsCase (&cases)[N]) {
    // Each stored value gets a fresh Office, because start() reads the settings only once; the
    // check covers every payment row, not a sample.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        Office office;
        office.save("WorkingDays", row.stored);
        office.save("WorkingHours", row.stored);
        office.payslip.start();
        for (const PaymentInputs& inputs : office.data().paymentInputs) {
            EXPECT_EQ(inputs.workingDays, qs(row.days));
            EXPECT_EQ(inputs.workingHours, qs(row.hours));
        }
    }
}

// A hand-edited WorkingDays=-5 gave every row -5 working days: a salary of 26000 for one day came
// to -5,200.00.
TEST(PayslipDefaults, WorkingDaysAndHoursOfNoneOrBelowTakeTheirDefaults) {
    // Zero, a negative number, an empty string, letters and trailing letters all fall back to 260
    // days and 40.00 hours. An accepted value is kept as its text, and days may be fractional:
    // "37.5" passes for both.
    const WorkingCountsCase cases[] = {
        {"-5", "260", "40.00"}, {"0", "260", "40.00"},    {"0.00", "260", "40.00"},
        {"", "260", "40.00"},   {"abc", "260", "40.00"},  {"250abc", "260", "40.00"},
        {"250", "250", "250"},  {"37.5", "37.5", "37.5"},
    };
    expectWorkingCountsOfNewRows(cases);
}

// WorkingHours="1,950" (37.5 hours for 52 weeks, grouped as the grids take it) was refused for
// the panel's old reading, and every row of a new payslip worked by 40.00 hours. The settings are
// read as any figure is: what that reading refuses, or finds no count above nothing, or too large
// a figure to work, is taken as the defaults.
TEST(PayslipDefaults, GroupedWorkingDaysAndHoursWereTakenAsTheirDefaults) {
    // A comma is taken only as a group of three digits, so "1,950" and "1,950.00" pass while
    // "2,50", "1,95,0" and "1.950,00" fall back. Blanks around the figure are allowed and kept. A
    // negative grouped figure falls back, and so does a figure too large to work: 10000000000000
    // and 1e13.
    const WorkingCountsCase cases[] = {
        {"1,950", "1,950", "1,950"},
        {"1,950.00", "1,950.00", "1,950.00"},
        {" 1,000 ", " 1,000 ", " 1,000 "},
        {"260", "260", "260"},
        {"40.00", "40.00", "40.00"},
        {"2,50", "260", "40.00"},
        {"1,95,0", "260", "40.00"},
        {"1.950,00", "260", "40.00"},
        {"ten", "260", "40.00"},
        {"-1,950", "260", "40.00"},
        {"10000000000000", "260", "40.00"},
        {"1e13", "260", "40.00"},
    };
    expectWorkingCountsOfNewRows(cases);
}

// With P45 saved and nothing else, start() opens on the P45 tab.
TEST_F(PayslipTest, NewPayslipLeavesTheTabAloneWhenNoScreenIsSaved) {
    save("P45", "True");
    payslip.start();
    ASSERT_EQ(data().tab, Tab::P45Calculator);
    // With both screen keys "False", New() has no saved screen to go by and keeps the tab as it
    // is; it moves only once PayslipScreen is "True".
    save("P45", "False");
    save("PayslipScreen", "False");
    ASSERT_TRUE(payslip.New());
    EXPECT_EQ(data().tab, Tab::P45Calculator);
    save("PayslipScreen", "True");
    ASSERT_TRUE(payslip.New());
    EXPECT_EQ(data().tab, Tab::Payslip);
}

// After periods 3 and 4 the carried-forward view shows gross 4000 and rebates 6 (2 employee); the
// reset goes back to period 4's brought-forward figures.
TEST_F(PayslipTest, ResetTwoAfterACalculationShowsTheBroughtForwardFiguresAndRebates) {
    twoPeriodsCalculated();
    ASSERT_EQ(data().cumulativesView, CumulativesView::CarriedForward);
    ASSERT_EQ(data().NI_Rebate, 6);
    // Reloads the figures brought forward into period 4: gross 2000, pension 75 and rebates 3 (1
    // employee), which are period 3's rebates of 1 plus 2. Pension_ER is set to 0. The payments
    // total stays, as the grid is untouched, while tax, NI, net pay and the deductions total are
    // emptied.
    payslip.Reset(ResetKind::ReloadBroughtForward);
    EXPECT_EQ(data().cumulativesView, CumulativesView::BroughtForward);
    EXPECT_EQ(figure(kGrossPayRow), "2000");
    EXPECT_EQ(figure(kPensionEERow), "75");
    // Cleared to 0, then the switch to the brought-forward view loads the rebates brought forward.
    EXPECT_EQ(data().Pension_ER, 0);
    EXPECT_EQ(data().NI_Rebate, 3);
    EXPECT_EQ(data().NI_Rebate_EE, 1);
    EXPECT_FALSE(data().PayslipCalculated);
    for (Field cleared : {Field::TotalDeductions, Field::NetPay, Field::PayeTax, Field::EmployeeNI})
        EXPECT_EQ(text(cleared), "");
    EXPECT_EQ(text(Field::TotalPayments), "£2,000.00");
}

// Here Pension_ER keeps the 90 of the last calculation, while ReloadBroughtForward set it to 0.
// The view still switches to brought forward and loads rebates of 3 and 1.
TEST_F(PayslipTest, ResetThreeInTheCarriedForwardViewSwitchesToTheBroughtForwardFigures) {
    twoPeriodsCalculated();
    // The payslip is shown uncalculated and PAYE is emptied, but no figure is reloaded beyond what
    // the view switch itself brings in.
    payslip.Reset(ResetKind::ClearResults);
    EXPECT_EQ(data().cumulativesView, CumulativesView::BroughtForward);
    EXPECT_EQ(figure(kGrossPayRow), "2000");
    EXPECT_EQ(data().NI_Rebate, 3);
    EXPECT_EQ(data().NI_Rebate_EE, 1);
    EXPECT_EQ(data().Pension_ER, 90);
    EXPECT_EQ(text(Field::PayeTax), "");
    EXPECT_FALSE(data().PayslipCalculated);
}

// The view is already brought forward, so ClearResults does not reload the grid: the hand-typed
// 999 stays, and Pension_ER and the rebates keep their values.
TEST_F(PayslipTest, ResetThreeInTheBroughtForwardViewLeavesTheGridAndFigures) {
    twoPeriodsCalculated();
    // Switching views loads that view's rebates, so NI_Rebate is 3 here before the reset.
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    payslip.editCumulative(kGrossPayRow, qs("999"));
    payslip.Reset(ResetKind::ClearResults);
    EXPECT_EQ(figure(kGrossPayRow), "999");
    EXPECT_EQ(data().Pension_ER, 90);
    EXPECT_EQ(data().NI_Rebate, 3);
}

// leaveCumulatives sets CumulativesEdited, and a ReloadBroughtForward reset then keeps the typed
// 5000 instead of reloading. Pension_ER keeps its 90, unlike the unedited reload that sets it to
// 0.
TEST_F(PayslipTest, ResetTwoKeepsEditedBroughtForwardFigures) {
    twoPeriodsCalculated();
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    payslip.editCumulative(kGrossPayRow, qs("5000"));
    // Leaving the grid is what marks the figures edited; an edit without leaving does not set the
    // flag.
    payslip.leaveCumulatives();
    ASSERT_TRUE(data().CumulativesEdited);
    payslip.Reset(ResetKind::ReloadBroughtForward);
    EXPECT_EQ(figure(kGrossPayRow), "5000");
    EXPECT_EQ(data().Pension_ER, 90);
    EXPECT_EQ(data().NI_Rebate, 3);
    EXPECT_EQ(text(Field::PayeTax), "");
    EXPECT_EQ(text(Field::NetPay), "");
    EXPECT_FALSE(data().PayslipCalculated);
    // An amount typed into a grid clears the results the same way.
    payslip.editAmount(Grid::Payments, 0, qs("2100"));
    EXPECT_EQ(figure(kGrossPayRow), "5000");
    EXPECT_EQ(data().Pension_ER, 90);
}

// Each kind cast here lies outside the named reset kinds. The payslip is only marked uncalculated:
// fields, figures, the carried-forward view, Pension_ER and rebates match the copy taken before.
TEST(PayslipReset, AnyOtherKindOnlyMarksThePayslipUncalculated) {
    for (int kind : {0, 4, -1, 99}) {
        SCOPED_TRACE(kind);
        Office office;
        office.calculated();
        // A copy by value, so that the later comparisons see the state before the reset rather
        // than a live reference to it.
        const PayslipData before = office.data();
        office.payslip.Reset(static_cast<ResetKind>(kind));
        EXPECT_FALSE(office.data().PayslipCalculated);
        EXPECT_EQ(office.data().fields, before.fields);
        EXPECT_EQ(office.data().cumulatives, before.cumulatives);
        EXPECT_EQ(office.data().cumulativesView, CumulativesView::CarriedForward);
        EXPECT_EQ(office.data().Pension_ER, 90);
        EXPECT_EQ(office.data().NI_Rebate, 3);
    }
}

// A next period is left pending so the test can show that a cancelled New keeps it, along with the
// fields, figures, amounts and the scheme's pens flag on deduction row 1.
TEST_F(PayslipTest, NewAnsweredCancelChangesNothing) {
    calculated();
    payslip.NextPeriod();
    ASSERT_TRUE(data().NextPeriodPending);
    const PayslipData before = data();
    // Makes the harness's yes/no question return no. The question must be asked exactly once, with
    // the CRLF line break as shown.
    h.messages.answer = false;
    EXPECT_FALSE(payslip.New());
    ASSERT_EQ(h.messages.asked.size(), 1);
    EXPECT_EQ(h.messages.asked.front(), "Are you sure you wish to\r\nclear the current payslip?");
    EXPECT_TRUE(data().NextPeriodPending);
    EXPECT_EQ(data().fields, before.fields);
    EXPECT_EQ(data().cumulatives, before.cumulatives);
    EXPECT_EQ(data().toDate, before.toDate);
    EXPECT_EQ(data().payments[0].amount, before.payments[0].amount);
    EXPECT_EQ(data().deductionInputs[1].pens, "Y");
    EXPECT_EQ(data().calcEnabled, before.calcEnabled);
}

// New() returns true when answered yes, ends the pending next period and clears the period and
// amounts. It validates at once, so with no period Calc stays off.
TEST_F(PayslipTest, NewAnsweredOkStartsAFreshPayslip) {
    calculated();
    payslip.NextPeriod();
    // Relies on the harness answering yes by default.
    ASSERT_TRUE(payslip.New());
    EXPECT_FALSE(data().NextPeriodPending);
    EXPECT_EQ(text(Field::Period), "");
    EXPECT_EQ(data().payments[0].amount, "");
    // Validated at once: no period yet, so Calc waits for one.
    EXPECT_FALSE(data().periodValid);
    EXPECT_FALSE(data().calcEnabled);
}

// --- Header fields ------------------------------------------------------------------------------

TEST(PayslipHeaderFields, FrequencyConvertsASetBasis) {
    // The basis is clicked while the frequency is monthly, giving M1; changing the frequency maps
    // it to that frequency's week-one marker. An empty basis means cumulative and stays empty.
    struct Case {
        const char* name;
        bool basisSet;  // the basis clicked to week 1/month 1 while monthly
        const char* frequency;
        const char* basis;
    } cases[] = {
        {"M1 to fortnightly", true, "Fortnightly", "W2"},
        {"M1 to weekly", true, "Weekly", "W1"},
        {"M1 to four-weekly", true, "Lunar", "W4"},
        {"cumulative stays cumulative", false, "Weekly", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        office.payslip.start();
        // txtBasis_Click stands for a click on the basis field; from cumulative it gives the
        // week-one or month-one marker of the current frequency.
        if (row.basisSet) {
            office.payslip.txtBasis_Click();
            ASSERT_EQ(office.text(Field::Basis), "M1");
        }
        office.set(Field::Frequency, row.frequency);
        EXPECT_EQ(office.text(Field::Basis), qs(row.basis));
    }
}

// Each click toggles the basis. While the frequency is four-weekly the marker is W4, and a second
// click empties it again.
TEST_F(PayslipTest, BasisClickTogglesBetweenCumulativeAndWeekOne) {
    payslip.start();
    set(Field::Frequency, "Lunar");
    payslip.txtBasis_Click();
    EXPECT_EQ(text(Field::Basis), "W4");
    payslip.txtBasis_Click();
    EXPECT_EQ(text(Field::Basis), "");
}

// Each year replaces whatever code is shown, a typed one included, with that year's own code;
// going back to 08/09 gives 543L.
TEST(PayslipHeaderFields, TaxYearReplacesTheTaxCode) {
    struct Case {
        const char* taxYear;
        const char* code;
    } cases[] = {{"05/06", "489L"}, {"06/07", "503L"}, {"07/08", "522L"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.taxYear);
        Office office;
        office.payslip.start();
        // A typed code is put in first, so the check shows the tax year replacing it rather than
        // filling an empty field.
        office.set(Field::Code, "600L");
        office.set(Field::TaxYear, row.taxYear);
        EXPECT_EQ(office.text(Field::Code), qs(row.code));
        // Back to 08/09 replaces a typed code as well.
        office.set(Field::Code, "700L");
        office.set(Field::TaxYear, "08/09");
        EXPECT_EQ(office.text(Field::Code), "543L");
    }
}

// The date is the start of the period: the 6th of the nth tax month for monthly pay, and the start
// of the tax year plus (period − 1) weeks for the weekly kinds, whose periods are counted in
// weeks. For example, weekly 2 is 6 April plus 7, 13/04/2008; fortnightly 4 in 07/08 is 6 April
// plus 21, 27/04/2007; four-weekly 52 is 6 April 2008 plus 357 days, 29/03/2009.
TEST(PayslipHeaderFields, PeriodSetsThePayslipDate) {
    struct Case {
        const char* frequency;
        const char* taxYear;
        const char* period;
        const char* date;
    } cases[] = {
        {"Monthly", "08/09", "1", "06/04/2008"},  {"Monthly", "08/09", "3", "06/06/2008"},
        {"Monthly", "08/09", "12", "06/03/2009"}, {"Weekly", "08/09", "2", "13/04/2008"},
        {"Weekly", "08/09", "53", "05/04/2009"},  {"Fortnightly", "07/08", "4", "27/04/2007"},
        {"Lunar", "08/09", "52", "29/03/2009"},   {"Weekly", "05/06", "1", "06/04/2005"},
    };
    // Frequency and tax year are set before the period, and each of these periods needs no pay
    // date, so Calc is offered once the period is set.
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.frequency) + " " + row.taxYear + " " + row.period);
        Office office;
        office.payslip.start();
        office.set(Field::Frequency, row.frequency);
        office.set(Field::TaxYear, row.taxYear);
        office.set(Field::Period, row.period);
        EXPECT_EQ(office.text(Field::PayslipDate), qs(row.date));
        EXPECT_TRUE(office.data().calcEnabled);
    }
}

// The date follows whichever of year, frequency or period changed last. Weekly 2 in 07/08 gives
// 13/04/2007.
TEST_F(PayslipTest, PayslipDateFollowsTheTaxYearAndFrequency) {
    payslip.start();
    set(Field::Frequency, "Weekly");
    set(Field::Period, "2");
    set(Field::TaxYear, "07/08");
    EXPECT_EQ(text(Field::PayslipDate), "13/04/2007");
    // The same period number read as a tax month.
    set(Field::Period, "4");
    set(Field::Frequency, "Monthly");
    // Period 4 read as the fourth tax month starts on the 6th of July.
    EXPECT_EQ(text(Field::PayslipDate), "06/07/2007");
}

// The period is first set to 1 so that a real date is shown, and the case must replace it. Letters
// or an empty period bring back the "Payslip Date:" label, and so does a later tax year. A later
// frequency change empties the date instead.
TEST(PayslipHeaderFields, PayslipDateWithoutAPeriod) {
    struct Case {
        const char* name;
        const char* period;
        const char* change;  // "year" or "frequency" changed after the period, or nothing
        const char* date;
    } cases[] = {
        {"no period", "", nullptr, "Payslip Date:"},
        {"letters", "x", nullptr, "Payslip Date:"},
        {"letters, then a tax year", "x", "year", "Payslip Date:"},
        {"letters, then a frequency", "x", "frequency", ""},
        {"no period, then a frequency", "", "frequency", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        office.payslip.start();
        // Gives the payslip a valid date of 06/04/2008 for the following step to replace.
        office.set(Field::Period, "1");
        office.set(Field::Period, row.period);
        if (row.change && std::string(row.change) == "year") office.set(Field::TaxYear, "07/08");
        if (row.change && std::string(row.change) == "frequency")
            office.set(Field::Frequency, "Weekly");
        EXPECT_EQ(office.text(Field::PayslipDate), qs(row.date));
        EXPECT_FALSE(office.data().periodValid);
        EXPECT_FALSE(office.data().calcEnabled);
    }
}

// Period 3 gives 06/06/2008 first. Periods 13, 0 and -2 are outside the monthly range: the period
// is marked invalid, but the last good date stays.
TEST_F(PayslipTest, PeriodOutOfRangeKeepsThePayslipDate) {
    payslip.start();
    set(Field::Period, "3");
    ASSERT_EQ(text(Field::PayslipDate), "06/06/2008");
    // The periods are set in turn on the same payslip, so each one must leave the date from period
    // 3 untouched.
    for (const char* period : {"13", "0", "-2"}) {
        SCOPED_TRACE(period);
        set(Field::Period, period);
        EXPECT_EQ(text(Field::PayslipDate), "06/06/2008");
        EXPECT_FALSE(data().periodValid);
    }
}

// D0 in either letter case sets the basis to the frequency's week-one or month-one marker: W4, M1,
// W1 or W2. The code remains valid.
TEST(PayslipHeaderFields, TaxCodeD0SetsTheBasisOfTheFrequency) {
    struct Case {
        const char* frequency;
        const char* code;
        const char* basis;
    } cases[] = {
        {"Lunar", "d0", "W4"},  {"Lunar", "D0", "W4"},       {"Monthly", "D0", "M1"},
        {"Weekly", "d0", "W1"}, {"Fortnightly", "D0", "W2"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.frequency) + " " + row.code);
        Office office;
        office.payslip.start();
        office.set(Field::Frequency, row.frequency);
        office.set(Field::Code, row.code);
        EXPECT_EQ(office.text(Field::Basis), qs(row.basis));
        EXPECT_TRUE(office.data().codeValid);
    }
}

// One payslip validated again and again (it keeps what it found of the texts it checked last)
// judges each code, period and frequency in turn as a payslip that sees them first does.
TEST(PayslipValidation, EachHeaderInTurnIsJudgedAsIfSeenFirst) {
    struct Case {
        const char* frequency;
        const char* period;
        const char* code;
    } cases[] = {
        {"Monthly", "3", "543L"}, {"Monthly", "3", "K 500"}, {"Monthly", "13", "K 500"},
        {"Monthly", "3", "543L"}, {"Weekly", "13", "543L"},  {"Weekly", "13", "d0"},
        {"Lunar", "13", "d0"},    {"Lunar", "8", "D0"},      {"Monthly", "8", "BR"},
        {"Monthly", "", "BR"},    {"Monthly", "3", ""},      {"Monthly", "3", "543L"},
    };
    // Started once and reused for every row, so whatever it keeps between validations is put to
    // the test.
    Office again;
    again.payslip.start();
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.frequency) + " " + row.period + " " + row.code);
        again.set(Field::Frequency, row.frequency);
        again.set(Field::Period, row.period);
        again.set(Field::Code, row.code);
        again.payslip.ValidatePayslipInput();
        // A new Office per row stands for a payslip that sees these texts first; it is compared
        // field by field with the reused one.
        Office first;
        first.payslip.start();
        first.set(Field::Frequency, row.frequency);
        first.set(Field::Period, row.period);
        first.set(Field::Code, row.code);
        first.payslip.ValidatePayslipInput();
        EXPECT_EQ(again.data().codeValid, first.data().codeValid);
        EXPECT_EQ(again.data().periodValid, first.data().periodValid);
        EXPECT_EQ(again.data().payDateVisible, first.data().payDateVisible);
        EXPECT_EQ(again.data().calcEnabled, first.data().calcEnabled);
    }
}

// setText keeps the code as typed; leaveCode, the step for leaving the field, turns it to upper
// case.
TEST_F(PayslipTest, CodeIsUpperCasedWhenLeft) {
    payslip.start();
    set(Field::Code, "600l");
    // Stands for the focus leaving the code field.
    payslip.leaveCode();
    EXPECT_EQ(text(Field::Code), "600L");
}

// The weeks-in-advance field is shown only for weekly pay. Its value survives being hidden: the "3
// " typed while weekly is still there after the switch to monthly.
TEST_F(PayslipTest, WeeksInAdvanceAreOfferedForWeeklyPayOnly) {
    payslip.start();
    EXPECT_FALSE(data().advVisible);
    set(Field::Frequency, "Weekly");
    EXPECT_TRUE(data().advVisible);
    set(Field::Adv, "3 ");
    set(Field::Frequency, "Monthly");
    EXPECT_FALSE(data().advVisible);
    EXPECT_EQ(text(Field::Adv), "3 ");
    for (const char* frequency : {"Fortnightly", "Lunar"}) {
        set(Field::Frequency, frequency);
        EXPECT_FALSE(data().advVisible) << frequency;
    }
}

// Each click moves N to A, A to P and P back to N. The weeks field is enabled only in P, and the
// annual-basis button in both A and P.
TEST_F(PayslipTest, DirectorStatusCyclesThroughAnnualAndProRata) {
    payslip.start();
    struct Step {
        const char* status;
        bool weeksEnabled;
        bool basisEnabled;
    } steps[] = {{"A", false, true}, {"P", true, true}, {"N", false, false}, {"A", false, true}};
    // The steps start from the default N, so the first click gives A and the fourth comes back
    // round to A.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.status);
        payslip.clickDirector();
        EXPECT_EQ(text(Field::Dir), qs(step.status));
        EXPECT_EQ(data().wksEnabled, step.weeksEnabled);
        EXPECT_EQ(data().directorBasisEnabled, step.basisEnabled);
    }
}

// Going back to N hides the director controls but keeps the 20 weeks and the annual basis, which
// NewPayslipClearsEverythingButTheDirectorStatus also relies on.
TEST_F(PayslipTest, BackToNoDirectorKeepsWeeksAndBasis) {
    payslip.start();
    payslip.clickDirector();
    payslip.clickDirector();
    set(Field::Wks, "20");
    payslip.setDirectorBasis(true);
    payslip.clickDirector();
    EXPECT_EQ(text(Field::Dir), "N");
    EXPECT_EQ(text(Field::Wks), "20");
    EXPECT_TRUE(data().DirectorAnnual);
}

// Changing the director basis after a calculation clears the results, turns Store off and goes
// back to the brought-forward view, so figures worked out on the other basis are no longer shown.
TEST_F(PayslipTest, DirectorBasisButtonLeftResultsOfTheOtherBasisOnScreen) {
    calculated();
    payslip.setDirectorBasis(true);
    EXPECT_TRUE(data().DirectorAnnual);
    EXPECT_FALSE(data().PayslipCalculated);
    EXPECT_EQ(text(Field::PayeTax), "");
    EXPECT_EQ(text(Field::NetPay), "");
    EXPECT_FALSE(data().toolEnabled[static_cast<int>(Tool::Store)]);
    EXPECT_EQ(data().cumulativesView, CumulativesView::BroughtForward);
}

// Each click toggles the NI method between Exact and Table.
TEST_F(PayslipTest, MethodTogglesBetweenExactAndTable) {
    payslip.start();
    payslip.clickMethod();
    EXPECT_EQ(text(Field::Method), "Table");
    payslip.clickMethod();
    EXPECT_EQ(text(Field::Method), "Exact");
}

// Each change runs on a freshly calculated payslip. A change must mark it uncalculated, empty PAYE
// and net pay, and go back to the brought-forward view. The std::function column lets each case
// carry its own action.
TEST(PayslipHeaderFields, EveryHeaderChangeClearsTheResults) {
    struct Case {
        const char* name;
        std::function<void(Office&)> change;
    } cases[] = {
        {"frequency", [](Office& o) { o.set(Field::Frequency, "Weekly"); }},
        {"tax year", [](Office& o) { o.set(Field::TaxYear, "07/08"); }},
        {"period", [](Office& o) { o.set(Field::Period, "2"); }},
        {"pay date", [](Office& o) { o.set(Field::PayDate, "30/06/2008"); }},
        {"tax code", [](Office& o) { o.set(Field::Code, "600L"); }},
        {"basis", [](Office& o) { o.payslip.txtBasis_Click(); }},
        {"weeks in advance", [](Office& o) { o.set(Field::Adv, "2 "); }},
        {"NI category", [](Office& o) { o.set(Field::NICode, "D "); }},
        {"director status", [](Office& o) { o.payslip.clickDirector(); }},
        {"director weeks", [](Office& o) { o.set(Field::Wks, "12"); }},
        {"NI method", [](Office& o) { o.payslip.clickMethod(); }},
    };
    // A new Office per case, so a change made in one row cannot affect the next.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        office.calculated();
        row.change(office);
        EXPECT_FALSE(office.data().PayslipCalculated);
        EXPECT_EQ(office.text(Field::PayeTax), "");
        EXPECT_EQ(office.text(Field::NetPay), "");
        EXPECT_EQ(office.data().cumulativesView, CumulativesView::BroughtForward);
    }
}

// --- Validation
// -----------------------------------------------------------------------------------

TEST_F(PayslipTest, ToolsFollowTheCalculation) {
    // Pay and a period are entered, but nothing has been calculated yet.
    payslip.start();
    enterPay();
    set(Field::Period, "1");
    // toolEnabled is indexed by the tool's enum value, hence the cast to int.
    const auto enabled = [this](Tool tool) { return data().toolEnabled[static_cast<int>(tool)]; };
    for (Tool tool : {Tool::Next, Tool::Store, Tool::StoreAs, Tool::Print})
        EXPECT_FALSE(enabled(tool));
    for (Tool tool : {Tool::NetToGross, Tool::Recall, Tool::Remove}) EXPECT_TRUE(enabled(tool));
    EXPECT_FALSE(data().toolEnabled[static_cast<int>(Tool::Next)]);
    ASSERT_TRUE(payslip.Calculate());
    // After a calculation every tool from 0 to kToolCount − 1 is enabled; Next, Store, StoreAs and
    // Print depend on a calculation.
    for (int tool = 0; tool < kToolCount; ++tool) EXPECT_TRUE(data().toolEnabled[tool]) << tool;
    EXPECT_TRUE(data().toolEnabled[static_cast<int>(Tool::Next)]);
}

// A pay date is asked for only in some periods: monthly 2 and 6 and four-weekly 8 here. When
// asked, it must be a dd/mm/yyyy date within that period itself. A valid date becomes the payslip
// date; otherwise the period's start is shown. BogeCondition holds only for four-weekly 8 paid
// before 18 May.
TEST(PayslipValidation, PayDateRules) {
    struct Case {
        const char* name;
        const char* frequency;
        const char* period;
        const char* payDate;
        bool shown;
        bool dateValid;
        bool calc;
        bool boge;
        const char* payslipDate;
    } cases[] = {
        // A four-weekly period 8 paid before 18 May takes the start-of-year figures.
        {"four-weekly 8 paid 17 May", "Lunar", "8", "17/05/2008", true, true, true, true,
         "17/05/2008"},
        {"four-weekly 8 paid 18 May", "Lunar", "8", "18/05/2008", true, true, true, false,
         "18/05/2008"},
        {"four-weekly 8 without a date", "Lunar", "8", "", true, false, false, false, "25/05/2008"},
        {"four-weekly 12 needs no date", "Lunar", "12", "", false, true, true, false, "22/06/2008"},
        {"monthly 2 paid in May", "Monthly", "2", "28/05/2008", true, true, true, false,
         "28/05/2008"},
        {"monthly 6 paid in September", "Monthly", "6", "30/09/2008", true, true, true, false,
         "30/09/2008"},
        {"monthly 2 without a date", "Monthly", "2", "", true, false, false, false, "06/05/2008"},
        {"monthly 6 without a date", "Monthly", "6", "", true, false, false, false, "06/09/2008"},
        {"monthly 3 needs no date", "Monthly", "3", "xx", false, true, true, false, "06/06/2008"},
        {"a date too short", "Monthly", "2", "1/6/2008", true, false, false, false, "06/05/2008"},
        // The mark always agrees with Calc.
        {"a date with no slash", "Monthly", "2", "01-06-2008", true, false, false, false,
         "06/05/2008"},
        {"a date outside the tax year", "Monthly", "6", "06/09/2009", true, false, false, false,
         "06/09/2008"},
        {"four-weekly 8 paid the year before", "Lunar", "8", "17/05/2007", true, false, false,
         false, "25/05/2008"},
        // The date must lie in the period itself: a date of another period would be taxed as it.
        {"monthly 2 paid on the last day of month 2", "Monthly", "2", "05/06/2008", true, true,
         true, false, "05/06/2008"},
        {"monthly 2 paid in month 3", "Monthly", "2", "06/06/2008", true, false, false, false,
         "06/05/2008"},
        {"monthly 2 paid in month 12", "Monthly", "2", "05/04/2009", true, false, false, false,
         "06/05/2008"},
        {"monthly 6 paid in month 2", "Monthly", "6", "28/05/2008", true, false, false, false,
         "06/09/2008"},
        {"four-weekly 8 paid in its first week", "Lunar", "8", "04/05/2008", true, true, true, true,
         "04/05/2008"},
        {"four-weekly 8 paid in its last week", "Lunar", "8", "31/05/2008", true, true, true, false,
         "31/05/2008"},
        {"four-weekly 8 paid in week 4", "Lunar", "8", "03/05/2008", true, false, false, false,
         "25/05/2008"},
        {"four-weekly 8 paid in week 9", "Lunar", "8", "01/06/2008", true, false, false, false,
         "25/05/2008"},
    };
    // The pay date is set before the period, so validation happens on setting the period with the
    // date already there.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        office.payslip.start();
        office.set(Field::Frequency, row.frequency);
        // A date typed while the period does not need one is ignored: monthly 3 with "xx" still
        // calculates.
        office.set(Field::PayDate, row.payDate);
        office.set(Field::Period, row.period);
        const PayslipData& data = office.data();
        EXPECT_EQ(data.payDateVisible, row.shown);
        if (row.shown) {
            EXPECT_EQ(data.payDateValid, row.dateValid);
            // A marked date says why in its tool tip.
            EXPECT_EQ(data.payDateProblem.isEmpty(), row.dateValid);
        }
        // Four-weekly 8 spans weeks 5 to 8, 4 May to 31 May 2008, so 3 May and 1 June are refused.
        // Monthly 2 spans 6 May to 5 June. When refused, the four-weekly date falls back to
        // 25/05/2008, the start of week 8.
        EXPECT_EQ(data.calcEnabled, row.calc);
        EXPECT_EQ(data.BogeCondition, row.boge);
        EXPECT_EQ(office.text(Field::PayslipDate), qs(row.payslipDate));
        // ValidatePayslipInput returns the same verdict that decides calcEnabled, so the return
        // value is checked against the same column.
        EXPECT_EQ(office.payslip.ValidatePayslipInput(), row.calc);
    }
}

// A pay date is judged on its own: after an invalid code, the date stays valid but Calc is
// withdrawn and Calculate refuses.
TEST_F(PayslipTest, AValidPayDateNeverMakesABadTaxCodeAcceptable) {
    payslip.start();
    set(Field::Period, "2");
    set(Field::PayDate, "28/05/2008");
    ASSERT_TRUE(data().calcEnabled);
    set(Field::Code, "XYZ");
    EXPECT_FALSE(data().codeValid);
    EXPECT_TRUE(data().payDateValid);
    EXPECT_FALSE(data().calcEnabled);
    EXPECT_FALSE(payslip.Calculate());
}

// --- Next period
// ------------------------------------------------------------------------------------

TEST(PayslipNextPeriod, MovesOnToTheNextPeriodOfTheFrequency) {
    // Next moves by the frequency's step in week-counted periods: 1 for weekly, 2 for fortnightly,
    // 4 for four-weekly and 1 month for monthly. For example, fortnightly 52 goes to 54 and
    // four-weekly 52 to 56. Four-weekly 8 and monthly 2 need a pay date, so Calc waits after
    // reaching them.
    struct Case {
        const char* frequency;
        const char* period;
        const char* next;
        bool calc = true;  // false: the next period needs a pay date of its own
    } cases[] = {
        {"Weekly", "1", "2"},      {"Weekly", "52", "53"},       {"Fortnightly", "52", "54"},
        {"Lunar", "52", "56"},     {"Lunar", "4", "8", false},   {"Monthly", "11", "12"},
        {"Fortnightly", "2", "4"}, {"Monthly", "1", "2", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.frequency) + " " + row.period);
        Office office;
        // Saved before calculated() calls start(), so the payslip opens with this frequency.
        office.save("Frequency", row.frequency);
        office.calculated(row.period);
        office.payslip.NextPeriod();
        EXPECT_EQ(office.text(Field::Period), qs(row.next));
        EXPECT_TRUE(office.data().NextPeriodPending);
        EXPECT_FALSE(office.data().PayslipCalculated);
        EXPECT_EQ(office.data().calcEnabled, row.calc);
        EXPECT_EQ(office.data().payDateValid, row.calc);
        EXPECT_TRUE(office.h.messages.shown.isEmpty());
    }
}

// The pay date of 28 May is kept while Next moves through periods 3 to 5, which ask for none.
// Period 6 asks again, and the kept date lies outside 6 September to 5 October, so Calc waits
// until a date within the period is typed.
TEST(PayslipNextPeriod, PayDateOfAnEarlierPeriodTaxedTheNewPeriodAsTheOldOne) {
    Office office;
    office.payslip.start();
    office.enterPay();
    office.set(Field::Period, "2");
    office.set(Field::PayDate, "28/05/2008");
    ASSERT_TRUE(office.payslip.Calculate());
    // Each step calculates again, so the date travels with the payslip rather than being set for
    // each period.
    for (const char* period : {"3", "4", "5"}) {
        office.payslip.NextPeriod();
        ASSERT_EQ(office.text(Field::Period), qs(period));
        ASSERT_TRUE(office.payslip.Calculate());
    }
    office.payslip.NextPeriod();
    ASSERT_EQ(office.text(Field::Period), qs("6"));
    EXPECT_TRUE(office.data().payDateVisible);
    EXPECT_FALSE(office.data().payDateValid);
    EXPECT_FALSE(office.data().calcEnabled);
    // The tool tip names the period's own range, written out in full.
    EXPECT_EQ(office.data().payDateProblem,
              qs("The pay date must lie in the tax period: 6 September 2008 to 5 October 2008"));
    EXPECT_FALSE(office.payslip.Calculate());
    office.set(Field::PayDate, "30/09/2008");
    EXPECT_TRUE(office.data().calcEnabled);
    EXPECT_TRUE(office.payslip.Calculate());
}

// The weeks are checked only while the status is P: a whole number from 1 to 53, with surrounding
// blanks allowed. While the status is A, any text is accepted and Calc is offered.
TEST(PayslipValidation, WeeksOfADirectorAppointedInTheYearMustBeAWholeNumberOfWeeks) {
    struct Case {
        const char* weeks;
        bool valid;
    } cases[] = {{"", false},    {"0", false},  {"1", true},   {"26", true},
                 {" 26 ", true}, {"53", true},  {"54", false}, {"26.5", false},
                 {"x", false},   {"-3", false}, {"100", false}};
    // A fresh Office per case, with period 1 so that only the weeks can decide Calc.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.weeks);
        Office office;
        office.payslip.start();
        office.set(Field::Period, "1");
        // The second click below moves A to P, and the same text is then judged.
        office.payslip.clickDirector();  // A: the weeks are not asked for
        office.set(Field::Wks, row.weeks);
        EXPECT_TRUE(office.data().wksValid);
        EXPECT_TRUE(office.data().calcEnabled);
        office.payslip.clickDirector();  // P
        EXPECT_EQ(office.data().wksValid, row.valid);
        EXPECT_EQ(office.data().calcEnabled, row.valid);
    }
}

// The last period of each frequency: 12, 53, 54 and 56. Next shows a single message and changes
// nothing; the payslip stays calculated and no next period is pending.
TEST(PayslipNextPeriod, LastPeriodOfTheYearIsReportedAndChangesNothing) {
    for (const auto& [frequency, period] : std::vector<std::pair<const char*, const char*>>{
             {"Monthly", "12"}, {"Weekly", "53"}, {"Fortnightly", "54"}, {"Lunar", "56"}}) {
        // SCOPED_TRACE names the frequency so a failing row can be told apart.
        SCOPED_TRACE(frequency);
        Office office;
        office.save("Frequency", frequency);
        office.calculated(period);
        const PayslipData before = office.data();
        office.payslip.NextPeriod();
        EXPECT_EQ(office.h.messages.shown, QStringList{qs("Last tax period of tax year")});
        EXPECT_EQ(office.text(Field::Period), qs(period));
        EXPECT_FALSE(office.data().NextPeriodPending);
        EXPECT_TRUE(office.data().PayslipCalculated);
        EXPECT_EQ(office.data().fields, before.fields);
        EXPECT_EQ(office.data().toDate, before.toDate);
        EXPECT_EQ(office.data().cumulatives, before.cumulatives);
        EXPECT_EQ(office.data().cumulativesView, CumulativesView::CarriedForward);
    }
}

// Next copies each carried-forward figure of the to-date pairs into the brought-forward slot and
// shows the brought-forward view. Period 1's 2000 gross, 200 tax, 100 employee NI and 75 pension
// come up, and the date becomes the start of monthly period 2.
TEST_F(PayslipTest, CarriedForwardFiguresBecomeTheBroughtForwardOnes) {
    calculated();
    // A copy of the carried-forward texts, taken before Next overwrites the pairs.
    std::array<QString, kToDateCount> carried;
    for (int pair = 0; pair < kToDateCount; ++pair) carried[pair] = data().toDate[pair][1];
    ASSERT_EQ(carried[static_cast<int>(ToDate::GrossPay)], "2000");
    payslip.NextPeriod();
    for (int pair = 0; pair < kToDateCount; ++pair) {
        SCOPED_TRACE(pair);
        EXPECT_EQ(data().toDate[pair][0], carried[pair]);
    }
    EXPECT_EQ(data().cumulativesView, CumulativesView::BroughtForward);
    EXPECT_EQ(figure(kGrossPayRow), "2000");
    EXPECT_EQ(figure(kTaxPaidRow), "200");
    EXPECT_EQ(figure(kNatInsEERow), "100");
    EXPECT_EQ(figure(kPensionEERow), "75");
    EXPECT_EQ(text(Field::PayslipDate), "06/05/2008");
    EXPECT_EQ(text(Field::PayeTax), "");
}

// Until the next period is calculated there are no new carried-forward figures, so that view is
// disabled and choosing it does nothing. After Calc it is shown with gross 2000 + 2000 = 4000, and
// the next period is no longer pending.
TEST_F(PayslipTest, CarriedForwardViewWaitsForTheNextCalculation) {
    calculated("3");
    payslip.NextPeriod();
    EXPECT_FALSE(data().carriedForwardViewEnabled);
    payslip.selectCumulativesView(CumulativesView::CarriedForward);
    EXPECT_EQ(data().cumulativesView, CumulativesView::BroughtForward);
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_TRUE(data().carriedForwardViewEnabled);
    EXPECT_EQ(data().cumulativesView, CumulativesView::CarriedForward);
    EXPECT_EQ(figure(kGrossPayRow), "4000");
    EXPECT_FALSE(data().NextPeriodPending);
}

// Only looking at the brought-forward grid sets CumulativesEdited on leaving. Next still starts
// period 4 from period 3's carried figures, and Calc then gives 4000 gross and 150 pension. Tax to
// date stays at 200, as the engine is scripted to 200 in every period.
TEST_F(PayslipTest, NextAfterLeavingTheBroughtForwardGridStartedFromTheOldFigures) {
    calculated("3");
    // Only a look at the brought-forward figures: the focus enters and leaves the grid.
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    payslip.leaveCumulatives();
    payslip.NextPeriod();
    EXPECT_EQ(figure(kGrossPayRow), "2000");
    EXPECT_EQ(figure(kTaxPaidRow), "200");
    EXPECT_EQ(figure(kPensionEERow), "75");
    // The engine returns the same tax due to date, so only the gross and pension figures grow.
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(figure(kGrossPayRow), "4000");
    EXPECT_EQ(figure(kTaxPaidRow), "200");
    EXPECT_EQ(figure(kPensionEERow), "150");
}

// A brought-forward gross corrected to 5000 after Next is kept through a recalculation: 5000 +
// 2000 = 7000. Typing an amount clears the results back to the brought-forward view, where the
// 5000 still stands, and Calc gives 7000 again.
TEST_F(PayslipTest, BroughtForwardCorrectionsAfterNextWereLostOnRecalculation) {
    calculated("3");
    payslip.NextPeriod();
    payslip.editCumulative(kGrossPayRow, qs("5000"));
    payslip.leaveCumulatives();
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(figure(kGrossPayRow), "7000");
    // Slot 0 of the pair holds the brought-forward figure that Calc started from.
    EXPECT_EQ(payslip.toDate(ToDate::GrossPay)[0], "5000");
    // The same amount typed again, and Calc: the same figures as before.
    payslip.editAmount(Grid::Payments, 0, qs("2000"));
    EXPECT_EQ(figure(kGrossPayRow), "5000");
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(figure(kGrossPayRow), "7000");
}

// Any input change takes away the result tools together with the result: Next, Store, StoreAs and
// Print.
TEST_F(PayslipTest, StoreAndNextWereOfferedForResultsAnInputChangeHadCleared) {
    calculated();
    ASSERT_TRUE(data().toolEnabled[static_cast<int>(Tool::Next)]);
    set(Field::Code, "500L");
    EXPECT_FALSE(data().PayslipCalculated);
    EXPECT_FALSE(data().toolEnabled[static_cast<int>(Tool::Next)]);
    for (Tool tool : {Tool::Next, Tool::Store, Tool::StoreAs, Tool::Print}) {
        EXPECT_FALSE(data().toolEnabled[static_cast<int>(tool)]);
    }
}

// The Staff Pension row is emptied in name, inputs and amount, and the brought-forward grid is
// left, which sets CumulativesEdited. The recalculation must then set Pension_ER to 0, since no
// scheme row remains.
TEST_F(PayslipTest, EmployerPensionOfARemovedSchemeStayedAfterEditedBroughtForwardFigures) {
    calculated();
    ASSERT_EQ(data().Pension_ER, 90);
    // Emptying the name alone leaves the pens input, so the inputs are reset too.
    payslip.editName(Grid::Deductions, 1, qs(""));
    payslip.setDeductionInputs(1, DeductionInputs{});
    payslip.editAmount(Grid::Deductions, 1, qs(""));
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    payslip.leaveCumulatives();
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(data().Pension_ER, 0);
}

// A NewPayslip reset ends a pending next period, as New() does once answered yes.
TEST_F(PayslipTest, NextPeriodPendingIsClearedByANewPayslip) {
    calculated();
    payslip.NextPeriod();
    ASSERT_TRUE(data().NextPeriodPending);
    payslip.Reset(ResetKind::NewPayslip);
    EXPECT_FALSE(data().NextPeriodPending);
}

// The payslip runs two hooks: the first loads the P45 calculator's defaults when the payslip
// starts, and the second validates the calculator. The counter shows validation once on start and
// once more on choosing the P45 tab. Both lambdas capture p45 and the counter by reference.
TEST_F(PayslipTest, TheP45CalculatorTakesItsDefaultsWithThePayslipAndIsValidatedOnItsTab) {
    RecordingClipboard clipboard;
    P45Calculator p45(P45Services{h.messages, clipboard, h.settings, engines, kUnitedKingdom});
    int validations = 0;
    // The first lambda goes to the defaults hook and the second to the validation hook.
    payslip.setP45Hooks([&] { p45.loadDefaults(); },
                        [&] {
                            ++validations;
                            p45.ValidateP45Input();
                        });
    save("P45Frequency", "Fortnightly");
    save("P45TaxYear", "06/07");
    save("P45TaxCode", "600L");
    // The P45 settings are saved under their own keys and read through the hook during start().
    payslip.start();
    EXPECT_EQ(p45.frequency(), PayFrequency::Fortnightly);
    EXPECT_EQ(p45.taxYear(), "06/07");
    EXPECT_EQ(p45.text(P45Calculator::Field::TaxCode), "600L");
    EXPECT_EQ(validations, 1);
    // Choosing the tab runs the validation hook again.
    payslip.selectTab(Tab::P45Calculator);
    EXPECT_EQ(validations, 2);
}

// --- Payments and deductions grids --------------------------------------------------------------

TEST_F(PayslipTest, AmountInANamelessPaymentRowMakesItTaxableAndNIable) {
    // Row 5 has no name, so an amount typed there ticks both flags, taxable and NIable. It also
    // clears the results and adds to the total: 2000 + 10.
    calculated();
    payslip.editAmount(Grid::Payments, 5, qs("10"));
    EXPECT_TRUE(data().payments[5].flag1);
    EXPECT_TRUE(data().payments[5].flag2);
    EXPECT_FALSE(data().PayslipCalculated);
    EXPECT_EQ(text(Field::PayeTax), "");
    EXPECT_EQ(text(Field::TotalPayments), "£2,010.00");
}

// Deduction flags are never set by typing an amount; row 5 stays unticked, though the results are
// still cleared.
TEST_F(PayslipTest, AmountInADeductionRowKeepsItsFlags) {
    calculated();
    payslip.editAmount(Grid::Deductions, 5, qs("10"));
    EXPECT_FALSE(data().deductions[5].flag1);
    EXPECT_FALSE(data().deductions[5].flag2);
    EXPECT_FALSE(data().PayslipCalculated);
    EXPECT_EQ(text(Field::NetPay), "");
}

// Each kind of grid edit runs on a freshly calculated payslip and must clear the results: name,
// tick, chosen code, inserted row or the custom code dialog. Tax and net pay are emptied, and Next
// and Print are turned off.
TEST(PayslipGrids, EditingANameFlagOrCodeLeftResultsOfOtherInputsOnScreen) {
    struct Case {
        const char* name;
        std::function<void(Office&)> edit;
    } cases[] = {
        {"name", [](Office& o) { o.payslip.editName(Grid::Payments, 0, qs("*Basic")); }},
        {"taxable tick", [](Office& o) { o.payslip.editFlag(Grid::Payments, 0, 1, false); }},
        {"deduction's NI tick",
         [](Office& o) { o.payslip.editFlag(Grid::Deductions, 0, 2, true); }},
        {"code chosen", [](Office& o) { o.payslip.chooseCode(Grid::Payments, 2, qs("Expenses")); }},
        {"code inserted",
         [](Office& o) {
             o.payslip.insertRow(Grid::Payments, 0, qs("Bonus"), false, false, qs("N"));
         }},
        {"custom chosen",
         [](Office& o) { o.payslip.openRowInCodeDialog(Grid::Payments, 0, true); }},
    };
    // A new Office per case, so each edit starts from the same calculated payslip.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        office.calculated();
        row.edit(office);
        EXPECT_FALSE(office.data().PayslipCalculated);
        EXPECT_EQ(office.text(Field::PayeTax), "");
        EXPECT_EQ(office.text(Field::NetPay), "");
        EXPECT_FALSE(office.data().toolEnabled[static_cast<int>(Tool::Next)]);
        EXPECT_FALSE(office.data().toolEnabled[static_cast<int>(Tool::Print)]);
    }
}

// Entering the same name, tick or code name again is no change: the payslip stays calculated and
// PAYE keeps its 200.00.
TEST_F(PayslipTest, NameFlagOrCodeEnteredAgainUnchangedKeepsTheResults) {
    calculated();
    const GridRow salary = data().payments[0];
    payslip.editName(Grid::Payments, 0, salary.name);
    payslip.editFlag(Grid::Payments, 0, 1, salary.flag1);
    payslip.enterName(Grid::Deductions, 1, data().deductions[1].name);
    EXPECT_TRUE(data().PayslipCalculated);
    EXPECT_EQ(text(Field::PayeTax), "200.00");
}

// A payment named with a title not in the code list ticks both flags. Typing its amount keeps
// them, and renaming keeps ticks the user set. Deduction rows are never ticked for their name.
TEST_F(PayslipTest, PaymentNamedBeforeItsAmountWasNeitherTaxedNorNIable) {
    payslip.start();
    payslip.editName(Grid::Payments, 4, qs("Basic Salary"));
    EXPECT_TRUE(data().payments[4].flag1);
    EXPECT_TRUE(data().payments[4].flag2);
    payslip.editAmount(Grid::Payments, 4, qs("2000"));
    EXPECT_TRUE(data().payments[4].flag1);
    EXPECT_TRUE(data().payments[4].flag2);
    // A named row keeps the ticks the user set.
    payslip.editFlag(Grid::Payments, 4, 1, false);
    payslip.editName(Grid::Payments, 4, qs("Salary and bonus"));
    EXPECT_FALSE(data().payments[4].flag1);
    EXPECT_TRUE(data().payments[4].flag2);
    // A deduction's ticks are never set for it.
    payslip.editName(Grid::Deductions, 4, qs("Loan"));
    EXPECT_FALSE(data().deductions[4].flag1);
    EXPECT_FALSE(data().deductions[4].flag2);
}

TEST(PayslipGrids, PaymentsTotal) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows;  // name, amount
        const char* total;
    } cases[] = {
        {"empty grid", {}, "£0.00"},
        {"non-payable left out", {{"*Car Benefit", "10"}, {"Salary", "100"}}, "£100.00"},
        {"thousands separator", {{"Bonus", "12,345.6"}}, "£12,345.60"},
        {"letters count nothing", {{"Bonus", "abc"}, {"Salary", "5"}}, "£5.00"},
        {"a negative amount", {{"Salary", "100"}, {"Correction", "-20.5"}}, "£79.50"},
        {"blanks around", {{"Salary", " 7.25 "}}, "£7.25"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        office.payslip.start();
        // Rows are filled from 0 in the order listed.
        int r = 0;
        for (const auto& [name, amount] : row.rows) {
            office.payslip.editName(Grid::Payments, r, qs(name));
            office.payslip.editAmount(Grid::Payments, r, qs(amount));
            ++r;
        }
        // Called directly so that the total is worked out even for the empty grid, where no edit
        // has happened.
        office.payslip.UpdateTotalPayments();
        EXPECT_EQ(office.text(Field::TotalPayments), qs(row.total));
    }
}

// Every amount that reads as a number counts, whatever the name: 1,000 + 0.5 = £1,000.50, while
// "ten" is left out. Row 10 is included, so the grid reaches at least that row.
TEST_F(PayslipTest, DeductionsTotalCountsEveryNumericAmount) {
    payslip.start();
    payslip.UpdateTotalDeductions();
    EXPECT_EQ(text(Field::TotalDeductions), "£0.00");
    // Names are not looked at: a "*" deduction counts.
    payslip.editName(Grid::Deductions, 0, qs("*Odd"));
    payslip.editAmount(Grid::Deductions, 0, qs("1,000"));
    payslip.editAmount(Grid::Deductions, 1, qs("ten"));
    payslip.editAmount(Grid::Deductions, 10, qs("0.5"));
    EXPECT_EQ(text(Field::TotalDeductions), "£1,000.50");
}

// Period 2 needs a pay date, hence 28 May. The tax engine is scripted again before Calc, so 80 due
// against 100 brought forward gives PAYE of -20.00. Deductions are 100 + 75 − 20 + 100 = 255, and
// net pay is 2000 − 255 = 1745.
TEST_F(PayslipTest, TaxRefundLowersTheDeductionsTotal) {
    payslip.start();
    enterPay();
    set(Field::Period, "2");
    set(Field::PayDate, "28/05/2008");
    // 100 of tax brought forward and 80 due to date: 20 comes back.
    payslip.editCumulative(kTaxPaidRow, qs("100"));
    payslip.leaveCumulatives();
    // Scripting the engine again replaces the constructor's tax script for this payslip's later
    // calculations.
    engines.script("TaxClass2008", taxDue("80"));
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(text(Field::PayeTax), "-20.00");
    // Union dues 100, pension 75, tax -20, NI 100.
    EXPECT_EQ(text(Field::TotalDeductions), "£255.00");
    EXPECT_EQ(text(Field::NetPay), "£1,745.00");
}

// --- Choosing a code
// ------------------------------------------------------------------------------

TEST(PayslipCodes, ChoosingACodeCopiesItsFlags) {
    // Titles are matched whole and ignoring case, and the shown name becomes the code's own title.
    // "%" and "_" are plain characters, not patterns, and there is no partial match. A title that
    // matches nothing leaves both ticks, penable and pens empty.
    struct Case {
        const char* name;
        Grid grid;
        const char* title;
        bool flag1;
        bool flag2;
        const char* penable;
        const char* pens;
        const char* shown = nullptr;  // the row's name when it is not the title chosen
    } cases[] = {
        {"pensionable salary", Grid::Payments, "Salary", true, true, "Y", ""},
        {"flags unset clear the ticks", Grid::Payments, "Expenses", false, false, "", ""},
        {"letter case ignored", Grid::Payments, "SALARY", true, true, "Y", "", "Salary"},
        {"apostrophe is a character", Grid::Payments, "O'Time", true, false, "", ""},
        {"apostrophe, letter case ignored", Grid::Payments, "o'time", true, false, "", "",
         "O'Time"},
        {"percent is a character", Grid::Payments, "Bonus 100%", true, true, "Y", ""},
        {"percent matches nothing else", Grid::Payments, "Bonus%", false, false, "", ""},
        {"underscore matches nothing else", Grid::Payments, "Salar_", false, false, "", ""},
        {"no partial match", Grid::Payments, "Sal", false, false, "", ""},
        {"reduces pensionable pay", Grid::Deductions, "Union Dues", false, false, "Y", ""},
        {"pension scheme", Grid::Deductions, "Staff Pension", true, false, "", "Y"},
        {"deduction taken before tax and NI", Grid::Deductions, "Loan", true, true, "", ""},
        {"unknown deduction", Grid::Deductions, "Gym", false, false, "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        office.payslip.start();
        // Ticks and texts left by an earlier choice are replaced.
        office.payslip.editFlag(row.grid, 3, 1, true);
        office.payslip.editFlag(row.grid, 3, 2, true);
        office.payslip.setPaymentInputs(3, pensionableRow());
        office.payslip.setDeductionInputs(3, DeductionInputs{qs("Y"), qs("Y")});
        office.payslip.chooseCode(row.grid, 3, qs(row.title));
        const bool payments = row.grid == Grid::Payments;
        // Picks the row from the grid the case names; both grids share the GridRow type.
        const GridRow& chosen = payments ? office.data().payments[3] : office.data().deductions[3];
        EXPECT_EQ(chosen.name, qs(row.shown ? row.shown : row.title));
        EXPECT_EQ(chosen.flag1, row.flag1);
        EXPECT_EQ(chosen.flag2, row.flag2);
        if (payments) {
            EXPECT_EQ(office.data().paymentInputs[3].penable, qs(row.penable));
        } else {
            EXPECT_EQ(office.data().deductionInputs[3].penable, qs(row.penable));
            EXPECT_EQ(office.data().deductionInputs[3].pens, qs(row.pens));
        }
    }
}

// Typing an amount over an hours row turns it into a plain row: hours, rate and value are emptied.
// The multiplier and the pensionable flag stay, and the typed 450 replaces the 400.
TEST_F(PayslipTest, AmountTypedOverAnHoursRowKeptTheHoursThatNoLongerMadeIt) {
    payslip.start();
    PaymentInputs hours = data().paymentInputs[2];
    hours.hoursUnits = qs("40");
    hours.rate = qs("10");
    hours.value = qs("400");
    hours.multiplier = qs("1.5");
    hours.penable = qs("Y");
    hours.kind = RowKind::HoursAndRates;
    payslip.setPaymentInputs(2, hours);
    // setRowAmount puts in the 400 that the hours and rate made, so the row starts out consistent
    // with its inputs.
    payslip.setRowAmount(2, qs("400"));
    payslip.editAmount(Grid::Payments, 2, qs("450"));
    const PaymentInputs& typed = data().paymentInputs[2];
    EXPECT_EQ(typed.kind, RowKind::Plain);
    EXPECT_EQ(typed.hoursUnits, QString());
    EXPECT_EQ(typed.rate, QString());
    EXPECT_EQ(typed.value, QString());
    EXPECT_EQ(typed.multiplier, qs("1.5"));
    EXPECT_EQ(typed.penable, qs("Y"));
    EXPECT_EQ(data().payments[2].amount, qs("450"));
}

// 1e308 reads as a double but is beyond any pay the payslip accepts. The text is kept as typed,
// the total leaves it out and Calc refuses; once both rows are cleared, Calc runs on the 2000
// alone.
TEST_F(PayslipTest, AmountsPastTheRangeOfADoubleWereCalculatedAsNothingAtAll) {
    payslip.start();
    set(Field::Period, "1");
    payslip.editAmount(Grid::Payments, 0, qs("1e308"));
    payslip.editAmount(Grid::Payments, 1, qs("1e308"));
    payslip.editAmount(Grid::Payments, 2, qs("2000"));
    // The huge amounts are kept as typed and left out of the total; Calc waits for them.
    EXPECT_EQ(data().payments[0].amount, "1e308");
    EXPECT_EQ(text(Field::TotalPayments), "£2,000.00");
    EXPECT_FALSE(payslip.Calculate());
    payslip.editAmount(Grid::Payments, 0, QString());
    payslip.editAmount(Grid::Payments, 1, QString());
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(figure(kGrossPayRow), "2000");
}

// An amount of letters or past any real pay counted as nothing, and Calc gave figures without
// it; in the cumulatives grid a brought-forward figure had no limit at all (Tax Gross of 1e15
// gave PAYE of 312.40). The cell keeps the text, says why, and Calc waits until it is mended or
// cleared.
TEST(PayslipGrids, AmountThatCannotBeCountedKeepsCalcOffUntilMendedOrCleared) {
    using P = AmountProblem;
    // Each case names a cell, a text it refuses with the reason expected, and a mended text that
    // it accepts, where an empty text clears the cell. Hexadecimal and a letter O read as not a
    // number. "1e3" is accepted, so exponent notation is read and only size is refused, as with
    // -1e13 and 5e13.
    const struct {
        const char* name;
        Grid grid;
        int row;
        const char* typed;
        AmountProblem problem;
        const char* mended;
    } cases[] = {
        {"payment past any real pay", Grid::Payments, 1, "99999999999999", P::TooLarge, ""},
        {"payment with letters", Grid::Payments, 1, "12abc", P::NotANumber, "1,234.50"},
        {"payment in hexadecimal", Grid::Payments, 1, "0x10", P::NotANumber, "1e3"},
        {"payment with a letter O", Grid::Payments, 1, "1,2OO", P::NotANumber, "1,200"},
        {"deduction with letters", Grid::Deductions, 0, "12abc", P::NotANumber, ""},
        {"deduction past any real pay", Grid::Deductions, 2, "-1e13", P::TooLarge, "12"},
        {"tax gross brought forward", Grid::Cumulatives, kTaxGrossRow, "1e15", P::TooLarge, ""},
        {"tax paid brought forward", Grid::Cumulatives, kTaxPaidRow, "5e13", P::TooLarge, "50"},
        {"pension brought forward", Grid::Cumulatives, kPensionEERow, "ten", P::NotANumber, ""},
    };
    // Each case starts from the office's valid pay and period 1, so only the case's cell can take
    // Calc away.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        Payslip& payslip = office.payslip;
        payslip.start();
        office.enterPay();
        office.set(Field::Period, "1");
        ASSERT_TRUE(office.data().calcEnabled);
        // A cumulatives edit is followed by leaving the grid, as a user would; grid amounts need
        // only the edit.
        auto enter = [&](const char* text) {
            if (row.grid == Grid::Cumulatives) {
                payslip.editCumulative(row.row, qs(text));
                payslip.leaveCumulatives();
            } else {
                payslip.editAmount(row.grid, row.row, qs(text));
            }
        };
        // Returns a copy of the cell's text from whichever grid the case names.
        auto kept = [&] {
            const auto& data = office.data();
            if (row.grid == Grid::Cumulatives) return data.cumulatives[row.row];
            return (row.grid == Grid::Payments ? data.payments[row.row] : data.deductions[row.row])
                .amount;
        };

        // The refused text stays in the cell, the reason is reported for that cell, and Calc, the
        // result and Next stay off, with PAYE empty.
        enter(row.typed);
        EXPECT_EQ(kept(), qs(row.typed));
        EXPECT_EQ(payslip.cellProblem(row.grid, row.row), row.problem);
        EXPECT_FALSE(office.data().calcEnabled);
        EXPECT_FALSE(payslip.Calculate());
        EXPECT_FALSE(office.data().PayslipCalculated);
        EXPECT_FALSE(office.data().toolEnabled[static_cast<int>(Tool::Next)]);
        EXPECT_TRUE(office.text(Field::PayeTax).isEmpty());

        // After mending, the cell reports no problem and Calc runs.
        enter(row.mended);
        EXPECT_EQ(payslip.cellProblem(row.grid, row.row), std::nullopt);
        EXPECT_TRUE(office.data().calcEnabled);
        EXPECT_TRUE(payslip.Calculate());
    }
}

// A refused brought-forward figure takes Calc away. The carried-forward view shows worked-out
// figures, so nothing there is marked and Calc comes back. The test also shows Calc still on after
// switching back to the brought-forward view.
TEST_F(PayslipTest, CarriedForwardFiguresAreNotMarkedAndTheBroughtForwardOnesAreAgain) {
    calculated();
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    payslip.editCumulative(kGrossPayRow, qs("12abc"));
    EXPECT_FALSE(data().calcEnabled);
    // The grid then shows the figures worked out, which nobody typed; back in the
    // brought-forward view it shows the figures brought forward again.
    payslip.selectCumulativesView(CumulativesView::CarriedForward);
    EXPECT_EQ(payslip.cellProblem(Grid::Cumulatives, kGrossPayRow), std::nullopt);
    EXPECT_TRUE(data().calcEnabled);
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    EXPECT_TRUE(data().calcEnabled);
}

// Choosing or inserting a code updates the payments total at once. The "*" row counts nothing
// until Salary renames it (£100.00), and inserting a "*" code at that row brings the total back to
// £0.00.
TEST_F(PayslipTest, ChoosingOrInsertingACodeLeftTheTotalBehind) {
    payslip.start();
    payslip.editName(Grid::Payments, 2, qs("*Advance"));
    payslip.editAmount(Grid::Payments, 2, qs("100"));
    EXPECT_EQ(text(Field::TotalPayments), "£0.00");
    // Choosing a code replaces the "*" name, so the row's 100 now counts.
    payslip.chooseCode(Grid::Payments, 2, qs("Salary"));
    EXPECT_EQ(text(Field::TotalPayments), "£100.00");
    // The trailing arguments are two flags and a pensionable text, all off or "N" here.
    payslip.insertRow(Grid::Payments, 2, qs("*Loan advance"), false, false, qs("N"));
    EXPECT_EQ(text(Field::TotalPayments), "£0.00");
}

// While code reads fail, choosing or naming a code leaves the payments unchanged, and the failure
// is shown once with the store's message. Calc, which must look up the scheme, refuses with one
// message and changes no figures. After reads are restored codes work again, and a new failure is
// reported anew.
TEST_F(PayslipTest, UnreadableCodeListLeftRowsWithoutFlagsAndPensionsAtNothing) {
    calculated();
    const PayslipData before = data();
    // Makes every later code read fail with this message until the reads are restored.
    h.codes.failReads(qs("database disk image is malformed"));
    payslip.chooseCode(Grid::Payments, 2, qs("Salary"));
    payslip.enterName(Grid::Payments, 3, qs("Expenses"));
    EXPECT_EQ(data().payments, before.payments);
    // Said once, not at every look-up, until the codes can be read again.
    EXPECT_EQ(h.messages.shown.size(), 1);
    EXPECT_TRUE(h.messages.shown.back().contains(qs("database disk image is malformed")));
    // The payslip's pension scheme cannot be looked up: Calc says so once and changes nothing.
    h.messages.shown.clear();
    payslip.editAmount(Grid::Payments, 0, qs("2000"));
    const PayslipData edited = data();
    // Calculate needs the Staff Pension code for deduction row 1, so it stops before changing
    // deductions, to-date pairs or figures.
    EXPECT_FALSE(payslip.Calculate());
    EXPECT_EQ(h.messages.shown.size(), 1);
    EXPECT_FALSE(data().PayslipCalculated);
    EXPECT_EQ(data().deductions, edited.deductions);
    EXPECT_EQ(data().toDate, edited.toDate);
    EXPECT_EQ(data().cumulatives, edited.cumulatives);

    // Readable again, the codes work; a later failure is said again.
    h.codes.failReads(QString());
    // With reads restored, the same choice now works.
    payslip.chooseCode(Grid::Payments, 2, qs("Salary"));
    EXPECT_EQ(data().payments[2].name, "Salary");
    h.codes.failReads(qs("disk I/O error"));
    h.messages.shown.clear();
    payslip.chooseCode(Grid::Payments, 3, qs("Salary"));
    EXPECT_EQ(h.messages.shown.size(), 1);
}

// --- Cumulatives grid
// -----------------------------------------------------------------------------

TEST_F(PayslipTest, CarriedForwardViewCannotBeEdited) {
    // In the carried-forward view an edit is ignored and leaving the grid does not mark the
    // figures edited.
    calculated();
    ASSERT_EQ(data().cumulativesView, CumulativesView::CarriedForward);
    payslip.editCumulative(kGrossPayRow, qs("1"));
    payslip.leaveCumulatives();
    EXPECT_EQ(figure(kGrossPayRow), "2000");
    EXPECT_FALSE(data().CumulativesEdited);
}

// Rows 0 to 5 and 13 take typed figures in the brought-forward view; rows 6, 7, 8, 11 and 12 keep
// theirs.
TEST_F(PayslipTest, BroughtForwardViewEditsTheFiguresRowsOnly) {
    calculated();
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    // Each row is edited and checked on its own, with the row index added to any failure.
    for (int row : {0, 1, 2, 3, 4, 5, 13}) {
        SCOPED_TRACE(row);
        payslip.editCumulative(row, qs("12.5"));
        EXPECT_EQ(figure(row), "12.5");
    }
    // "K Not Coll." and the rows without a label are never editable.
    for (int row : {6, 7, 8, 11, 12}) {
        // The figure stays whatever it was, so only inequality with the typed text is checked.
        SCOPED_TRACE(row);
        payslip.editCumulative(row, qs("12.5"));
        EXPECT_NE(figure(row), "12.5");
    }
}

// The flag is set on leaving the grid, with no edit at all; the figures are then taken as given
// for the next Calc.
TEST_F(PayslipTest, LeavingTheBroughtForwardViewMarksTheFiguresEdited) {
    payslip.start();
    EXPECT_FALSE(data().CumulativesEdited);
    // Whether or not a figure was changed.
    payslip.leaveCumulatives();
    EXPECT_TRUE(data().CumulativesEdited);
}

// Period 4 starts from typed brought-forward figures: 6000 + 2000 = 8000 gross and 225 + 75 = 300
// pension. Calc clears CumulativesEdited and keeps 6000 as slot 0 of the gross pair.
TEST_F(PayslipTest, EditedBroughtForwardFiguresStartTheCalculation) {
    payslip.start();
    enterPay();
    set(Field::Period, "4");
    payslip.editCumulative(kGrossPayRow, qs("6000"));
    payslip.editCumulative(kPensionEERow, qs("225"));
    payslip.leaveCumulatives();
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(figure(kGrossPayRow), "8000");
    EXPECT_EQ(figure(kPensionEERow), "300");
    EXPECT_EQ(payslip.toDate(ToDate::GrossPay)[0], "6000");
    EXPECT_FALSE(data().CumulativesEdited);
}

// Each view brings in its own figures and rebates: brought forward 2000 gross, 120 employer NI and
// rebates 3/1; carried forward 4000, 240, 150 pension and rebates 6/2.
TEST_F(PayslipTest, ViewSwitchShowsEachViewsFiguresAndRebates) {
    twoPeriodsCalculated();
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    EXPECT_EQ(figure(kGrossPayRow), "2000");
    EXPECT_EQ(figure(kNatInsERRow), "120");
    EXPECT_EQ(data().NI_Rebate, 3);
    EXPECT_EQ(data().NI_Rebate_EE, 1);
    payslip.selectCumulativesView(CumulativesView::CarriedForward);
    EXPECT_EQ(figure(kGrossPayRow), "4000");
    EXPECT_EQ(figure(kNatInsERRow), "240");
    EXPECT_EQ(figure(kPensionEERow), "150");
    EXPECT_EQ(data().NI_Rebate, 6);
    EXPECT_EQ(data().NI_Rebate_EE, 2);
}

// After a first period nothing was brought forward, so the empty rebates of the brought-forward
// view read as 0.
TEST_F(PayslipTest, EmptyRebatesBroughtForwardReadAsZero) {
    calculated();
    ASSERT_EQ(data().NI_Rebate, 3);
    payslip.selectCumulativesView(CumulativesView::BroughtForward);
    EXPECT_EQ(data().NI_Rebate, 0);
    EXPECT_EQ(data().NI_Rebate_EE, 0);
}

// --- Pension contributions
// ------------------------------------------------------------------------

TEST_F(PayslipTest, PensionWorkedExample) {
    // 1900 pensionable pay less the 400 disregard is 1500: 5 % gives 75 to the employee's row and
    // 6 % gives Pension_ER of 90. The 75 also appears as pension to date, carried forward. The
    // deductions total counts the new 75.
    calculated();
    EXPECT_EQ(data().deductions[1].amount, "75");
    EXPECT_EQ(data().Pension_ER, 90);
    EXPECT_EQ(figure(kPensionEERow), "75");
    EXPECT_EQ(payslip.toDate(ToDate::PensionEE)[1], "75");
    // The deductions already hold the new contribution: 100 + 75 + 200 tax + 100 NI.
    EXPECT_EQ(text(Field::TotalDeductions), "£475.00");
}

// Pensionable pay is 2000 − 100 = 1900 in every case. A "£" disregard is subtracted and a "%" one
// takes that share off: 10 % leaves 1710, giving 85.5 and 102.6. A fixed contribution less a fixed
// disregard gives 50 − 20 = 30 and 40 − 20 = 20. Below the disregard, 1900 − 2000 = −100 gives −5
// and −6.
TEST(PayslipPension, SchemeFiguresAndTheirTypes) {
    struct Case {
        const char* name;
        const char* ee;
        const char* eeType;
        const char* er;
        const char* erType;
        const char* disregard;
        const char* disregardType;
        const char* employee;
        double employer;
    } cases[] = {
        {"percentages after a fixed disregard", "5", "%", "6", "%", "400", "£", "75", 90},
        {"fixed contribution less a fixed disregard", "50", "£", "40", "£", "20", "£", "30", 20},
        {"fixed contribution, no disregard", "50", "£", "", "", "", "", "50", 0},
        {"percentage disregard", "5", "%", "6", "%", "10", "%", "85.5", 102.6},
        {"an empty type is a percentage", "5", "", "6", "", "", "", "95", 114},
        {"any type but the pound sign is a percentage", "5", "GBP", "6", "£ ", "", "", "95", 114},
        {"below the disregard stands negative", "5", "%", "6", "%", "2000", "£", "-5", -6},
        {"fixed below a fixed disregard", "10", "£", "10", "£", "20", "£", "-10", -10},
    };
    // The test scheme is added after the office codes and chosen on deduction row 4, so it is the
    // only scheme on the payslip.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Office office;
        CodeDefinition scheme;
        scheme.title = qs("Test Scheme");
        scheme.type = CodeType::Deduction;
        scheme.pensScheam = qs("Y");
        scheme.pensEE = qs(row.ee);
        scheme.pensEEType = qs(row.eeType);
        scheme.pensER = qs(row.er);
        scheme.pensERType = qs(row.erType);
        scheme.pensDisgard = qs(row.disregard);
        scheme.pensDisgardType = qs(row.disregardType);
        office.h.codes.add(scheme);
        office.payslip.start();
        office.payslip.chooseCode(Grid::Payments, 0, qs("Salary"));
        office.payslip.editAmount(Grid::Payments, 0, qs("2000.00"));
        office.payslip.chooseCode(Grid::Deductions, 0, qs("Union Dues"));
        office.payslip.editAmount(Grid::Deductions, 0, qs("100.00"));
        office.payslip.chooseCode(Grid::Deductions, 4, qs("Test Scheme"));
        office.set(Field::Period, "1");
        ASSERT_TRUE(office.payslip.Calculate());
        EXPECT_EQ(office.data().deductions[4].amount, qs(row.employee));
        // EXPECT_NEAR because the employer's share is a double, and figures such as 102.6 cannot
        // be compared exactly.
        EXPECT_NEAR(office.data().Pension_ER, row.employer, 1e-9);
        EXPECT_EQ(office.figure(kPensionEERow), qs(row.employee));
    }
}

// Each scheme row is worked out on its own from the same pensionable pay: Staff gives 75 and Fixed
// gives 50 − 20 = 30, so pension to date is 105. Pension_ER takes only the last scheme row's 40 −
// 20 = 20, not the sum.
TEST_F(PayslipTest, EachSchemeRowGetsItsOwnContribution) {
    payslip.start();
    enterPay();
    payslip.chooseCode(Grid::Deductions, 2, qs("Fixed Pension"));
    set(Field::Period, "1");
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(data().deductions[1].amount, "75");
    EXPECT_EQ(data().deductions[2].amount, "30");
    EXPECT_EQ(figure(kPensionEERow), "105");
    // The employer's share is the last scheme row's.
    EXPECT_EQ(data().Pension_ER, 20);
}

// The row holds 100 before Calc, and being pensionable as well as a scheme row, that old amount
// counts in the pay the 10 % is taken from, giving 190.
TEST_F(PayslipTest, SchemeRowThatIsAlsoPensionableCountsWithItsOldAmount) {
    payslip.start();
    payslip.chooseCode(Grid::Payments, 0, qs("Salary"));
    payslip.editAmount(Grid::Payments, 0, qs("2000"));
    payslip.chooseCode(Grid::Deductions, 0, qs("Flexi Pension"));
    payslip.editAmount(Grid::Deductions, 0, qs("100"));
    set(Field::Period, "1");
    ASSERT_TRUE(payslip.Calculate());
    // 10 % of 2000 less the 100 the row held before.
    EXPECT_EQ(data().deductions[0].amount, "190");
}

// Pensionable pay counts rows flagged pensionable that hold an amount. The "*" benefit's 400
// counts, the Bonus row without an amount and the non-pensionable Expenses do not, and the union
// dues and disregard come off: (2000 + 400 − 100 − 400) × 5 % = 95.
TEST_F(PayslipTest, PensionablePayCountsFlaggedRowsWithAmounts) {
    payslip.start();
    enterPay();
    // A non-payable pensionable payment counts; an empty one and a non-pensionable one do not.
    payslip.editName(Grid::Payments, 1, qs("*Car Benefit"));
    payslip.editAmount(Grid::Payments, 1, qs("400"));
    payslip.setPaymentInputs(1, pensionableRow());
    payslip.chooseCode(Grid::Payments, 2, qs("Bonus 100%"));
    payslip.chooseCode(Grid::Payments, 3, qs("Expenses"));
    payslip.editAmount(Grid::Payments, 3, qs("500"));
    set(Field::Period, "1");
    ASSERT_TRUE(payslip.Calculate());
    // (2000 + 400 - 100 - 400) × 5 %.
    EXPECT_EQ(data().deductions[1].amount, "95");
}

// A row marked as a scheme whose name matches no code contributes nothing: its amount becomes "0"
// and pension to date keeps only the 75. As the last scheme row, it also leaves Pension_ER at 0
// despite Staff Pension's 90.
TEST_F(PayslipTest, SchemeRowWithoutACodeContributesNothing) {
    payslip.start();
    enterPay();
    payslip.editName(Grid::Deductions, 2, qs("Old Scheme"));
    payslip.editAmount(Grid::Deductions, 2, qs("55"));
    payslip.setDeductionInputs(2, DeductionInputs{QString(), qs("Y")});
    set(Field::Period, "1");
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(data().deductions[1].amount, "75");
    EXPECT_EQ(data().deductions[2].amount, "0");
    EXPECT_EQ(figure(kPensionEERow), "75");
    EXPECT_EQ(data().Pension_ER, 0);
}

// A name matched ignoring case takes the scheme's flags, so the lower-case name still gives 75 and
// 90.
TEST_F(PayslipTest, SchemeNamedInAnotherLetterCasePaidNoPension) {
    payslip.start();
    enterPay();
    payslip.editName(Grid::Deductions, 1, qs("staff pension"));
    ASSERT_EQ(data().deductionInputs[1].pens, "Y");
    set(Field::Period, "1");
    ASSERT_TRUE(payslip.Calculate());
    EXPECT_EQ(data().deductions[1].amount, "75");
    EXPECT_EQ(data().Pension_ER, 90);
}

// enterName replaces a name typed in another letter case with the code's own title and sets its
// scheme flag.
TEST_F(PayslipTest, NameTypedInAnotherLetterCaseTakesTheCodesOwnTitle) {
    payslip.start();
    payslip.enterName(Grid::Deductions, 1, qs("STAFF PENSION"));
    EXPECT_EQ(data().deductions[1].name, "Staff Pension");
    EXPECT_EQ(data().deductionInputs[1].pens, "Y");
}

}  // namespace
}  // namespace levyline::payslip
