/*
 * Exercises RowPanel, which works a payments row's value out either from a rate, hours/units and
 * multiplier or from a salary scaled by days or hours, over a started Payslip held by
 * PayslipHarness. Each test drives the panel through open, selectTab and edit, then ok, resetRow
 * or cancel. It then checks what the panel shows and which problems it marks against what the
 * payslip stored: the row's amount, its PaymentInputs, its kind, its marker colours and its
 * totals. Case tables either reopen the shared panel or build a fresh RowPanel over the same
 * payslip, so one case's typed texts cannot leak into the next. The locale test pins QLocale's
 * default with DefaultLocale for its duration.
 */
#include "payslip/row_panel.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payslip/amounts.h"
#include "payslip/payslip_record.h"
#include "support/counting_observer.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

using Text = RowPanel::Text;
using Tab = RowPanel::Tab;

// The colour pairs markerColours returns, as the tests below expect: kPlain for a plain row, kBlue
// for an hours-and-rates row and kMagenta for a salary row.
const MarkerColours kPlain{{255, 255, 255}, {0, 0, 0}};
const MarkerColours kBlue{{0, 0, 255}, {255, 255, 255}};
const MarkerColours kMagenta{{255, 0, 255}, {255, 255, 255}};

// A started payslip (every row plain, multiplier "1", 260 working days and 40.00 hours) with
// the panel over it.
class RowPanelTest : public ::testing::Test {
  protected:
    // SetUp runs after the members below are built, so the panel is constructed over the payslip
    // before start is called.
    void SetUp() override { payslip.start(); }

    // Reads the stored inputs straight from the payslip's data rather than through the panel, so
    // checks see what OK or Reset actually wrote.
    const PaymentInputs& inputs(int row) const { return payslip.data().paymentInputs[row]; }
    // The stored amount is a plain decimal such as "150", not the panel's money text "150.00".
    const QString& amount(int row) const { return payslip.data().payments[row].amount; }
    void edit(Text field, const char* text) { panel.edit(field, qs(text)); }

    // Opens the row and commits it on the Hours Rates tab.
    void commitHours(int row, const char* rate, const char* hours, const char* multiplier = "1") {
        // commitHours ends with ok, which closes the panel, so a caller that needs the row again
        // must reopen it.
        panel.open(row);
        // The tab selected when OK is pressed decides which kind the row is committed as.
        panel.selectTab(Tab::HoursRates);
        edit(Text::Rate, rate);
        edit(Text::HoursUnits, hours);
        edit(Text::Multiplier, multiplier);
        panel.ok();
    }

    // Opens the row and commits a salary by days on the Salary tab.
    void commitSalaryByDays(int row, const char* salary, const char* days) {
        panel.open(row);
        panel.selectTab(Tab::Salary);
        edit(Text::Salary, salary);
        edit(Text::Days, days);
        panel.ok();
    }

    // A monthly payslip of period 1 with one typed amount, worked out by the real engines.
    void calculate() {
        // The typed amount "1000.00" is kept as "1000", which
        // CancelWritesNothingAndKeepsTheResults relies on.
        payslip.editAmount(Grid::Payments, 0, qs("1000.00"));
        payslip.setText(Field::Period, qs("1"));
        // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
        // running after a failure here.
        ASSERT_TRUE(payslip.Calculate());
        ASSERT_TRUE(payslip.data().PayslipCalculated);
    }

    // Order matters: h is built first, payslip binds to h.payslip, and panel is built over that
    // reference; reordering these would bind to an unbuilt harness.
    PayslipHarness h;
    Payslip& payslip = h.payslip;
    RowPanel panel{payslip};
};

// --- Working the value out -----------------------------------------------------------------------

TEST_F(RowPanelTest, HoursRatesValueIsRateTimesHoursTimesMultiplier) {
    struct Case {
        const char* name;
        const char* rate;
        const char* hours;
        const char* multiplier;
        const char* value;
    };
    // Worked examples: 12.5 × 8 × 1.5 = 150.00; 1e3 × .5 = 500.00; 0.125 × 1 × 1 rounds half up to
    // 0.13; an empty multiplier reads as 0, so the product is 0.00. The shown value always has two
    // decimals and grouped thousands.
    const Case cases[] = {
        {"overtime at time and a half", "12.5", "8", "1.5", "150.00"},
        {"a rate with its thousands grouped", "1,250.00", "10", "1", "12,500.00"},
        {"hours with their thousands grouped", "2", "1,000", "1", "2,000.00"},
        {"thousands are grouped", "1000", "1234.5", "1", "1,234,500.00"},
        {"an exponent and a bare point", "1e3", ".5", "1", "500.00"},
        {"a pound sign before the rate", "£10", "8", "1", "80.00"},
        {"an empty multiplier counts as nothing", "10", "8", "", "0.00"},
        {"half a penny rounds up", "0.125", "1", "1", "0.13"},
        {"a negative rate", "-2", "3", "1", "-6.00"},
        {"blanks around the number", " 7.5 ", "4", " 2", "60.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three fields are typed in every case, so nothing left from the previous case feeds
        // the value.
        panel.open(0);
        edit(Text::Rate, c.rate);
        edit(Text::HoursUnits, c.hours);
        edit(Text::Multiplier, c.multiplier);
        // The value label is worked out on each edit; no OK is needed to see it.
        EXPECT_EQ(panel.text(Text::Value), qs(c.value));
    }
}

TEST_F(RowPanelTest, SalaryValueScalesBySelectedDaysOrHours) {
    struct Edit {
        Text field;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        const char* value;
        const char* days;
        const char* hours;
    };
    // By days the value is salary × days ÷ working days: 26000 × 5 ÷ 260 = 500.00, and 25000 × 20
    // ÷ 260 = 1923.077, shown as 1,923.08. By hours it is salary × hours ÷ working hours: 26000 ×
    // 10 ÷ 40 = 6,500.00, and ÷ 37.5 gives 6,933.33. Days and hours exclude each other. A zero or
    // empty divisor leaves the previous value standing.
    const std::vector<Case> cases = {
        {"by days over 260 working days",
         {{Text::Salary, "26000"}, {Text::Days, "5"}},
         "500.00",
         "5",
         ""},
        {"a salary with its thousands grouped",
         {{Text::Salary, "25,000"}, {Text::Days, "20"}},
         "1,923.08",
         "20",
         ""},
        {"typing hours empties days and scales by 40.00 working hours",
         {{Text::Salary, "26000"}, {Text::Days, "5"}, {Text::Hours, "10"}},
         "6,500.00",
         "",
         "10"},
        {"typing days empties hours",
         {{Text::Salary, "26000"}, {Text::Hours, "10"}, {Text::Days, "5"}},
         "500.00",
         "5",
         ""},
        {"a salary with neither days nor hours is worth nothing",
         {{Text::Salary, "1200"}},
         "0.00",
         "",
         ""},
        {"no working days leaves the value as it was",
         {{Text::Salary, "1200"}, {Text::Hours, "10"}, {Text::WorkingDays, "0"}, {Text::Days, "5"}},
         "300.00",
         "5",
         ""},
        {"empty working hours leave the value as it was",
         {{Text::Salary, "1200"}, {Text::Hours, "10"}, {Text::WorkingHours, ""}},
         "300.00",
         "",
         "10"},
        {"emptying days leaves the value and hours alone",
         {{Text::Salary, "26000"}, {Text::Days, "5"}, {Text::Days, ""}},
         "500.00",
         "",
         ""},
        {"emptying hours leaves the value and days alone",
         {{Text::Salary, "26000"}, {Text::Hours, "10"}, {Text::Hours, ""}},
         "6,500.00",
         "",
         ""},
        {"new working days rework the value by days",
         {{Text::Salary, "26000"}, {Text::Days, "5"}, {Text::WorkingDays, "250"}},
         "520.00",
         "5",
         ""},
        {"new working hours rework the value by hours",
         {{Text::Salary, "26000"}, {Text::Hours, "10"}, {Text::WorkingHours, "37.5"}},
         "6,933.33",
         "",
         "10"},
        {"a changed salary keeps both fields",
         {{Text::Days, "5"}, {Text::Salary, "52000"}},
         "1,000.00",
         "5",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel over plain row 3 starts each case with nothing typed, so Days and Hours
        // from the previous case cannot decide the result.
        RowPanel fresh(payslip);
        fresh.open(3);
        fresh.selectTab(Tab::Salary);
        for (const Edit& e : c.edits) fresh.edit(e.field, qs(e.text));
        EXPECT_EQ(fresh.text(Text::SalaryValue), qs(c.value));
        EXPECT_EQ(fresh.text(Text::Days), qs(c.days));
        EXPECT_EQ(fresh.text(Text::Hours), qs(c.hours));
    }
}

// Hours/Units 10 at a rate of 1,000,000,000,000 showed 10,000,000,000,000.00 and OK wrote it into
// the row, which the grid then marked too large. A value the grids would refuse is marked too
// large, shown whole (or, past what a double holds, not at all), and OK writes nothing.
TEST_F(RowPanelTest, ValueTheGridsWouldRefuseIsMarkedAndWritesNoAmount) {
    struct Edit {
        Text field;
        const char* text;
    };
    struct Case {
        const char* name;
        Tab tab;
        std::vector<Edit> edits;
        const char* shown;
    };
    // The largest row value is 9,999,999,999,999.99 (see the end of this test). 10 × 1e12 is one
    // penny past it. 2 × 4999999999999.998 = 9999999999999.996, which rounds up past it. 9e12
    // cubed is 7.29e38. 9e12 × 2 ÷ 1 and 9e12 × 80 ÷ 40 are both 1.8e13. 9e12 ÷ 1e-300 overflows a
    // double, so nothing is shown, yet it is still marked TooLarge.
    const std::vector<Case> cases = {
        {"hours times a rate",
         Tab::HoursRates,
         {{Text::HoursUnits, "10"}, {Text::Rate, "1,000,000,000,000"}},
         "10,000,000,000,000.00"},
        {"a refund as large",
         Tab::HoursRates,
         {{Text::HoursUnits, "10"}, {Text::Rate, "-1e12"}},
         "-10,000,000,000,000.00"},
        {"half a penny under the limit, rounded up to it",
         Tab::HoursRates,
         {{Text::HoursUnits, "2"}, {Text::Rate, "4999999999999.998"}},
         "10,000,000,000,000.00"},
        {"by the multiplier",
         Tab::HoursRates,
         {{Text::HoursUnits, "9e12"}, {Text::Rate, "9e12"}, {Text::Multiplier, "9e12"}},
         "729,000,000,000,000,000,000,000,000,000,000,000,000.00"},
        {"a salary by days",
         Tab::Salary,
         {{Text::Salary, "9,000,000,000,000"}, {Text::WorkingDays, "1"}, {Text::Days, "2"}},
         "18,000,000,000,000.00"},
        {"a salary by hours",
         Tab::Salary,
         {{Text::Salary, "9,000,000,000,000"}, {Text::Hours, "80"}},
         "18,000,000,000,000.00"},
        {"a quotient past what a double holds",
         Tab::Salary,
         {{Text::Salary, "9e12"}, {Text::WorkingHours, "1e-300"}, {Text::Hours, "40"}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Text value = c.tab == Tab::HoursRates ? Text::Value : Text::SalaryValue;
        // Row 3 is given the typed amount again on each pass because the recovery step below
        // commits over it. The amount is kept as "250".
        payslip.editAmount(Grid::Payments, 3, qs("250.00"));
        RowPanel fresh(payslip);
        fresh.open(3);
        fresh.selectTab(c.tab);
        for (const Edit& e : c.edits) fresh.edit(e.field, qs(e.text));
        EXPECT_EQ(fresh.text(value), qs(c.shown));
        EXPECT_EQ(fresh.problem(value), AmountProblem::TooLarge);
        // canCommit being false is what makes the following ok a no-op that leaves the panel open.
        EXPECT_FALSE(fresh.canCommit());
        fresh.ok();
        EXPECT_TRUE(fresh.isOpen());
        EXPECT_EQ(amount(3), qs("250"));
        EXPECT_EQ(inputs(3).kind, RowKind::Plain);

        // Brought under the limit, the value is no longer marked and OK writes it.
        fresh.edit(c.edits.back().field, qs("0"));
        EXPECT_EQ(fresh.problem(value), std::nullopt);
        fresh.ok();
        EXPECT_FALSE(fresh.isOpen());
        // A kind other than Plain shows that OK wrote the row this time.
        EXPECT_NE(inputs(3).kind, RowKind::Plain);
    }

    // The largest value a row holds is written.
    commitHours(5, "999,999,999,999.999", "10");
    EXPECT_EQ(amount(5), qs("9999999999999.99"));
}

// Each field was read as the number it starts with: "1,2,3" was 1 and "12," was 12, and OK wrote
// an amount from them. A text the grids refuse is marked as a cell is, its tab's value is
// emptied and OK writes nothing until it is put right.
TEST_F(RowPanelTest, TextTheGridsRefuseIsMarkedAndWritesNoAmount) {
    using P = AmountProblem;
    struct Case {
        Text field;
        const char* text;
        AmountProblem problem;
    };
    // Spaces around a number are accepted (see " 7.5 " above), but a trailing tab is not. "1e200"
    // is refused as a field on its own, before any product is formed. "26O" ends in a letter, not
    // a digit.
    const Case cases[] = {
        {Text::Rate, "1,2,3", P::NotANumber},          {Text::HoursUnits, "12,", P::NotANumber},
        {Text::Multiplier, "1.234,50", P::NotANumber}, {Text::Rate, "ten", P::NotANumber},
        {Text::Rate, "12\t", P::NotANumber},           {Text::HoursUnits, "1e200", P::TooLarge},
        {Text::Salary, "1,2,3", P::NotANumber},        {Text::Days, "12,", P::NotANumber},
        {Text::WorkingDays, "26O", P::NotANumber},     {Text::Hours, "1.234,50", P::NotANumber},
        {Text::WorkingHours, "4,0", P::NotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qs(c.text).toStdString());
        // hoursRates picks the tab and its value label. byHours makes the baseline use Hours
        // rather than Days, so the field under test is one that feeds the Salary value.
        const bool hoursRates =
            c.field == Text::Rate || c.field == Text::HoursUnits || c.field == Text::Multiplier;
        const bool byHours = c.field == Text::Hours || c.field == Text::WorkingHours;
        const Text value = hoursRates ? Text::Value : Text::SalaryValue;
        payslip.editAmount(Grid::Payments, 3, qs("250.00"));
        RowPanel fresh(payslip);
        fresh.open(3);
        fresh.selectTab(hoursRates ? Tab::HoursRates : Tab::Salary);
        // Both tabs are filled so that whichever tab is selected has a committable, non-empty
        // value before the bad text goes in; the ASSERTs below confirm this baseline.
        fresh.edit(Text::Rate, qs("10"));
        fresh.edit(Text::HoursUnits, qs("8"));
        fresh.edit(Text::Salary, qs("26000"));
        fresh.edit(byHours ? Text::Hours : Text::Days, qs("5"));
        ASSERT_TRUE(fresh.canCommit());
        ASSERT_FALSE(fresh.text(value).isEmpty());

        // One refused field empties the value label and blocks commit, even though every other
        // field is valid.
        fresh.edit(c.field, qs(c.text));
        EXPECT_EQ(fresh.problem(c.field), c.problem);
        EXPECT_EQ(fresh.text(value), QString());
        EXPECT_FALSE(fresh.canCommit());
        fresh.ok();
        EXPECT_TRUE(fresh.isOpen());
        EXPECT_EQ(amount(3), qs("250"));
        EXPECT_EQ(inputs(3).kind, RowKind::Plain);

        // Put right, the figure is worked out and OK writes it.
        fresh.edit(c.field, qs("2"));
        EXPECT_EQ(fresh.problem(c.field), std::nullopt);
        EXPECT_FALSE(fresh.text(value).isEmpty());
        fresh.ok();
        EXPECT_FALSE(fresh.isOpen());
        EXPECT_NE(amount(3), qs("250"));
    }
}

TEST_F(RowPanelTest, ValueLabelsTakeNoEdits) {
    panel.open(0);
    edit(Text::Value, "99.00");
    edit(Text::SalaryValue, "99.00");
    EXPECT_EQ(panel.text(Text::Value), QString());
    EXPECT_EQ(panel.text(Text::SalaryValue), QString());
}

// --- OK, Reset and Cancel ------------------------------------------------------------------------

TEST_F(RowPanelTest, OkOnHoursRatesWritesTheRowAndItsAmount) {
    // 12.5 × 8 × 1.5 = 150. The row and its inputs hold plain decimals, while the total is money
    // text. This is the only filled row, so the total is £150.00.
    commitHours(4, "12.5", "8", "1.5");

    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(amount(4), qs("150"));
    EXPECT_EQ(inputs(4).rate, qs("12.5"));
    EXPECT_EQ(inputs(4).hoursUnits, qs("8"));
    EXPECT_EQ(inputs(4).multiplier, qs("1.5"));
    EXPECT_EQ(inputs(4).value, qs("150"));
    EXPECT_EQ(inputs(4).kind, RowKind::HoursAndRates);
    EXPECT_EQ(panel.markerColours(4), kBlue);
    EXPECT_EQ(payslip.text(Field::TotalPayments), qs("£150.00"));
}

TEST_F(RowPanelTest, OkOnSalaryWritesTheRowAndLeavesTheHoursRatesInputs) {
    // This first commit leaves rate 10 and hours 3 in row 2's inputs, so the test can check that a
    // Salary commit keeps them.
    commitHours(2, "10", "3");
    panel.open(2);
    panel.selectTab(Tab::Salary);
    edit(Text::Salary, "26000");
    edit(Text::WorkingHours, "37.5");
    // Hours is typed after working hours and before working days, so the value is by hours: 26000
    // × 15 ÷ 37.5 = 10400. Typing working days afterwards does not switch to days, because Days is
    // empty.
    edit(Text::Hours, "15");
    edit(Text::WorkingDays, "250");
    panel.ok();

    EXPECT_EQ(amount(2), qs("10400"));
    EXPECT_EQ(inputs(2).salary, qs("26000"));
    EXPECT_EQ(inputs(2).hours, qs("15"));
    EXPECT_EQ(inputs(2).days, QString());
    EXPECT_EQ(inputs(2).workingDays, qs("250"));
    EXPECT_EQ(inputs(2).workingHours, qs("37.5"));
    EXPECT_EQ(inputs(2).wagesValue, qs("10400"));
    EXPECT_EQ(inputs(2).kind, RowKind::Salary);
    EXPECT_EQ(panel.markerColours(2), kMagenta);
    // The Hours Rates inputs stay for a later commit on that tab.
    EXPECT_EQ(inputs(2).rate, qs("10"));
    EXPECT_EQ(inputs(2).hoursUnits, qs("3"));
    EXPECT_EQ(payslip.text(Field::TotalPayments), qs("£10,400.00"));
}

// Committing on one tab used to keep the other tab's value from an earlier commit, and the
// stored amount is taken from a non-zero Hours/Rates value before the salary value: a row
// showing 500.00 from a salary was stored as its old 150.00.
TEST_F(RowPanelTest, OtherTabsOldValueNoLongerOutlivesOk) {
    // Mirrors the precedence rule: a non-zero value wins over wagesValue. Emptying the other tab's
    // value makes this rule agree with the stored amount.
    const auto storedAmount = [&](int row) {
        return leadingNumber(inputs(row).value) != 0 ? inputs(row).value : inputs(row).wagesValue;
    };

    commitHours(6, "12.5", "8", "1.5");
    // 26000 × 5 ÷ 260 = 500. The earlier 150 value must be emptied for the rule above to pick 500.
    commitSalaryByDays(6, "26000", "5");
    EXPECT_EQ(amount(6), qs("500"));
    EXPECT_EQ(inputs(6).value, QString());
    EXPECT_EQ(storedAmount(6), amount(6));
    EXPECT_EQ(inputs(6).kind, RowKind::Salary);
    EXPECT_EQ(panel.markerColours(6), kMagenta);

    // 20 × 2 × 1 = 40. This time wagesValue must be emptied instead.
    commitHours(6, "20", "2");
    EXPECT_EQ(amount(6), qs("40"));
    EXPECT_EQ(inputs(6).wagesValue, QString());
    EXPECT_EQ(storedAmount(6), amount(6));
    EXPECT_EQ(inputs(6).kind, RowKind::HoursAndRates);
    EXPECT_EQ(panel.markerColours(6), kBlue);

    // Reopened, the row shows no salary value from before.
    panel.open(6);
    // The tab a row reopens on follows its kind.
    EXPECT_EQ(panel.tab(), Tab::HoursRates);
    EXPECT_EQ(panel.text(Text::SalaryValue), QString());
    EXPECT_EQ(panel.text(Text::Value), qs("40.00"));
}

// The default locale for a while; the one before comes back however the test ends.
class DefaultLocale {
  public:
    // before_ is initialised before the constructor body runs, so the default-constructed QLocale
    // captures the default in force before setDefault replaces it.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(before_); }
    // Copying is deleted so that exactly one object restores the earlier default.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

  private:
    QLocale before_;
};

// The panel wrote its value labels' money texts ("2,000.00") into the payslip as the row's amount
// and value, so a store kept them as text rather than as numbers.
TEST(RowPanelAmounts, CommittedAmountsAreKeptAsPlainDecimalsNotMoneyTexts) {
    struct Case {
        const char* name;
        QLocale locale;
    };
    // Both locales expect the same stored decimals and the same panel texts below, so neither
    // depends on the default locale.
    const Case cases[] = {{"United Kingdom", kUnitedKingdom},
                          {"Germany", QLocale(QLocale::German, QLocale::Germany)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DefaultLocale pinned(c.locale);
        // A salary of 26000 for 20 of 260 days (2,000.00) and 150 hours at 10.333 (1,549.95 to
        // the penny), each taxable and NIable, on a monthly payslip of period 1.
        const auto fill = [](Payslip& p) {
            p.start();
            p.setText(Field::Period, qs("1"));
            for (int row : {0, 1}) {
                p.editName(Grid::Payments, row, row == 0 ? qs("Salary") : qs("Overtime"));
                p.editFlag(Grid::Payments, row, 1, true);
                p.editFlag(Grid::Payments, row, 2, true);
            }
        };
        PayslipHarness panelled(nullptr, c.locale);
        Payslip& p = panelled.payslip;
        fill(p);
        RowPanel panel(p);
        panel.open(0);
        panel.selectTab(Tab::Salary);
        panel.edit(Text::Salary, qs("26000"));
        panel.edit(Text::Days, qs("20"));
        panel.ok();
        panel.open(1);
        panel.selectTab(Tab::HoursRates);
        panel.edit(Text::Rate, qs("10.333"));
        panel.edit(Text::HoursUnits, qs("150"));
        panel.ok();

        EXPECT_EQ(p.data().payments[0].amount, qs("2000"));
        EXPECT_EQ(p.data().paymentInputs[0].wagesValue, qs("2000"));
        // 10.333 × 150 = 1549.95 exactly.
        EXPECT_EQ(p.data().payments[1].amount, qs("1549.95"));
        EXPECT_EQ(p.data().paymentInputs[1].value, qs("1549.95"));
        // The store record carries the plain decimals, not the grouped money texts.
        const PayslipRecord record = snapshot(p, StoreKind::Store);
        ASSERT_EQ(record.payments.size(), 2U);
        EXPECT_EQ(record.payments[0].WagesValue, qs("2000"));
        EXPECT_EQ(record.payments[1].Value, qs("1549.95"));
        // The panel itself still shows money.
        panel.open(0);
        EXPECT_EQ(panel.text(Text::SalaryValue), qs("2,000.00"));
        panel.open(1);
        EXPECT_EQ(panel.text(Text::Value), qs("1,549.95"));
        panel.cancel();

        // The same rows holding the money texts the panel used to write are worked out alike.
        PayslipHarness written(nullptr, c.locale);
        Payslip& reference = written.payslip;
        fill(reference);
        // The reference starts from the inputs the panel committed. It then overwrites each value
        // and amount with the old money text, and recomputes the total before calculating.
        PaymentInputs salary = p.data().paymentInputs[0];
        salary.wagesValue = qs("2,000.00");
        reference.setPaymentInputs(0, salary);
        reference.setRowAmount(0, salary.wagesValue);
        PaymentInputs hours = p.data().paymentInputs[1];
        hours.value = qs("1,549.95");
        reference.setPaymentInputs(1, hours);
        reference.setRowAmount(1, hours.value);
        reference.UpdateTotalPayments();
        ASSERT_TRUE(p.Calculate());
        ASSERT_TRUE(reference.Calculate());
        EXPECT_EQ(p.text(Field::TotalPayments), qs("£3,549.95"));
        EXPECT_FALSE(p.text(Field::PayeTax).isEmpty());
        // Every field of the two calculated payslips must match, along with the cumulatives,
        // to-date and P11 data.
        for (int field = 0; field < kFieldCount; ++field) {
            SCOPED_TRACE(field);
            EXPECT_EQ(p.text(static_cast<Field>(field)), reference.text(static_cast<Field>(field)));
        }
        EXPECT_EQ(p.data().cumulatives, reference.data().cumulatives);
        EXPECT_EQ(p.data().toDate, reference.data().toDate);
        EXPECT_EQ(p.data().p11, reference.data().p11);
    }
}

TEST_F(RowPanelTest, ResetEmptiesTheRowButKeepsItsStandingTerms) {
    commitHours(1, "12.5", "8", "1.5");
    panel.open(1);
    panel.selectTab(Tab::Salary);
    edit(Text::WorkingDays, "250");
    edit(Text::WorkingHours, "37.5");
    edit(Text::Salary, "26000");
    edit(Text::Days, "5");
    panel.ok();

    panel.open(1);
    // resetRow both writes the row and closes the panel; no ok is needed.
    panel.resetRow();

    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(amount(1), QString());
    EXPECT_EQ(payslip.text(Field::TotalPayments), qs("£0.00"));
    // Every per-commit input is emptied. The multiplier, working days and working hours are the
    // standing terms that survive, as checked on reopening below.
    for (const QString& cleared :
         {inputs(1).rate, inputs(1).hoursUnits, inputs(1).value, inputs(1).hours, inputs(1).salary,
          inputs(1).days, inputs(1).wagesValue}) {
        EXPECT_EQ(cleared, QString());
    }
    EXPECT_EQ(inputs(1).kind, RowKind::Plain);
    EXPECT_EQ(panel.markerColours(1), kPlain);

    panel.open(1);
    // A reset row is Plain, so it reopens on the Hours Rates tab.
    EXPECT_EQ(panel.tab(), Tab::HoursRates);
    EXPECT_EQ(panel.text(Text::Multiplier), qs("1.5"));
    EXPECT_EQ(panel.text(Text::WorkingDays), qs("250"));
    EXPECT_EQ(panel.text(Text::WorkingHours), qs("37.5"));
}

TEST_F(RowPanelTest, CancelWritesNothingAndKeepsTheResults) {
    // Cancel is checked against a calculated payslip; OkAndResetClearTheResults is the contrast
    // case.
    calculate();
    const PaymentInputs before = inputs(0);
    panel.open(0);
    edit(Text::Rate, "12.5");
    edit(Text::HoursUnits, "8");
    panel.cancel();

    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(amount(0), qs("1000"));  // the amount as it was entered
    EXPECT_EQ(inputs(0).rate, before.rate);
    EXPECT_EQ(inputs(0).value, before.value);
    EXPECT_EQ(inputs(0).kind, RowKind::Plain);
    EXPECT_TRUE(payslip.data().PayslipCalculated);
    EXPECT_FALSE(payslip.text(Field::NetPay).isEmpty());
}

TEST_F(RowPanelTest, OkAndResetClearTheResults) {
    struct Case {
        const char* name;
        // A pointer to member function, so ok and resetRow, both taking nothing and returning
        // void, run through the same checks.
        void (RowPanel::*button)();
    };
    const Case cases[] = {{"OK", &RowPanel::ok}, {"Reset", &RowPanel::resetRow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calculate();
        // Row 5 is opened with nothing typed, which still counts as a change that clears the
        // calculated results.
        panel.open(5);
        (panel.*c.button)();
        EXPECT_FALSE(payslip.data().PayslipCalculated);
        EXPECT_EQ(payslip.text(Field::NetPay), QString());
        EXPECT_EQ(payslip.text(Field::PayeTax), QString());
    }
}

// --- Opening a row -------------------------------------------------------------------------------

TEST_F(RowPanelTest, ReopenedRowsShowTheirStoredTextsOnTheirTab) {
    commitHours(2, "12.5", "8", "1.5");
    commitSalaryByDays(5, "26000", "5");

    panel.open(5);
    EXPECT_EQ(panel.tab(), Tab::Salary);
    EXPECT_EQ(panel.text(Text::Salary), qs("26000"));
    EXPECT_EQ(panel.text(Text::Days), qs("5"));
    // 260 is the start default, stored with the row when it was committed.
    EXPECT_EQ(panel.text(Text::WorkingDays), qs("260"));
    EXPECT_EQ(panel.text(Text::SalaryValue), qs("500.00"));

    panel.open(2);
    EXPECT_EQ(panel.tab(), Tab::HoursRates);
    EXPECT_EQ(panel.text(Text::Rate), qs("12.5"));
    EXPECT_EQ(panel.text(Text::HoursUnits), qs("8"));
    EXPECT_EQ(panel.text(Text::Multiplier), qs("1.5"));
    EXPECT_EQ(panel.text(Text::Value), qs("150.00"));
    // Row 2 has no salary: its salary value label is loaded empty.
    EXPECT_EQ(panel.text(Text::Salary), QString());
    EXPECT_EQ(panel.text(Text::SalaryValue), QString());

    // A plain row: its multiplier of 1 replaces the 1.5 shown and works the value out anew.
    panel.open(9);
    EXPECT_EQ(panel.tab(), Tab::HoursRates);
    EXPECT_EQ(panel.text(Text::Rate), QString());
    EXPECT_EQ(panel.text(Text::Multiplier), qs("1"));
    EXPECT_EQ(panel.text(Text::Value), qs("0.00"));
}

// The value label shows the stored value unless loading changed the multiplier, which works the
// value out again from the loaded rate and hours.
TEST_F(RowPanelTest, ValueShownOnOpeningIsWorkedOutOnlyWhenTheMultiplierChanges) {
    // The stored value 999.00 is deliberately not 10 × 4 × 2 = 80, so a worked-out value can be
    // told from a loaded one.
    PaymentInputs doubled = inputs(3);
    doubled.rate = qs("10");
    doubled.hoursUnits = qs("4");
    doubled.multiplier = qs("2");
    doubled.value = qs("999.00");
    doubled.kind = RowKind::HoursAndRates;
    payslip.setPaymentInputs(3, doubled);
    PaymentInputs single = doubled;
    single.multiplier = qs("1");
    payslip.setPaymentInputs(4, single);

    // The multiplier goes from the default 1 to 2, so the value is reworked: 80.00. Opening row 4
    // then changes it from 2 to 1, giving 40.00. Opening row 4 again leaves it at 1, so the stored
    // 999.00 shows.
    panel.open(3);
    EXPECT_EQ(panel.text(Text::Value), qs("80.00"));
    panel.open(4);
    EXPECT_EQ(panel.text(Text::Value), qs("40.00"));
    // Opened again, nothing but the label changes on loading.
    panel.open(4);
    EXPECT_EQ(panel.text(Text::Value), qs("999.00"));
}

TEST_F(RowPanelTest, OkStraightAfterOpeningATypedRowEmptiesItsAmount) {
    payslip.editAmount(Grid::Payments, 7, qs("250.00"));
    // Opening a Plain row loads an empty rate, so OK commits a zero value and empties the typed
    // 250.00 amount.
    panel.open(7);
    panel.ok();
    EXPECT_EQ(amount(7), QString());
    EXPECT_EQ(inputs(7).kind, RowKind::HoursAndRates);
    EXPECT_EQ(panel.markerColours(7), kBlue);
}

TEST_F(RowPanelTest, HeaderCellLeavesThePanelOnItsRow) {
    panel.open(5);
    edit(Text::Rate, "10");
    edit(Text::HoursUnits, "2");
    // 14 and -1 are not rows the panel opens; it keeps row 5 and the texts typed there. OK then
    // commits 10 × 2 × 1 = 20.
    for (int index : {14, -1}) {
        panel.open(index);
        EXPECT_TRUE(panel.isOpen());
        EXPECT_EQ(panel.row(), 5);
        EXPECT_EQ(panel.text(Text::Rate), qs("10"));
    }
    panel.ok();
    EXPECT_EQ(amount(5), qs("20"));
    EXPECT_EQ(panel.row(), 5);
}

TEST_F(RowPanelTest, HeaderCellBeforeAnyOpeningOpensNothing) {
    panel.open(14);
    EXPECT_FALSE(panel.isOpen());
    // row() is -1 while no row has been opened.
    EXPECT_EQ(panel.row(), -1);
}

TEST_F(RowPanelTest, MovingToAnotherRowDropsWhatWasTyped) {
    panel.open(0);
    edit(Text::Rate, "12.5");
    edit(Text::HoursUnits, "8");
    // Opening another row without OK drops what was typed, so the following OK commits row 1, not
    // row 0.
    panel.open(1);
    EXPECT_EQ(panel.row(), 1);
    EXPECT_EQ(panel.text(Text::Rate), QString());
    panel.ok();
    EXPECT_EQ(inputs(0).rate, QString());
    EXPECT_EQ(amount(0), QString());
}

// --- Kinds and the new payslip -------------------------------------------------------------------

TEST_F(RowPanelTest, MarkerColoursFollowEachRowsKind) {
    // Rows 0 to 3 are committed and row 2 is then reset, giving every kind. Row 4 is never
    // touched.
    commitHours(0, "10", "1");
    commitSalaryByDays(1, "26000", "1");
    commitHours(2, "10", "1");
    commitSalaryByDays(3, "26000", "1");
    panel.open(2);
    panel.resetRow();

    struct Case {
        int row;
        MarkerColours colours;
    };
    const Case cases[] = {{0, kBlue}, {1, kMagenta}, {2, kPlain}, {3, kMagenta}, {4, kPlain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(panel.markerColours(c.row), c.colours);
    }

    // Colours follow the payslip's row kinds, so after New every row is plain without any call on
    // the panel.
    ASSERT_TRUE(payslip.New());
    for (int row = 0; row < kPaymentRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(panel.markerColours(row), kPlain);
    }
}

TEST_F(RowPanelTest, NewPayslipEmptiesTheValueLabelAndLeavesThePanelOpen) {
    panel.open(3);
    edit(Text::Rate, "10");
    edit(Text::HoursUnits, "2");
    ASSERT_TRUE(payslip.New());
    // payslipCleared empties only the value label; the open row and the typed rate stay.
    panel.payslipCleared();
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.row(), 3);
    EXPECT_EQ(panel.text(Text::Value), QString());
    EXPECT_EQ(panel.text(Text::Rate), qs("10"));
}

TEST_F(RowPanelTest, ObserverHearsEveryChangeOfWhatThePanelShows) {
    CountingObserver<RowPanelObserver> counter;
    int& heard = counter.heard;
    panel.setObserver(&counter);
    // Each change to what the panel shows is heard once: opening, an edit that changes a text, a
    // tab change and cancel. Retyping the same text is not heard.
    panel.open(0);
    EXPECT_EQ(heard, 1);
    edit(Text::Rate, "10");
    EXPECT_EQ(heard, 2);
    edit(Text::Rate, "10");
    EXPECT_EQ(heard, 2);
    panel.selectTab(Tab::Salary);
    EXPECT_EQ(heard, 3);
    panel.cancel();
    EXPECT_EQ(heard, 4);
}

}  // namespace
}  // namespace levyline::payslip
