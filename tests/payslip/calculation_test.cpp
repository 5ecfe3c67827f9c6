// The calculation of a payslip, driven through Payslip with scripted engines: each case states
// what the engines answer, and the tests check what the calculation handed them and what it
// made of their answers.

#include <array>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "payslip/amounts.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

// Each suffix is appended to an NI category letter to name one of the five cells an NI engine
// answers. Letter "A" gives "A_1a" through "A_1e". The order matches NIAnswer::cells and the P11
// columns 1a to 1e that the tests read back.
constexpr const char* kCellSuffixes[] = {"_1a", "_1b", "_1c", "_1d", "_1e"};

// What the income tax engine answers, stated as its outputs. The tax paid to date is echoed
// from the engine's input unless a case states it.
struct TaxAnswer {
    // The defaults make an engine that answers no tax at all, so a case needs to state only the
    // outputs it tests.
    const char* liability = "0";
    // A null pointer is the only member that taxScript leaves out. Every other member is always
    // written, even when it holds its default.
    const char* yearToDate = nullptr;
    // Any letter but "K" keeps the payslip off the K-code limit. The K cases set "K" explicitly.
    const char* letter = "L";
    // This is read as max_tax_deductible. The tests only check it on K codes, where it stands for
    // half the pay.
    const char* limit = "0";
    // expectKCodeFigures sets this to 999 to show that the figure not collected does not come from
    // it.
    const char* due = "0";
    const char* freePay = "0";
    const char* additionalPay = "0";
};

// The answer is captured by value, so the script outlives the TaxAnswer it was made from. The
// strings it holds are the literals of each case. Each output is turned into a QString by qs when
// the script runs on an engine.
ScriptedEngine::Script taxScript(TaxAnswer answer) {
    return [answer](ScriptedEngine& engine) {
        engine.set("tax_liability", qs(answer.liability));
        // The payslip's own input is kept only when no year-to-date figure is stated.
        if (answer.yearToDate) engine.set("tax_liability_year_to_date", qs(answer.yearToDate));
        engine.set("tax_code_letter", qs(answer.letter));
        engine.set("max_tax_deductible", qs(answer.limit));
        engine.set("tax_due", qs(answer.due));
        engine.set("free_pay_for_period", qs(answer.freePay));
        engine.set("additional_pay_for_period", qs(answer.additionalPay));
    };
}

// What an NI engine answers: the five cells of one category letter and the stage results.
struct NIAnswer {
    const char* letter = "A";
    std::array<const char*, 5> cells = {"0", "0", "0", "0", "0"};
    const char* employeeRebate = "0";  // Stage_7_result
    const char* employerRebate = "0";  // Stage_8_result
    const char* employerNI = "0";      // Stage_10_result
};

// The five cells are written under the answer's letter, followed by the three stage results.
// Calling this twice with different letters, as the category X test does, leaves one engine
// holding the cells of both letters.
void answerNI(ScriptedEngine& engine, const NIAnswer& answer) {
    // Five is both the length of NIAnswer::cells and the number of kCellSuffixes.
    for (int cell = 0; cell < 5; ++cell) {
        engine.set(std::string(answer.letter) + kCellSuffixes[cell], qs(answer.cells[cell]));
    }
    // The three stage names match the notes on the NIAnswer fields: 7 for the employee rebate, 8
    // for the employer rebate and 10 for employer NI.
    engine.set("Stage_7_result", qs(answer.employeeRebate));
    engine.set("Stage_8_result", qs(answer.employerRebate));
    engine.set("Stage_10_result", qs(answer.employerNI));
}

// One payslip on scripted engines: monthly, 08/09, 543L cumulative, category A, exact method,
// period 3 (a month that needs no pay date).
class ScriptedPayslip {
  public:
    // The period is set right after start, so every test begins in month 3 unless it calls header.
    ScriptedPayslip() {
        payslip.start();
        payslip.setText(Field::Period, qs("3"));
    }

    // Tests that need weeks in advance first set Frequency to Weekly, then Adv, and only then call
    // header. The advance is therefore typed while the payslip is weekly.
    void header(const char* frequency, const char* period) {
        payslip.setText(Field::Frequency, qs(frequency));
        payslip.setText(Field::Period, qs(period));
    }
    void set(Field field, const char* text) { payslip.setText(field, qs(text)); }
    // Each click moves the Dir field on. The loop stops as soon as the field shows the wanted
    // status, or after three clicks. If the status never appears, the field keeps whatever the
    // last click gave, and only the test's own checks reveal it.
    void director(const char* status) {
        for (int click = 0; click < 3 && payslip.text(Field::Dir) != qs(status); ++click) {
            payslip.clickDirector();
        }
    }

    // Flag column 1 marks the row taxable and column 2 NI-able. The amount is typed after the name
    // and both flags.
    void pay(int row, const char* name, const char* amount, bool taxable = true,
             bool niable = true) {
        payslip.editName(Grid::Payments, row, qs(name));
        payslip.editFlag(Grid::Payments, row, 1, taxable);
        payslip.editFlag(Grid::Payments, row, 2, niable);
        payslip.editAmount(Grid::Payments, row, qs(amount));
    }
    // For deductions the same two flag columns mean taken before tax and taken before NI. For
    // example, deduct(0, "Union", "10", false, false) comes off net pay only.
    void deduct(int row, const char* name, const char* amount, bool beforeTax, bool beforeNI) {
        payslip.editName(Grid::Deductions, row, qs(name));
        payslip.editFlag(Grid::Deductions, row, 1, beforeTax);
        payslip.editFlag(Grid::Deductions, row, 2, beforeNI);
        payslip.editAmount(Grid::Deductions, row, qs(amount));
    }
    // Figures typed over the brought-forward view of the cumulatives grid.
    void bringForward(std::initializer_list<std::pair<int, const char*>> figures) {
        // Rows are typed over the brought-forward view, and leaveCumulatives is called once after
        // all of them. An empty list still selects and leaves the view.
        payslip.selectCumulativesView(CumulativesView::BroughtForward);
        for (const auto& [row, figure] : figures) payslip.editCumulative(row, qs(figure));
        payslip.leaveCumulatives();
    }

    // Only the 2008 tax class is scripted, which matches the default tax year of the payslip the
    // constructor starts.
    void answerTax(const TaxAnswer& answer) { engines.script("TaxClass2008", taxScript(answer)); }
    // The same script serves the employee and the director NI engines, so a case need not know
    // which one will run. The tests then use ran() to see which one did.
    void answerNI(const NIAnswer& answer) {
        auto script = [answer](ScriptedEngine& engine) { payslip::answerNI(engine, answer); };
        engines.script("NIClass2008", script);
        engines.script("NIDClass2008", script);
    }

    ::testing::AssertionResult calculated() {
        // An AssertionResult lets a failed calculation print every message the harness showed,
        // joined by " | ", next to the failing check.
        if (payslip.Calculate()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "not calculated: " << h.messages.shown.join(u" | ").toStdString();
    }

    // This returns the most recently made engine of the class. If none was made, a non-fatal
    // failure is recorded and a shared static placeholder named "none" is returned, so later get
    // or ran calls still have an engine to query.
    const ScriptedEngine& engine(const std::string& className) const {
        static const ScriptedEngine none("none");
        const ScriptedEngine* found = engines.last(className);
        if (!found) {
            ADD_FAILURE() << "no engine " << className << " was made";
            return none;
        }
        return *found;
    }
    const ScriptedEngine& tax() const { return engine("TaxClass2008"); }
    const ScriptedEngine& employeeNI() const { return engine("NIClass2008"); }
    const ScriptedEngine& directorNI() const { return engine("NIDClass2008"); }

    // The toDate pairs hold the brought-forward figure at index 0 and the carried-forward figure
    // at index 1, as carried and broughtForward below read them.
    QString text(Field field) const { return payslip.text(field); }
    QString cumulative(int row) const { return payslip.data().cumulatives[row]; }
    QString p11(P11 value) const { return payslip.p11(value); }
    QString carried(ToDate pair) const { return payslip.toDate(pair)[1]; }
    QString broughtForward(ToDate pair) const { return payslip.toDate(pair)[0]; }

    // Members are initialised in declaration order. The factory therefore exists before the
    // harness is given its address, and payslip is bound to h only after h is built.
    ScriptedEngineFactory engines;
    PayslipHarness h{&engines};
    Payslip& payslip = h.payslip;
};

// --- Engines of the tax year ----------------------------------------------------------------

TEST(CalculationEngines, EachTaxYearWorksWithItsOwnThreeEngines) {
    // The class list is in the order the calculation makes the engines. created() is compared as a
    // whole, so a fourth engine or a different order fails the check.
    const struct Case {
        const char* taxYear;
        std::vector<std::string> classes;  // employee NI, income tax, director NI
    } cases[] = {
        {"05/06", {"NIClass2005", "TaxClass2005", "NIDClass2005"}},
        {"06/07", {"NIClass2006", "TaxClass2006", "NIDClass2006"}},
        {"07/08", {"NIClass2007", "TaxClass2007", "NIDClass2007"}},
        {"08/09", {"NIClass2008", "TaxClass2008", "NIDClass2008"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taxYear);
        ScriptedPayslip s;
        s.set(Field::TaxYear, c.taxYear);
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.engines.created(), c.classes);
        // The tax year text typed on the payslip reaches the income tax engine unchanged as
        // RefYear.
        EXPECT_EQ(s.engine(c.classes[1]).get("RefYear"), qs(c.taxYear));
        // An employee's NI is worked by the employee engine alone.
        EXPECT_TRUE(s.engine(c.classes[0]).ran());
        EXPECT_FALSE(s.engine(c.classes[2]).ran());
    }
}

// Each calculation makes three engines, so two calculations give six. The first pointer is only
// compared, never dereferenced, so a second engine at a new address proves none was reused.
TEST(CalculationEngines, EveryCalculationMakesItsEnginesAfresh) {
    ScriptedPayslip s;
    ASSERT_TRUE(s.calculated());
    const ScriptedEngine* first = s.engines.last("TaxClass2008");
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.engines.created().size(), 6u);
    EXPECT_NE(s.engines.last("TaxClass2008"), first);
}

// --- What the tax step hands the income tax engine ---------------------------------------------

TEST(CalculationTaxStep, PeriodBasisAndFrequencyReachTheEngine) {
    // Each row gives the inputs (frequency, period and basis) and what the tax engine must
    // receive. basisAfter is the basis the payslip shows after the calculation.
    const struct Case {
        const char* name;
        const char* frequency;
        const char* period;
        const char* basis;
        const char* periodNumber;
        const char* cumulative;
        const char* w1m1;  // nullptr: not set
        const char* engineFrequency;
        bool payToDate;
        const char* basisAfter;
        const char* payslipDate;  // nullptr: the payslip date shown
    } cases[] = {
        {"monthly, cumulative", "Monthly", "3", "", "0", "Y", nullptr, "M", true, "", nullptr},
        {"monthly, month 1 basis", "Monthly", "3", "M1", "0", "N", "1", "M", false, "M1", nullptr},
        {"fortnightly, week 2 basis", "Fortnightly", "4", "W2", "0", "N", "2", "W", false, "W2",
         nullptr},
        {"weekly 52 stays cumulative", "Weekly", "52", "", "0", "Y", nullptr, "W", true, "",
         nullptr},
        // The week that runs over into the next tax year is taxed on the week 1 basis, and the
        // payslip stays on it; the periods that end in the next tax year are taxed as at the
        // first day of week 53.
        {"weekly 53", "Weekly", "53", "", "53", "N", "1", "W", false, "W1", "05/04/2009"},
        {"weekly 53 already on week 1", "Weekly", "53", "W1", "53", "N", "1", "W", false, "W1",
         "05/04/2009"},
        {"fortnightly 54", "Fortnightly", "54", "", "54", "N", "2", "W", false, "W2", "05/04/2009"},
        {"four-weekly 56", "Lunar", "56", "", "56", "N", "4", "W", false, "W4", "05/04/2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        s.header(c.frequency, c.period);
        s.set(Field::Basis, c.basis);
        // Taxable gross 2500 and tax paid 300 are brought forward. The 300 reaches the engine on
        // every basis, while the 2500 is handed over as pay_to_date only when the case is
        // cumulative.
        s.bringForward({{kTaxGrossRow, "2500"}, {kTaxPaidRow, "300"}});
        ASSERT_TRUE(s.calculated());
        const ScriptedEngine& tax = s.tax();
        EXPECT_EQ(tax.get("period_number"), qs(c.periodNumber));
        EXPECT_EQ(tax.get("cumulative"), qs(c.cumulative));
        // wasSet tells an input that was never handed over apart from one set to an empty text.
        EXPECT_EQ(tax.wasSet("w1m1"), c.w1m1 != nullptr);
        if (c.w1m1) {
            EXPECT_EQ(tax.get("w1m1"), qs(c.w1m1));
        }
        EXPECT_EQ(tax.get("Frequency"), qs(c.engineFrequency));
        EXPECT_EQ(tax.wasSet("pay_to_date"), c.payToDate);
        if (c.payToDate) {
            EXPECT_EQ(tax.get("pay_to_date"), qs("2500"));
        }
        EXPECT_EQ(tax.get("tax_liability_year_to_date"), qs("300"));
        EXPECT_EQ(tax.get("payslip_date"),
                  c.payslipDate ? qs(c.payslipDate) : s.text(Field::PayslipDate));
        EXPECT_EQ(tax.get("RefYear"), qs("08/09"));
        // For "weekly 53" the basis was empty before and reads "W1" afterwards. The switch stays
        // on the payslip, not just in the engine input.
        EXPECT_EQ(s.text(Field::Basis), qs(c.basisAfter));
    }
}

// Both week 52 and week 53 are run, so the same pension figures are expected with and without the
// week 1 basis switch.
TEST(CalculationTaxStep, LastWeekBasisSwitchKeepsThePeriodsPension) {
    // The switch to the week 1 basis in week 53 must not clear what the calculation has already
    // worked out, such as the pension taken from this period's pay.
    for (const char* period : {"52", "53"}) {
        SCOPED_TRACE(period);
        ScriptedPayslip s;
        s.h.codes.add(pensionScheme(/*beforeNI=*/true));
        s.header("Weekly", period);
        s.pay(0, "Basic", "1000");
        // Payment row 0 is marked pensionable. This is what lets the scheme added above take its
        // deduction from the 1000.
        PaymentInputs pensionable;
        pensionable.penable = qs("Y");
        s.payslip.setPaymentInputs(0, pensionable);
        // This puts the scheme's code on deduction row 0, the row whose amount is checked after
        // the calculation.
        s.payslip.chooseCode(Grid::Deductions, 0, qs("Pension"));
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.payslip.data().deductions[0].amount, qs("50"));
        EXPECT_DOUBLE_EQ(s.payslip.data().Pension_ER, 30);
        EXPECT_EQ(s.cumulative(kPensionEERow), qs("50"));
        EXPECT_EQ(s.carried(ToDate::PensionEE), qs("50"));
        // The tax and NI engines both get 1000 less the 50 pension deduction, which is 950,
        // because the scheme is taken before NI.
        EXPECT_EQ(s.tax().get("pay_for_period"), qs("950"));
        EXPECT_EQ(s.employeeNI().get("Gross_Pay_for_NI_purposes"), qs("950"));
        EXPECT_EQ(s.text(Field::TotalDeductions), qs("£50.00"));
    }
}

// A typed amount is kept to the penny, but a payslip stored before that was so may hold a pay of
// fractions of a penny, as it is recalled.
TEST(CalculationTaxStep, PayIsRoundedToPenceHalfToEvenBeforeTheDeductions) {
    // The pay is set with setRowAmount, not typed, so the penny-keeping of typed amounts does not
    // apply. The calculation itself has to round 1000.005 to 1000 and 1000.015 to 1000.02, and
    // then take any deduction from the rounded pay.
    const struct Case {
        const char* name;
        const char* pay;
        const char* deduction;  // before tax and NI; "" for none
        const char* expected;
    } cases[] = {
        {"half a penny down to even", "1000.005", "", "1000"},
        {"half a penny up to even", "1000.015", "", "1000.02"},
        {"2.345", "2.345", "", "2.34"},
        {"2.355", "2.355", "", "2.36"},
        {"deduction taken from the rounded pay", "1000.005", "0.5", "999.5"},
        {"deduction kept exact", "1000", "0.1", "999.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        // The row is typed with an empty amount only to give it a name and both flags. The raw
        // amount is set on the next line.
        s.pay(0, "Basic", "");
        s.payslip.setRowAmount(0, qs(c.pay));
        // The payments total is refreshed by hand, since setRowAmount bypasses the edit that would
        // do it.
        s.payslip.UpdateTotalPayments();
        if (*c.deduction) s.deduct(0, "Pension", c.deduction, true, true);
        ASSERT_TRUE(s.calculated());
        // In "deduction taken from the rounded pay", 1000.005 is first rounded to 1000, and taking
        // the 0.5 deduction leaves 999.5.
        EXPECT_EQ(s.tax().get("pay_for_period"), qs(c.expected));
        EXPECT_EQ(s.employeeNI().get("Gross_Pay_for_NI_purposes"), qs(c.expected));
    }
}

// Lower-case "nt" is tested alongside "NT". Both still run the engine with cumulative "Y", but
// hand it no pay, no pay to date and no tax paid to date.
TEST(CalculationTaxStep, NoTaxCodeGivesTheEngineNoPayFigures) {
    for (const char* code : {"NT", "nt"}) {
        SCOPED_TRACE(code);
        ScriptedPayslip s;
        s.set(Field::Code, code);
        s.pay(0, "Basic", "1000");
        s.bringForward({{kTaxGrossRow, "2500"}, {kTaxPaidRow, "300"}});
        ASSERT_TRUE(s.calculated());
        const ScriptedEngine& tax = s.tax();
        EXPECT_TRUE(tax.ran());
        EXPECT_FALSE(tax.wasSet("pay_for_period"));
        EXPECT_FALSE(tax.wasSet("pay_to_date"));
        EXPECT_FALSE(tax.wasSet("tax_liability_year_to_date"));
        EXPECT_EQ(tax.get("tax_code"), qs("NT"));
        EXPECT_EQ(tax.get("cumulative"), qs("Y"));
    }
}

// Only the case of the tax code changes on its way to the engine: "k100" arrives as "K100".
TEST(CalculationTaxStep, TaxCodeReachesTheEngineInCapitals) {
    ScriptedPayslip s;
    s.set(Field::Code, "k100");
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.tax().get("tax_code"), qs("K100"));
}

// Of the four cases, only the four-weekly period 8 asks the tax engine for start-of-year
// parameters. The NI engines are checked to stay off them in every case.
TEST(CalculationTaxStep, FourWeeklyPeriod8TakesStartOfYearParameters) {
    const struct Case {
        const char* name;
        const char* frequency;
        const char* period;
        bool boge;
    } cases[] = {
        {"four-weekly period 8", "Lunar", "8", true},
        {"four-weekly period 12", "Lunar", "12", false},
        {"weekly period 8", "Weekly", "8", false},
        {"monthly period 8", "Monthly", "8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        // Paid after 18 May: only the period itself asks for the start-of-year parameters.
        s.set(Field::PayDate, "20/05/2008");
        s.header(c.frequency, c.period);
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.tax().boge(), c.boge);
        EXPECT_FALSE(s.employeeNI().boge());
        EXPECT_FALSE(s.directorNI().boge());
    }
}

// --- PAYE of the period -----------------------------------------------------------------------

TEST(CalculationPaye, TaxOfThePeriodByBasisAndLiability) {
    // Each row states the code, the basis, any tax brought forward and the engine's answer. It
    // also gives the PAYE expected and the tax paid to date after the calculation.
    const struct Case {
        const char* name;
        const char* code;
        const char* basis;
        const char* taxPaid;  // brought forward; "" for none
        const char* liability;
        const char* yearToDate;  // nullptr: the engine echoes the tax paid it was given
        const char* paye;
        const char* taxPaidAfter;
    } cases[] = {
        {"week 1, tax due", "543L", "M1", "100", "42.5", nullptr, "42.50", "142.5"},
        {"week 1, no tax due", "543L", "M1", "100", "0", nullptr, "0.00", "100"},
        {"week 1, negative liability", "543L", "M1", "100", "-5", nullptr, "0.00", "100"},
        {"cumulative, tax due", "543L", "", "100", "150", nullptr, "50.00", "150"},
        {"cumulative, first period", "543L", "", "", "150", nullptr, "150.00", "150"},
        {"cumulative, refund", "543L", "", "100", "80", nullptr, "-20.00", "80"},
        // A refund never exceeds the tax paid to date.
        {"cumulative, refund limited to tax paid", "543L", "", "100", "-30", "100", "-100.00", "0"},
        {"cumulative, negative liability beyond twice the tax paid", "543L", "", "", "-30", "-20",
         "30.00", "30"},
        {"cumulative, negative liability exactly twice the tax paid", "543L", "", "", "-40", "-20",
         "40.00", "40"},
        {"no tax, cumulative", "NT", "", "250", "999", nullptr, "-250.00", "0"},
        {"no tax, week 1", "NT", "M1", "250", "999", nullptr, "0.00", "250"},
    };
    // Traced examples: cumulative with 100 brought forward and a liability of 150 gives PAYE 50
    // and 150 paid to date. On week 1 the liability of 42.5 is the period's own tax, so 100 + 42.5
    // = 142.5 is carried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        s.set(Field::Code, c.code);
        s.set(Field::Basis, c.basis);
        s.pay(0, "Basic", "1000");
        // With no figure stated, the tax-paid row is left untouched, which is how "cumulative,
        // first period" gives PAYE equal to the whole liability of 150.
        if (*c.taxPaid) s.bringForward({{kTaxPaidRow, c.taxPaid}});
        TaxAnswer answer;
        answer.liability = c.liability;
        answer.yearToDate = c.yearToDate;
        s.answerTax(answer);
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.text(Field::PayeTax), qs(c.paye));
        // The PAYE field and P11 column 7 must show the same two-decimal text.
        EXPECT_EQ(s.p11(P11::P117), qs(c.paye));
        EXPECT_EQ(s.cumulative(kTaxPaidRow), qs(c.taxPaidAfter));
        EXPECT_EQ(s.carried(ToDate::TaxPaid), qs(c.taxPaidAfter));
        // On a non-K code the K Not Coll. cumulative is always "0", even though the engine is
        // never asked about a limit.
        EXPECT_EQ(s.cumulative(kKNotCollRow), qs("0"));
        // Columns 6a, 6b and 8 belong to K codes alone.
        EXPECT_EQ(s.p11(P11::P116a), QString());
        EXPECT_EQ(s.p11(P11::P118), QString());
    }
}

// One K-code payslip: the tax brought forward and what the engine answers, and what the limit
// of half the pay makes of it.
struct KCodeCase {
    const char* name;
    const char* taxPaid;  // brought forward
    const char* liability;
    const char* halfPay;         // the engine's max_tax_deductible
    const char* paye;            // taken, and P11 column 7
    const char* taxBeforeLimit;  // P11 column 6a
    // The tax paid after is the tax brought forward plus the PAYE taken, for example 0 + 250 =
    // 250, or 300 - 20 = 280 for the refund case.
    const char* taxPaidAfter;
    const char* taxDueToDate;  // P11 column 6: the tax brought forward and the tax before the limit
    const char* notCollected;  // P11 column 8 and the cumulatives' K Not Coll.
    const char* limit;         // P11 column 6b
};

// A K100 payslip with 1000 pay, on engine letter "K". Each figure is checked in every place it
// shows. In "over the limit", a liability of 300 against a limit of 250 takes 250, records 300 in
// columns 6 and 6a, and holds back 300 - 250 = 50 in column 8 and K Not Coll.
void expectKCodeFigures(const KCodeCase& c) {
    SCOPED_TRACE(c.name);
    ScriptedPayslip s;
    s.set(Field::Code, "K100");
    s.pay(0, "Basic", "1000");
    s.bringForward({{kTaxPaidRow, c.taxPaid}});
    TaxAnswer answer;
    answer.liability = c.liability;
    answer.letter = "K";
    answer.limit = c.halfPay;
    // What is not collected is the tax held back by the limit, whatever the engine's tax_due.
    answer.due = "999";
    s.answerTax(answer);
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.text(Field::PayeTax), qs(c.paye));
    EXPECT_EQ(s.p11(P11::P117), qs(c.paye));
    EXPECT_EQ(s.p11(P11::P116a), qs(c.taxBeforeLimit));
    EXPECT_EQ(s.p11(P11::P116b), qs(c.limit));
    EXPECT_EQ(s.cumulative(kTaxPaidRow), qs(c.taxPaidAfter));
    EXPECT_EQ(s.carried(ToDate::TaxPaid), qs(c.taxPaidAfter));
    EXPECT_EQ(s.p11(P11::P116), qs(c.taxDueToDate));
    EXPECT_EQ(s.cumulative(kKNotCollRow), qs(c.notCollected));
    EXPECT_EQ(s.carried(ToDate::KNotColl), qs(c.notCollected));
    EXPECT_EQ(s.p11(P11::P118), qs(c.notCollected));
}

// In "refund beside a positive limit", 300 brought forward against a liability of 280 gives a
// refund of 20, which the limit does not touch. In "limit of half a penny", 38.955 is cut to
// 38.95, so a liability of 38.96 takes 38.95 and leaves 0.01 not collected.
TEST(CalculationPaye, KCodeLimitHoldsBackTaxOverHalfThePay) {
    const KCodeCase cases[] = {
        {"over the limit", "0", "300", "250", "250.00", "300.00", "250", "300", "50", "250"},
        {"under the limit", "0", "200", "250", "200.00", "200.00", "200", "200", "0", "250"},
        {"at the limit", "0", "250", "250", "250.00", "250.00", "250", "250", "0", "250"},
        {"refund beside a positive limit", "300", "280", "250", "-20.00", "-20.00", "280", "280",
         "0", "250"},
        // Half the pay in half pence: no more than half may be taken, so the limit is cut to
        // the penny below, never rounded up past it.
        {"limit of half a penny", "0", "38.96", "38.955", "38.95", "38.96", "38.95", "38.96",
         "0.01", "38.95"},
    };
    for (const KCodeCase& c : cases) expectKCodeFigures(c);
}

// Half of a pay of nothing or less is no limit below nothing: tax is then held back whole, and a
// refund, or no tax at all, is left as it is.
TEST(CalculationPaye, KCodeLimitOfANegativePayMadeOrChangedARefund) {
    // Each negative or zero half-pay shows a limit of 0. In "smaller refund on a negative pay",
    // 300 brought forward against a liability of 100 refunds 200. In "tax on a negative pay", none
    // of the 100 is taken and all 100 is held back.
    const KCodeCase cases[] = {
        {"no tax on a negative pay", "0", "0", "-250", "0.00", "0.00", "0", "0", "0", "0"},
        {"refund on a negative pay", "300", "0", "-250", "-300.00", "-300.00", "0", "0", "0", "0"},
        {"smaller refund on a negative pay", "300", "100", "-250", "-200.00", "-200.00", "100",
         "100", "0", "0"},
        {"refund on a negative pay of odd pence", "300", "0", "-38.955", "-300.00", "-300.00", "0",
         "0", "0", "0"},
        {"tax on a negative pay", "0", "100", "-50", "0.00", "100.00", "0", "100", "100", "0"},
        {"tax on no pay", "0", "100", "0", "0.00", "100.00", "0", "100", "100", "0"},
    };
    for (const KCodeCase& c : cases) expectKCodeFigures(c);
}

TEST(CalculationPaye, KCodeFiguresGoWhenTheCodeIsNoLongerK) {
    ScriptedPayslip s;
    // The script reads the tax_code handed to it each time it runs. The same script therefore
    // answers "K" for K100 and "L" for 543L across the two calculations.
    s.engines.script("TaxClass2008", [](ScriptedEngine& engine) {
        const bool k = engine.get("tax_code").startsWith(u'K');
        engine.set("tax_liability", qs("300"));
        engine.set("tax_code_letter", qs(k ? "K" : "L"));
        engine.set("max_tax_deductible", qs("250"));
    });
    s.set(Field::Code, "K100");
    ASSERT_TRUE(s.calculated());
    ASSERT_EQ(s.p11(P11::P116b), qs("250"));
    ASSERT_EQ(s.cumulative(kKNotCollRow), qs("50"));

    // After the K calculation left a limit of 250 and 50 not collected, the switch to 543L must
    // take the full 300 and clear columns 6a, 6b and 8. K Not Coll. must also go back to "0".
    s.set(Field::Code, "543L");
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.text(Field::PayeTax), qs("300.00"));
    EXPECT_EQ(s.p11(P11::P116a), QString());
    EXPECT_EQ(s.p11(P11::P116b), QString());
    EXPECT_EQ(s.p11(P11::P118), QString());
    EXPECT_EQ(s.cumulative(kKNotCollRow), qs("0"));
}

// --- Statutory payments and the totals by flags -------------------------------------------------

TEST(CalculationTotals, PaymentsAndDeductionsCountByTheirMarks) {
    // One table Row serves both grids. Its two flags are read as payment or deduction marks
    // according to the list it sits in.
    struct Row {
        const char* name;
        const char* amount;
        bool flag1;  // taxable, or taken before tax
        bool flag2;  // NI-able, or taken before NI
    };
    // Each case gives the payment and deduction rows, the four statutory columns in SSP, SMP, SPP,
    // SAP order, and the totals expected.
    const struct Case {
        const char* name;
        std::vector<Row> payments;
        std::vector<Row> deductions;
        std::array<const char*, 4> statutory;  // P111f SSP, P111g SMP, P111h SPP, P111i SAP
        const char* grossPay;
        const char* payForPeriod;  // the taxable pay of the period, also P11 column 2
        const char* niGross;
        const char* totalPayments;
    } cases[] = {
        {"no payments", {}, {}, {"", "", "", ""}, "0", "0", "0", "£0.00"},
        {"statutory payments add up by kind",
         {{"SSP", "50", true, true},
          {"SMP", "100", true, true},
          {"SSP", "25.5", true, true},
          {"SPP", "10", true, true},
          {"SAP", "20", true, true}},
         {},
         {"75.5", "100", "10", "20"},
         "205.5",
         "205.5",
         "205.5",
         "£205.50"},
        {"statutory names are exact",
         {{"ssp", "50", true, true}, {"SSP ", "25", true, true}},
         {},
         {"", "", "", ""},
         "75",
         "75",
         "75",
         "£75.00"},
        {"statutory payment without an amount",
         {{"SMP", "", true, true}, {"Basic", "500", true, true}},
         {},
         {"", "", "", ""},
         "500",
         "500",
         "500",
         "£500.00"},
        {"amount with a thousands separator",
         {{"SSP", "1,000", true, true}},
         {},
         {"1000", "", "", ""},
         "1000",
         "1000",
         "1000",
         "£1,000.00"},
        {"non-payable row counts for tax and NI only",
         {{"*Car benefit", "100", true, true}, {"Basic", "500", true, true}},
         {},
         {"", "", "", ""},
         "500",
         "600",
         "600",
         "£500.00"},
        {"unmarked row is pay only",
         {{"Expenses", "40", false, false}, {"Basic", "500", true, true}},
         {},
         {"", "", "", ""},
         "540",
         "500",
         "500",
         "£540.00"},
        {"taxable but not NI-able",
         {{"Benefit", "30", true, false}, {"Basic", "500", true, true}},
         {},
         {"", "", "", ""},
         "530",
         "530",
         "500",
         "£530.00"},
        {"deductions by their marks",
         {{"Basic", "1000", true, true}},
         {{"Pension", "100", true, true},
          {"Give as you earn", "20", true, false},
          {"Salary sacrifice", "7", false, true},
          {"Union", "5", false, false}},
         {"", "", "", ""},
         "1000",
         "880",
         "893",
         "£1,000.00"},
    };
    // In "deductions by their marks", the pay for tax is 1000 - (100 + 20) = 880 and the NI gross
    // is 1000 - (100 + 7) = 893. The union's 5 touches neither, and total payments stay £1,000.00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        // Rows are filled from 0 in table order, so the nth Row of a case lands in grid row n.
        for (int row = 0; row < static_cast<int>(c.payments.size()); ++row) {
            const Row& p = c.payments[row];
            s.pay(row, p.name, p.amount, p.flag1, p.flag2);
        }
        for (int row = 0; row < static_cast<int>(c.deductions.size()); ++row) {
            const Row& d = c.deductions[row];
            s.deduct(row, d.name, d.amount, d.flag1, d.flag2);
        }
        ASSERT_TRUE(s.calculated());
        // This order matches the order of Case::statutory, so kind indexes both arrays alike.
        const P11 statutory[] = {P11::P111f, P11::P111g, P11::P111h, P11::P111i};
        for (int kind = 0; kind < 4; ++kind) {
            EXPECT_EQ(s.p11(statutory[kind]), qs(c.statutory[kind]))
                << p11Name(statutory[kind]).toStdString();
        }
        // A row whose name starts with "*" stays out of gross pay and total payments but counts
        // for tax and NI. With a 100 benefit beside 500 basic, gross pay is 500 while the pay for
        // tax and NI is 600.
        EXPECT_EQ(s.cumulative(kGrossPayRow), qs(c.grossPay));
        EXPECT_EQ(s.tax().get("pay_for_period"), qs(c.payForPeriod));
        EXPECT_EQ(s.p11(P11::P112), qs(c.payForPeriod));
        EXPECT_EQ(s.cumulative(kTaxGrossRow), qs(c.payForPeriod));
        EXPECT_EQ(s.employeeNI().get("Gross_Pay_for_NI_purposes"), qs(c.niGross));
        EXPECT_EQ(s.cumulative(kEarnForNIRow), qs(c.niGross));
        EXPECT_EQ(s.text(Field::TotalPayments), qs(c.totalPayments));
    }
}

// Renaming the only SSP row to "Basic" must leave P111f empty on the next calculation. Statutory
// columns are worked again each time, not added to what an earlier calculation left.
TEST(CalculationTotals, StatutoryPaymentsAreWorkedAfreshEachTime) {
    ScriptedPayslip s;
    s.pay(0, "SSP", "50");
    ASSERT_TRUE(s.calculated());
    ASSERT_EQ(s.p11(P11::P111f), qs("50"));
    s.payslip.editName(Grid::Payments, 0, qs("Basic"));
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.p11(P11::P111f), QString());
}

// --- What the NI step hands the NI engine -----------------------------------------------------

TEST(CalculationNIStep, GrossAndScalingFollowMethodFrequencyAndWeeksInAdvance) {
    // On the table method, a fortnightly or four-weekly pay is divided into weeks before it
    // reaches the engine, which works weekly, and each cell is multiplied back. 800 over four
    // weeks is 200, and 12.34 × 4 = 49.36. The exact method hands the engine the pay whole, with
    // its own frequency letter.
    const struct Case {
        const char* name;
        const char* method;
        const char* frequency;
        const char* period;
        const char* advance;
        const char* niable;
        const char* engineFrequency;
        const char* gross;
        const char* cell;        // the cell 12.34 as scaled back
        const char* employeeNI;  // the cell "_1e" 12.34 as scaled back
    } cases[] = {
        {"table, weekly", "Table", "Weekly", "3", "0 ", "800", "W", "800", "12.34", "12.34"},
        {"table, fortnightly", "Table", "Fortnightly", "4", "0 ", "800", "W", "400", "24.68",
         "24.68"},
        {"table, four-weekly", "Table", "Lunar", "4", "0 ", "800", "W", "200", "49.36", "49.36"},
        {"table, monthly", "Table", "Monthly", "3", "0 ", "800", "M", "800", "12.34", "12.34"},
        {"exact, weekly", "Exact", "Weekly", "3", "0 ", "800", "W", "800", "12.34", "12.34"},
        {"exact, fortnightly", "Exact", "Fortnightly", "4", "0 ", "800", "F", "800", "12.34",
         "12.34"},
        {"exact, four-weekly", "Exact", "Lunar", "4", "0 ", "800", "L", "800", "12.34", "12.34"},
        {"exact, monthly", "Exact", "Monthly", "3", "0 ", "800", "M", "800", "12.34", "12.34"},
        {"exact, weekly, 1 week in advance", "Exact", "Weekly", "3", "1 ", "800", "W", "400",
         "24.68", "24.68"},
        {"exact, weekly, 3 weeks in advance", "Exact", "Weekly", "3", "3 ", "1000", "W", "250",
         "49.36", "49.36"},
        {"table, weekly, 2 weeks in advance", "Table", "Weekly", "3", "2 ", "900", "W", "300",
         "37.02", "37.02"},
        // Weeks in advance are paid with weekly pay only.
        {"table, fortnightly, weeks in advance ignored", "Table", "Fortnightly", "4", "3 ", "800",
         "W", "400", "24.68", "24.68"},
        {"exact, monthly, weeks in advance ignored", "Exact", "Monthly", "3", "3 ", "800", "M",
         "800", "12.34", "12.34"},
    };
    // With weekly pay, the advance divides the NI-able pay among the weeks paid. "3 " with 1000
    // gives 1000 / 4 = 250 and cells of 12.34 × 4 = 49.36. A "2 " advance on 900 gives 300 and
    // 37.02.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        // Weekly is set before the advance and the case's frequency after it, so the advance text
        // is in place even for the cases where it must be ignored.
        s.set(Field::Frequency, "Weekly");
        s.set(Field::Adv, c.advance);
        s.header(c.frequency, c.period);
        // One click is relied on to switch between Table and Exact, so the click happens only when
        // the method shown differs.
        if (s.text(Field::Method) != qs(c.method)) s.payslip.clickMethod();
        s.pay(0, "Basic", c.niable);
        NIAnswer answer;
        answer.cells = {"12.34", "12.34", "12.34", "12.34", "12.34"};
        answer.employerNI = "12.34";
        s.answerNI(answer);
        ASSERT_TRUE(s.calculated());
        const ScriptedEngine& ni = s.employeeNI();
        EXPECT_TRUE(ni.ran());
        EXPECT_EQ(ni.get("IsTable"), qs(qs(c.method) == u"Table" ? "Y" : "N"));
        EXPECT_EQ(ni.get("NI_Category"), qs("A"));
        EXPECT_EQ(ni.get("Frequency"), qs(c.engineFrequency));
        EXPECT_EQ(ni.get("Gross_Pay_for_NI_purposes"), qs(c.gross));
        for (P11 value : {P11::P111a, P11::P111b, P11::P111c, P11::P111d, P11::P111e}) {
            EXPECT_EQ(s.p11(value), qs(c.cell)) << p11Name(value).toStdString();
        }
        EXPECT_EQ(s.text(Field::EmployeeNI), qs(c.employeeNI));
        EXPECT_EQ(s.cumulative(kNatInsEERow), qs(c.employeeNI));
        // The employer NI answer and every cell are all 12.34, so the employer cumulative must
        // show the same scaled figure as the cells.
        EXPECT_EQ(s.cumulative(kNatInsERRow), qs(c.cell));
        EXPECT_FALSE(s.directorNI().ran());
    }
}

// An advance below nothing is taken as none, so 800 reaches the engine over one week. An advance
// past nine is taken as nine, so 800 is shared over ten weeks as 80, and each cell of 1.25 is read
// back as 12.50.
TEST(CalculationNIStep, WeeksInAdvanceOutsideTheListAreKeptWithinIt) {
    // Only a text set other than from the list can hold such counts: none is below nothing and
    // none past nine further weeks, so 800 is shared among one week or ten.
    const struct Case {
        const char* advance;
        const char* gross;
    } cases[] = {
        {"-2", "800"}, {"-1", "800"},        {"-0.5", "800"},
        {"10", "80"},  {"2147483647", "80"}, {"66666666666666666666666", "80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advance);
        ScriptedPayslip s;
        s.set(Field::Frequency, "Weekly");
        s.set(Field::Adv, c.advance);
        s.header("Weekly", "3");
        s.pay(0, "Basic", "800");
        NIAnswer answer;
        answer.cells = {"1.25", "1.25", "1.25", "1.25", "1.25"};
        answer.employerNI = "1.25";
        s.answerNI(answer);
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.employeeNI().get("Gross_Pay_for_NI_purposes"), qs(c.gross));
        // Each figure read back is scaled by the same count.
        EXPECT_EQ(s.text(Field::EmployeeNI), qs(qs(c.gross) == u"80" ? "12.50" : "1.25"));
    }
}

// The weeks covered are the period plus the advance. Week 49 with 3 covers week 52, so the
// director engine runs on the annual basis, while week 48 with 3 stops at 51. An advance of 12 is
// kept to 9, so week 42 still stops at 51.
TEST(CalculationNIStep, WeeklyDirectorsPaymentInAdvanceIntoWeek52IsTheYearsLast) {
    // The weeks a payment covers, its own and those paid in advance, decide whether it reaches
    // week 52; an advance beyond the list is kept to nine weeks, and only weekly pay has one.
    const struct Case {
        const char* name;
        const char* frequency;
        const char* period;
        const char* advance;
        bool annualBasis;
    } cases[] = {
        {"week 48 and 3 in advance", "Weekly", "48", "3 ", false},
        {"week 49 and 3 in advance", "Weekly", "49", "3 ", true},
        {"week 43 and 9 in advance", "Weekly", "43", "9 ", true},
        {"week 42 and 9 in advance", "Weekly", "42", "9 ", false},
        {"week 42 and an advance of 12", "Weekly", "42", "12", false},
        {"week 52 and 1 in advance", "Weekly", "52", "1 ", true},
        {"fortnightly 50, no advance for it", "Fortnightly", "50", "3 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        s.set(Field::Frequency, "Weekly");
        s.set(Field::Adv, c.advance);
        s.header(c.frequency, c.period);
        s.director("A");
        s.pay(0, "Basic", "1000");
        // On the annual basis the engine gets the 5000 NI-able pay brought forward plus this
        // period's 1000, which is the 6000 checked below.
        s.bringForward({{kEarnForNIRow, "5000"}, {kNatInsEERow, "450"}});
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.directorNI().ran(), c.annualBasis);
        EXPECT_EQ(s.employeeNI().ran(), !c.annualBasis);
        if (c.annualBasis) {
            EXPECT_EQ(s.directorNI().get("annual_basis"), qs("Y"));
            EXPECT_EQ(s.directorNI().get("Gross_Pay_for_NI_purposes_1"), qs("6000"));
        }
    }
}

// Status "N" is an employee, "A" a director and "P" a director appointed in the year. Only "P"
// hands the 26 weeks typed in Wks to the engine. Each case shows whether the director engine or
// the employee engine runs.
TEST(CalculationNIStep, DirectorsAreWorkedByTheirBasisAndPayFrequency) {
    const struct Case {
        const char* name;
        const char* status;
        bool annual;  // the director's annual basis chosen
        const char* frequency;
        const char* period;
        bool directorEngine;
        bool annualBasis;
        const char* weeks;
    } cases[] = {
        {"employee", "N", false, "Monthly", "3", false, false, nullptr},
        {"director, monthly, period basis", "A", false, "Monthly", "3", true, false, "0"},
        {"director, monthly, annual basis", "A", true, "Monthly", "3", true, true, "0"},
        // The last month of the year is always worked on the annual basis.
        {"director, month 11", "A", false, "Monthly", "11", true, false, "0"},
        {"director, month 12", "A", false, "Monthly", "12", true, true, "0"},
        // Off the annual basis a director paid other than monthly is banded against the limits
        // of the pay period, as an employee is.
        {"director, weekly, period basis", "A", false, "Weekly", "3", false, false, nullptr},
        {"director, fortnightly, period basis", "A", false, "Fortnightly", "4", false, false,
         nullptr},
        {"director, four-weekly, period basis", "A", false, "Lunar", "4", false, false, nullptr},
        {"director, weekly, annual basis", "A", true, "Weekly", "3", true, true, "0"},
        // Nor was the year's NI of such a director ever put right: tax week 52 and the periods
        // after it are the year's last payment, worked on the annual basis as month 12 is.
        {"director, week 51", "A", false, "Weekly", "51", false, false, nullptr},
        {"director, week 52", "A", false, "Weekly", "52", true, true, "0"},
        {"director, week 53", "A", false, "Weekly", "53", true, true, "0"},
        {"director, fortnightly 50", "A", false, "Fortnightly", "50", false, false, nullptr},
        {"director, fortnightly 52", "A", false, "Fortnightly", "52", true, true, "0"},
        {"director, fortnightly 54", "A", false, "Fortnightly", "54", true, true, "0"},
        {"director, four-weekly 48", "A", false, "Lunar", "48", false, false, nullptr},
        {"director, four-weekly 52", "A", false, "Lunar", "52", true, true, "0"},
        {"director, four-weekly 56", "A", false, "Lunar", "56", true, true, "0"},
        // Appointed in the year, off the annual basis: each period's pay is banded against the
        // pay period's own limits, not those of the whole appointment.
        {"appointed in the year, weekly", "P", false, "Weekly", "3", false, false, nullptr},
        {"appointed in the year, monthly", "P", false, "Monthly", "3", false, false, nullptr},
        {"appointed in the year, month 12", "P", false, "Monthly", "12", true, true, "26"},
        {"appointed in the year, week 52", "P", false, "Weekly", "52", true, true, "26"},
        {"appointed in the year, four-weekly 56", "P", false, "Lunar", "56", true, true, "26"},
        {"appointed in the year, annual basis", "P", true, "Monthly", "3", true, true, "26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        s.header(c.frequency, c.period);
        s.director(c.status);
        s.set(Field::Wks, "26");
        s.payslip.setDirectorBasis(c.annual);
        s.pay(0, "Basic", "1000");
        // The pension is taken before NI only, so the NI gross is 1000 - 100 = 900. On the annual
        // basis it is 5000 + 900 = 5900.
        s.deduct(0, "Pension", "100", false, true);
        s.bringForward({{kEarnForNIRow, "5000"}, {kNatInsEERow, "450"}});
        ASSERT_TRUE(s.calculated());
        const ScriptedEngine& ran = c.directorEngine ? s.directorNI() : s.employeeNI();
        const ScriptedEngine& idle = c.directorEngine ? s.employeeNI() : s.directorNI();
        EXPECT_TRUE(ran.ran());
        EXPECT_FALSE(idle.ran());
        EXPECT_EQ(ran.get("IsTable"), qs("N"));
        if (!c.directorEngine) {
            EXPECT_EQ(ran.get("NI_Category"), qs("A"));
            // The employee engine gets the first letter of the frequency field ("M", "W", "F" or
            // "L"). The continue skips the director-engine checks that follow.
            EXPECT_EQ(ran.get("Frequency"), s.text(Field::Frequency).left(1));
            EXPECT_EQ(ran.get("Gross_Pay_for_NI_purposes"), qs("900"));
            continue;
        }
        // The director engine takes its category and gross under names ending "_1", with a count
        // of one category and "Y" as its frequency.
        EXPECT_EQ(ran.get("NI_Category_1"), qs("A"));
        EXPECT_FALSE(ran.wasSet("NI_Category"));
        EXPECT_EQ(ran.get("Frequency"), qs("Y"));
        EXPECT_EQ(ran.get("cat_count"), qs("1"));
        EXPECT_EQ(ran.get("weeks_as_director"), qs(c.weeks));
        EXPECT_EQ(ran.wasSet("annual_basis"), c.annualBasis);
        if (c.annualBasis) {
            EXPECT_EQ(ran.get("annual_basis"), qs("Y"));
        }
        // On the annual basis the engine works on the NI-able pay of the year to date.
        EXPECT_EQ(ran.get("Gross_Pay_for_NI_purposes_1"), qs(c.annualBasis ? "5900" : "900"));
    }
}

// The brought-forward pay of 10000 plus this period's 2000 gives the engine 12000. Every cell is
// then taken unscaled.
TEST(CalculationNIStep, AnnualBasisFiguresAreTheYearsToDate) {
    // The engine's figures are the year's to date, so they are never scaled by the pay period
    // or the weeks in advance, and they replace the figures brought forward.
    const struct Case {
        const char* name;
        const char* method;
        const char* frequency;
        const char* period;
        const char* advance;
    } cases[] = {
        {"exact, monthly", "Exact", "Monthly", "3", "0 "},
        {"table, fortnightly", "Table", "Fortnightly", "4", "0 "},
        {"table, four-weekly", "Table", "Lunar", "4", "0 "},
        {"exact, weekly, 2 weeks in advance", "Exact", "Weekly", "3", "2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        s.set(Field::Frequency, "Weekly");
        s.set(Field::Adv, c.advance);
        s.header(c.frequency, c.period);
        if (s.text(Field::Method) != qs(c.method)) s.payslip.clickMethod();
        s.director("A");
        s.payslip.setDirectorBasis(true);
        s.pay(0, "Basic", "2000");
        s.bringForward({{kEarnForNIRow, "10000"}, {kNatInsERRow, "300"}, {kNatInsEERow, "450"}});
        NIAnswer answer;
        answer.cells = {"5000", "4000", "3000", "2000", "500"};
        answer.employeeRebate = "20";
        answer.employerRebate = "30";
        answer.employerNI = "700";
        s.answerNI(answer);
        // The employee NI shown is the engine's 500 to date less the 450 brought forward, which is
        // 50.00. Employer NI to date becomes the engine's 700, replacing the 300 brought forward.
        // The total rebate carried is 20 + 30 = 50.
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.directorNI().get("Gross_Pay_for_NI_purposes_1"), qs("12000"));
        EXPECT_EQ(s.p11(P11::P111a), qs("5000"));
        EXPECT_EQ(s.p11(P11::P111e), qs("500"));
        EXPECT_EQ(s.text(Field::EmployeeNI), qs("50.00"));
        EXPECT_EQ(s.cumulative(kNatInsEERow), qs("500"));
        EXPECT_EQ(s.cumulative(kNatInsERRow), qs("700"));
        EXPECT_EQ(s.cumulative(kEarnForNIRow), qs("12000"));
        EXPECT_EQ(s.carried(ToDate::NIRebateEE), qs("20"));
        EXPECT_EQ(s.carried(ToDate::NIRebate), qs("50"));
    }
}

TEST(CalculationNIStep, CategoryXPaysNoNIWhateverTheEngineGives) {
    ScriptedPayslip s;
    s.pay(0, "Basic", "1000");
    s.bringForward({{kNatInsERRow, "300"}, {kNatInsEERow, "250"}});
    // One script answers the cells of both A and X, so the same engine serves both calculations.
    s.engines.script("NIClass2008", [](ScriptedEngine& engine) {
        NIAnswer answer;
        answer.cells = {"1", "2", "3", "4", "99"};
        answer.employeeRebate = "5";
        answer.employerRebate = "6";
        answer.employerNI = "77";
        payslip::answerNI(engine, answer);
        answer.letter = "X";
        payslip::answerNI(engine, answer);
    });
    // A first calculation on category A leaves figures that X must not keep.
    ASSERT_TRUE(s.calculated());
    ASSERT_EQ(s.p11(P11::P111e), qs("99"));

    // The NI code is typed with a trailing blank, yet the engine receives "X" alone.
    s.set(Field::NICode, "X ");
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.employeeNI().get("NI_Category"), qs("X"));
    for (P11 value : {P11::P111a, P11::P111b, P11::P111c, P11::P111d, P11::P111e}) {
        EXPECT_EQ(s.p11(value), qs("0")) << p11Name(value).toStdString();
    }
    EXPECT_EQ(s.text(Field::EmployeeNI), qs("0.00"));
    // Under X the engine's 99 and 77 are not added. Both NI cumulatives keep the 250 and 300
    // brought forward, and both rebates are 0 even though the engine answered 5 and 6.
    EXPECT_EQ(s.cumulative(kNatInsEERow), qs("250"));
    EXPECT_EQ(s.cumulative(kNatInsERRow), qs("300"));
    EXPECT_EQ(s.carried(ToDate::NIRebate), qs("0"));
    EXPECT_EQ(s.carried(ToDate::NIRebateEE), qs("0"));
}

TEST(CalculationNIStep, CategoryXOnAnnualBasisRefundsTheEmployeeNIBroughtForward) {
    // Month 12 is worked on the annual basis; category X pays nothing in it, so every figure to
    // date stays as month 11 left it.
    ScriptedPayslip s;
    // Month 11 is worked on the period basis. It leaves 40 employee NI, 80 employer NI and rebates
    // of 10 and 5 to bring into month 12.
    s.header("Monthly", "11");
    s.director("A");
    s.pay(0, "Basic", "2000");
    NIAnswer answer;
    answer.cells = {"1", "2", "3", "4", "40"};
    answer.employeeRebate = "10";
    answer.employerRebate = "5";
    answer.employerNI = "80";
    s.answerNI(answer);
    ASSERT_TRUE(s.calculated());
    // NextPeriod moves the payslip to month 12, where the director engine is asked for the annual
    // basis, as the check on annual_basis below confirms.
    s.payslip.NextPeriod();
    s.set(Field::NICode, "X ");
    answer.letter = "X";
    answer.cells = {"1", "2", "3", "4", "500"};
    answer.employerNI = "700";
    s.answerNI(answer);
    ASSERT_TRUE(s.calculated());
    ASSERT_EQ(s.directorNI().get("annual_basis"), qs("Y"));
    EXPECT_EQ(s.p11(P11::P111e), qs("0"));
    EXPECT_EQ(s.text(Field::EmployeeNI), qs("0.00"));
    // The 500 and 700 the engine gives under X are not taken. The to-date figures stay 40 and 80,
    // and the total rebate stays 10 + 5 = 15.
    EXPECT_EQ(s.cumulative(kNatInsEERow), qs("40"));
    EXPECT_EQ(s.cumulative(kNatInsERRow), qs("80"));
    EXPECT_EQ(s.carried(ToDate::NIRebateEE), qs("10"));
    EXPECT_EQ(s.carried(ToDate::NIRebate), qs("15"));
}

// --- A worked payslip: P11 values, cumulatives, carried-forward figures, net pay --------------

// Month 3 with figures brought forward, statutory sick pay, a non-payable benefit and a
// deduction taken before tax and NI.
void workPayslip(ScriptedPayslip& s) {
    // Traced: the pay taxed is 1000 + 200 + 50 - 40 = 1210, bringing taxable pay to date to 2900 +
    // 1210 = 4110. PAYE is the liability of 600 less the 400 paid, which is 200. The NI-able pay
    // is 1000 + 200 - 40 = 1160, bringing the year to 2800 + 1160 = 3960.
    s.bringForward({{kGrossPayRow, "3000"},
                    {kTaxGrossRow, "2900"},
                    {kTaxPaidRow, "400"},
                    {kEarnForNIRow, "2800"},
                    {kNatInsERRow, "300"},
                    {kNatInsEERow, "250"},
                    {kPensionEERow, "60"}});
    s.pay(0, "Basic", "1000");
    s.pay(1, "SSP", "200");
    // The "*" row is taxable but not NI-able, so it adds 50 to the tax figures only. Total
    // payments stay 1000 + 200 = 1200.
    s.pay(2, "*Car benefit", "50", true, false);
    s.deduct(0, "Pension", "40", true, true);
    s.deduct(1, "Union", "10", false, false);
    TaxAnswer tax;
    tax.liability = "600";
    tax.freePay = "135.75";
    tax.additionalPay = "0";
    s.answerTax(tax);
    NIAnswer ni;
    ni.cells = {"435", "100", "625", "180.5", "95.5"};
    ni.employeeRebate = "1.5";
    ni.employerRebate = "2.5";
    ni.employerNI = "110.25";
    s.answerNI(ni);
}

// P115 is the 4110 to date less the 135.75 free pay, which gives 3974.25. Column 1f holds the 200
// of SSP; the other statutory columns are empty.
TEST(CalculationResults, P11ValuesShowedOtherFiguresThanTheirColumns) {
    ScriptedPayslip s;
    workPayslip(s);
    ASSERT_TRUE(s.calculated());
    const std::pair<P11, const char*> expected[] = {
        {P11::P111a, "435"},
        {P11::P111b, "100"},
        {P11::P111c, "625"},
        {P11::P111d, "180.5"},
        {P11::P111e, "95.5"},
        {P11::P111f, "200"},
        {P11::P111g, ""},
        {P11::P111h, ""},
        // Column 2 is the pay taxed in the period (the benefit in, the pension taken before tax
        // out), 3 the taxable pay to date, 5 that less the free pay, 6 the tax due to date.
        {P11::P111i, ""},
        {P11::P111j, ""},
        {P11::P112, "1210"},
        {P11::P113, "4110"},
        {P11::P114a, "135.75"},
        {P11::P114b, "0"},
        {P11::P115, "3974.25"},
        {P11::P116, "600"},
        {P11::P116a, ""},
        {P11::P116b, ""},
        {P11::P117, "200.00"},
        {P11::P118, ""},
        {P11::P119, ""},
    };
    // The table must name every P11 value, so a column added to P11 fails here until it is given
    // its expected text.
    ASSERT_EQ(std::size(expected), static_cast<std::size_t>(kP11Count));
    for (const auto& [value, text] : expected) {
        EXPECT_EQ(s.p11(value), qs(text)) << p11Name(value).toStdString();
    }
}

TEST(CalculationResults, CumulativesAndCarriedForwardFiguresOfAWorkedPayslip) {
    ScriptedPayslip s;
    workPayslip(s);
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.tax().get("pay_to_date"), qs("2900"));
    EXPECT_EQ(s.tax().get("tax_liability_year_to_date"), qs("400"));
    EXPECT_EQ(s.text(Field::PayeTax), qs("200.00"));
    EXPECT_EQ(s.text(Field::EmployeeNI), qs("95.50"));

    const struct Figure {
        ToDate pair;
        int row;
        const char* broughtForward;
        const char* carriedForward;
    } figures[] = {
        {ToDate::GrossPay, kGrossPayRow, "3000", "4200"},
        {ToDate::TaxGross, kTaxGrossRow, "2900", "4110"},
        {ToDate::TaxPaid, kTaxPaidRow, "400", "600"},
        {ToDate::EarnForNI, kEarnForNIRow, "2800", "3960"},
        {ToDate::NatInsER, kNatInsERRow, "300", "410.25"},
        {ToDate::NatInsEE, kNatInsEERow, "250", "345.5"},
        {ToDate::KNotColl, kKNotCollRow, "", "0"},
        {ToDate::PensionEE, kPensionEERow, "60", "60"},
    };
    // Employer NI to date is 300 + 110.25 = 410.25 and employee NI is 250 + 95.5 = 345.5. The
    // employee pension row stays at 60 because the "Pension" deduction here is typed, not made
    // from a scheme code.
    for (const Figure& f : figures) {
        SCOPED_TRACE(toDateName(f.pair).toStdString());
        EXPECT_EQ(s.cumulative(f.row), qs(f.carriedForward));
        EXPECT_EQ(s.carried(f.pair), qs(f.carriedForward));
        EXPECT_EQ(s.broughtForward(f.pair), qs(f.broughtForward));
    }
    EXPECT_EQ(s.carried(ToDate::NIRebateEE), qs("1.5"));
    // The total NI rebate carried is the employee's 1.5 plus the employer's 2.5, which is 4.
    EXPECT_EQ(s.carried(ToDate::NIRebate), qs("4"));
    EXPECT_EQ(s.carried(ToDate::EarnNICo), QString());
    EXPECT_EQ(s.carried(ToDate::EENICo), QString());

    const PayslipData& data = s.payslip.data();
    // A successful calculation sets PayslipCalculated and clears the pending next period and the
    // edit mark. It also leaves the cumulatives grid on its carried-forward view.
    EXPECT_TRUE(data.PayslipCalculated);
    EXPECT_FALSE(data.NextPeriodPending);
    EXPECT_FALSE(data.CumulativesEdited);
    EXPECT_EQ(data.cumulativesView, CumulativesView::CarriedForward);
    EXPECT_EQ(data.Calc_Date, kUnitedKingdom.toString(QDate(2008, 6, 30), QLocale::ShortFormat));
    EXPECT_EQ(s.text(Field::TotalPayments), qs("£1,200.00"));
    EXPECT_EQ(s.text(Field::TotalDeductions), qs("£345.50"));
    // Deductions are 40 + 10 + 200 PAYE + 95.5 NI = 345.5, so net pay is 1200 - 345.5 = 854.5.
    EXPECT_EQ(s.text(Field::NetPay), qs("£854.50"));
}

TEST(CalculationResults, NetPayIsPaymentsLessDeductionsTaxAndNI) {
    const struct Case {
        const char* name;
        const char* payment;
        const char* deduction;
        const char* taxPaid;  // brought forward
        const char* liability;
        const char* employeeNI;
        const char* totalDeductions;
        const char* netPay;
    } cases[] = {
        {"tax due", "1200", "100", "0", "200", "45.67", "£345.67", "£854.33"},
        // A refund lowers the deductions and raises net pay.
        {"refund", "1200", "100", "100", "80", "45.67", "£125.67", "£1,074.33"},
        {"deductions over pay", "100", "150", "0", "0", "0", "£150.00", "-£50.00"},
    };
    // The "*" benefit of 500 is taxed but never paid, so net pay comes from the payment alone. In
    // "refund", 100 paid and a liability of 80 give a PAYE of -20. Deductions are then 100 - 20 +
    // 45.67 = 125.67, and net pay is 1200 - 125.67 = 1074.33.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        s.pay(0, "Basic", c.payment);
        s.pay(1, "*Car benefit", "500");
        s.deduct(0, "Loan", c.deduction, false, false);
        s.bringForward({{kTaxPaidRow, c.taxPaid}});
        TaxAnswer tax;
        tax.liability = c.liability;
        s.answerTax(tax);
        NIAnswer ni;
        ni.cells = {"0", "0", "0", "0", c.employeeNI};
        s.answerNI(ni);
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.text(Field::TotalDeductions), qs(c.totalDeductions));
        EXPECT_EQ(s.text(Field::NetPay), qs(c.netPay));
    }
}

// --- Calculating again --------------------------------------------------------------------------

// Everything a calculation leaves that a second one must reproduce.
struct Outcome {
    std::array<QString, kCumulativeRows> cumulatives;
    std::array<ToDatePair, kToDateCount> toDate;
    std::array<QString, kP11Count> p11;
    std::array<QString, kFieldCount> fields;
    std::array<GridRow, kDeductionRows> deductions;
    double rebate = 0;
    double rebateEE = 0;
    double pensionER = 0;

    // Aggregate initialisation follows the member order, so each PayslipData member lands in the
    // Outcome field declared in the same place.
    static Outcome of(const Payslip& payslip) {
        const PayslipData& d = payslip.data();
        return {d.cumulatives, d.toDate,    d.p11,          d.fields,
                d.deductions,  d.NI_Rebate, d.NI_Rebate_EE, d.Pension_ER};
    }
};

// Comparing element by element names every figure that differs, rather than reporting a single
// mismatch of the whole arrays.
void expectSameOutcome(const Outcome& once, const Outcome& twice) {
    for (int row = 0; row < kCumulativeRows; ++row) {
        EXPECT_EQ(twice.cumulatives[row], once.cumulatives[row]) << "cumulatives row " << row;
    }
    for (int pair = 0; pair < kToDateCount; ++pair) {
        for (int element = 0; element < 2; ++element) {
            EXPECT_EQ(twice.toDate[pair][element], once.toDate[pair][element])
                << toDateName(static_cast<ToDate>(pair)).toStdString() << " element " << element;
        }
    }
    for (int value = 0; value < kP11Count; ++value) {
        EXPECT_EQ(twice.p11[value], once.p11[value])
            << p11Name(static_cast<P11>(value)).toStdString();
    }
    for (int field = 0; field < kFieldCount; ++field) {
        EXPECT_EQ(twice.fields[field], once.fields[field]) << "field " << field;
    }
    for (int row = 0; row < kDeductionRows; ++row) {
        // Only the amount of each deduction row is compared; names and marks are not checked.
        EXPECT_EQ(twice.deductions[row].amount, once.deductions[row].amount) << "deduction " << row;
    }
    EXPECT_DOUBLE_EQ(twice.rebate, once.rebate);
    EXPECT_DOUBLE_EQ(twice.rebateEE, once.rebateEE);
    EXPECT_DOUBLE_EQ(twice.pensionER, once.pensionER);
}

// A second Calculate with nothing changed must not add this period's pay, tax or NI onto the
// carried figures a second time. This is checked for the period basis and for a director on the
// annual basis.
TEST(CalculationAgain, CalculatingTwiceGivesTheSameFiguresAsOnce) {
    const struct Case {
        const char* name;
        bool director;
    } cases[] = {{"employee", false}, {"director on the annual basis", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPayslip s;
        if (c.director) {
            s.director("A");
            s.payslip.setDirectorBasis(true);
        }
        workPayslip(s);
        ASSERT_TRUE(s.calculated());
        const Outcome once = Outcome::of(s.payslip);
        ASSERT_TRUE(s.calculated());
        expectSameOutcome(once, Outcome::of(s.payslip));
    }
}

// The first period carries rebates of 2 + 3 = 5 in total and 2 for the employee. After NextPeriod
// those become the brought-forward figures. Every later calculation adds the engine's 5 and 2
// once, giving 10 and 4, however many times it runs or whatever is edited in between.
TEST(CalculationAgain, RebatesToDateStartFromTheBroughtForwardRebatesOnEveryPath) {
    ScriptedPayslip s;
    s.pay(0, "Basic", "1000");
    NIAnswer ni;
    ni.employeeRebate = "2";
    ni.employerRebate = "3";
    s.answerNI(ni);
    ASSERT_TRUE(s.calculated());
    ASSERT_EQ(s.carried(ToDate::NIRebate), qs("5"));
    ASSERT_EQ(s.carried(ToDate::NIRebateEE), qs("2"));
    s.payslip.NextPeriod();
    ASSERT_EQ(s.text(Field::Period), qs("4"));

    auto expectRebates = [&s](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.broughtForward(ToDate::NIRebate), qs("5"));
        EXPECT_EQ(s.broughtForward(ToDate::NIRebateEE), qs("2"));
        EXPECT_EQ(s.carried(ToDate::NIRebate), qs("10"));
        EXPECT_EQ(s.carried(ToDate::NIRebateEE), qs("4"));
    };
    expectRebates("first calculation after the next period");
    expectRebates("calculated again");
    // Editing a payment amount, and then a brought-forward figure, are the two paths that must
    // still start from the same 5 and 2.
    s.payslip.editAmount(Grid::Payments, 0, qs("1100"));
    expectRebates("after an amount changed");
    s.bringForward({{kGrossPayRow, "3500"}});
    expectRebates("after the brought-forward figures were edited");
    expectRebates("calculated again after the edit");
}

TEST(CalculationAgain, AnnualBasisRebatesReplaceThoseBroughtForward) {
    ScriptedPayslip s;
    s.header("Monthly", "11");
    s.director("A");
    s.pay(0, "Basic", "1000");
    // The script answers month-11 figures on the period basis and year figures on the annual
    // basis, so the month 12 results show which path was taken.
    s.engines.script("NIDClass2008", [](ScriptedEngine& engine) {
        const bool annual = engine.get("annual_basis") == u"Y";
        NIAnswer answer;
        answer.employeeRebate = annual ? "120" : "10";
        answer.employerRebate = annual ? "60" : "5";
        answer.employerNI = annual ? "900" : "80";
        answerNI(engine, answer);
    });
    ASSERT_TRUE(s.calculated());
    ASSERT_EQ(s.carried(ToDate::NIRebate), qs("15"));
    ASSERT_EQ(s.cumulative(kNatInsERRow), qs("80"));
    s.payslip.NextPeriod();
    ASSERT_EQ(s.text(Field::Period), qs("12"));
    for (const char* step : {"month 12", "month 12 again"}) {
        SCOPED_TRACE(step);
        // On the annual basis the engine's year figures replace those brought forward. The total
        // rebate is 120 + 60 = 180 rather than 15 + 180, and employer NI is 900 rather than 80 +
        // 900. A second calculation gives the same figures.
        ASSERT_TRUE(s.calculated());
        EXPECT_EQ(s.carried(ToDate::NIRebateEE), qs("120"));
        EXPECT_EQ(s.carried(ToDate::NIRebate), qs("180"));
        EXPECT_EQ(s.cumulative(kNatInsERRow), qs("900"));
    }
}

TEST(CalculationAgain, EditedBroughtForwardFiguresAreBothBroughtAndCarriedForward) {
    ScriptedPayslip s;
    // Editing before the first calculation: the engine is handed the 500, PAYE is 650 - 500 = 150,
    // and the edit mark is cleared once the calculation succeeds.
    s.bringForward({{kTaxPaidRow, "500"}});
    TaxAnswer tax;
    tax.liability = "650";
    s.answerTax(tax);
    ASSERT_TRUE(s.calculated());
    EXPECT_EQ(s.tax().get("tax_liability_year_to_date"), qs("500"));
    EXPECT_EQ(s.broughtForward(ToDate::TaxPaid), qs("500"));
    EXPECT_EQ(s.text(Field::PayeTax), qs("150.00"));
    EXPECT_EQ(s.carried(ToDate::TaxPaid), qs("650"));
    EXPECT_FALSE(s.payslip.data().CumulativesEdited);
}

TEST(CalculationAgain, BroughtForwardEditsAfterNextIgnoredByTheTaxAndLostOnRecalculation) {
    ScriptedPayslip s;
    s.pay(0, "Basic", "1000");
    TaxAnswer first;
    first.liability = "100";
    s.answerTax(first);
    ASSERT_TRUE(s.calculated());
    // The first period leaves 100 of tax paid. The 500 typed after NextPeriod replaces it as the
    // figure brought forward.
    s.payslip.NextPeriod();
    s.bringForward({{kTaxPaidRow, "500"}});
    TaxAnswer second;
    second.liability = "600";
    s.answerTax(second);
    for (const char* step : {"first calculation", "calculated again"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(s.calculated());
        // With 500 brought forward and a liability of 600, PAYE is 100 and 600 is carried, the
        // same on the first calculation and on the second.
        EXPECT_EQ(s.tax().get("tax_liability_year_to_date"), qs("500"));
        EXPECT_EQ(s.broughtForward(ToDate::TaxPaid), qs("500"));
        EXPECT_EQ(s.text(Field::PayeTax), qs("100.00"));
        EXPECT_EQ(s.carried(ToDate::TaxPaid), qs("600"));
    }
}

// --- Engine answers that are no figure ----------------------------------------------------------

struct Refusal {
    const char* name;
    const char* code;
    TaxAnswer tax;
    NIAnswer ni;
    // When set, the engine is told to fail after it has written its answer, so the failure, and
    // not the figures, is what stops the calculation.
    bool taxFails = false;
    bool niFails = false;
};

// A calculation the engines cannot give figures for changes nothing that was calculated before
// and leaves the payslip uncalculated, with a message.
void expectRefused(const Refusal& c, const char* frequency = "Monthly",
                   const char* advance = "0 ") {
    // A good calculation is made first, so there are figures a refused one could wrongly change.
    // The K letter of a case is used for this first run too, so a K case is already on the limit
    // path with a limit of 500.
    ScriptedPayslip s;
    s.set(Field::Frequency, "Weekly");
    s.set(Field::Adv, advance);
    s.header(frequency, "3");
    s.set(Field::Code, c.code);
    s.pay(0, "Basic", "1000");
    NIAnswer goodNI;
    goodNI.cells = {"1", "2", "3", "4", "5"};
    goodNI.employerNI = "6";
    s.answerNI(goodNI);
    TaxAnswer goodTax;
    goodTax.liability = "100";
    goodTax.letter = c.tax.letter;
    goodTax.limit = "500";
    s.answerTax(goodTax);
    ASSERT_TRUE(s.calculated());
    // The data is copied by value, so the snapshot keeps the figures of the good calculation.
    const PayslipData before = s.payslip.data();

    s.engines.script("TaxClass2008", [c](ScriptedEngine& engine) {
        taxScript(c.tax)(engine);
        if (c.taxFails) engine.fail();
    });
    auto ni = [c](ScriptedEngine& engine) {
        answerNI(engine, c.ni);
        if (c.niFails) engine.fail();
    };
    s.engines.script("NIClass2008", ni);
    s.engines.script("NIDClass2008", ni);
    // The message count is taken just before the refused calculation, so exactly one new message
    // is expected.
    const qsizetype messages = s.h.messages.shown.size();
    EXPECT_FALSE(s.payslip.Calculate());
    EXPECT_EQ(s.h.messages.shown.size(), messages + 1);
    const PayslipData& after = s.payslip.data();
    EXPECT_FALSE(after.PayslipCalculated);
    EXPECT_EQ(after.p11, before.p11);
    // Only the carried-forward element of each pair is compared with the snapshot.
    for (int pair = 0; pair < kToDateCount; ++pair) {
        EXPECT_EQ(after.toDate[pair][1], before.toDate[pair][1])
            << toDateName(static_cast<ToDate>(pair)).toStdString();
    }
    EXPECT_EQ(after.fields[static_cast<int>(Field::Basis)],
              before.fields[static_cast<int>(Field::Basis)]);
}

TEST(CalculationRefused, EngineAnswerThatIsNoFigureStopsTheCalculation) {
    const TaxAnswer tax{.liability = "100"};
    const NIAnswer ni{.cells = {"1", "2", "3", "4", "5"}};
    // Designated initialisers leave every unnamed member at its default. Each case has exactly one
    // answer of "N/A" or one failed run.
    const Refusal cases[] = {
        {"tax liability", "543L", {.liability = "N/A"}, ni},
        {"limit of a K code", "K100", {.liability = "100", .letter = "K", .limit = "N/A"}, ni},
        {"failed tax run", "543L", tax, ni, true},
        {"failed NI run", "543L", tax, ni, false, true},
        {"NI cell _1a", "543L", tax, {.cells = {"N/A", "2", "3", "4", "5"}}},
        {"NI cell _1b", "543L", tax, {.cells = {"1", "N/A", "3", "4", "5"}}},
        {"NI cell _1c", "543L", tax, {.cells = {"1", "2", "N/A", "4", "5"}}},
        {"NI cell _1d", "543L", tax, {.cells = {"1", "2", "3", "N/A", "5"}}},
        {"NI cell _1e", "543L", tax, {.cells = {"1", "2", "3", "4", "N/A"}}},
        {"employee rebate", "543L", tax, {.cells = ni.cells, .employeeRebate = "N/A"}},
        {"employer rebate", "543L", tax, {.cells = ni.cells, .employerRebate = "N/A"}},
        {"employer NI", "543L", tax, {.cells = ni.cells, .employerNI = "N/A"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c);
    }
}

TEST(CalculationRefused, WeekOneSwitchIsUndoneWhenTheCalculationStops) {
    ScriptedPayslip s;
    // Week 53 would switch the basis to week 1. Because the tax liability is no figure, the basis
    // must be left empty as it was.
    s.header("Weekly", "53");
    TaxAnswer tax;
    tax.liability = "N/A";
    s.answerTax(tax);
    EXPECT_FALSE(s.payslip.Calculate());
    EXPECT_EQ(s.text(Field::Basis), QString());
    EXPECT_FALSE(s.payslip.data().PayslipCalculated);
}

// Weekly pay with two weeks in advance multiplies each figure read back by three. An "N/A" cell,
// or an "N/A" employer NI, must still stop the calculation on that path.
TEST(CalculationRefused, CellWithNoFigureReadAsZeroWhenPaidInAdvance) {
    const TaxAnswer tax{.liability = "100"};
    const Refusal cases[] = {
        {"NI cell _1e", "543L", tax, {.cells = {"1", "2", "3", "4", "N/A"}}},
        {"employer NI", "543L", tax, {.employerNI = "N/A"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c, "Weekly", "2 ");
    }
}

// These tax outputs must also refuse the calculation: the year-to-date tax beside a negative
// liability, the free pay and the additional pay. Each feeds a figure the payslip shows or
// carries.
TEST(CalculationRefused, TaxFiguresWithNoNumberTakenAsTheyCome) {
    const Refusal cases[] = {
        {"tax paid to date beside a negative liability",
         "543L",
         {.liability = "-30", .yearToDate = "N/A"},
         {}},
        {"free pay", "543L", {.liability = "100", .freePay = "N/A"}, {}},
        {"additional pay", "543L", {.liability = "100", .additionalPay = "N/A"}, {}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c);
    }
}

}  // namespace
}  // namespace levyline::payslip
