// Whole payslips worked through the real engines of every tax year, checked to the penny against
// figures worked by hand from the year's rates and limits, and invariants that must hold for any
// valid payslip.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "payslip/amounts.h"
#include "payslip/payslip_record.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

// The figures the hand-worked cases below rest on. Income tax: the band limits in force from 18
// May (2008-09: the 20% band as widened from 7 September), so every case is paid on or after
// those dates; free pay of a code number n over 500 is 416.67 a month (96.16 a week) for each
// whole 500 and (10 × the rest + 9) / 12 (/ 52) rounded up to the penny for the rest.
//
//   year   code  free pay a month / a week  lower rate band   basic rate band   higher rate
//   05/06  489L  408.25 / 94.22             10% to 2090       22% to 32400      40%
//   06/07  503L  419.92 / 96.91             10% to 2150       22% to 33300      40%
//   07/08  522L  435.76 / 100.57            10% to 2230       22% to 34600      40%
//   08/09  543L  453.26 / 104.61            none              20% to 34800      40%
//
// Class 1 NI (exact method; weekly limits are the annual ones / 52, the threshold to the pound):
//
//   year   LEL w/m/y         ET w/m/y          UEL w/m/y           A: EE / ER       D: EE / ER
//   05/06  82 / 356 / 4264   94 / 408 / 4895   630 / 2730 / 32760  11%,1% / 12.8%   9.4% / 9.3%
//   06/07  84 / 364 / 4368   97 / 420 / 5035   645 / 2795 / 33540  11%,1% / 12.8%   9.4% / 9.3%
//   07/08  87 / 377 / 4524   100 / 435 / 5225  670 / 2904 / 34840  11%,1% / 12.8%   9.4% / 9.1%
//   08/09  90 / 390 / 4680   105 / 453 / 5435  770 / 3337 / 40040  11%,1% / 12.8%   9.4% / 9.1%
//
// Category D (contracted out) gives the employee a 1.6% rebate and the employer 3.5% (3.7% from
// 2007-08) on the earnings between the LEL and the ET. Contributions are cut to three decimals
// and taken to pence, a penny added only for a third decimal of 6 or more.

// One hand-worked payslip: a mid-year payslip with the year's figures brought forward typed
// into the cumulatives grid, as from a starter's P45.
struct Worked {
    const char* name;
    const char* year;
    const char* frequency;
    const char* period;
    const char* code;
    const char* category;
    bool annualDirector;
    const char* pay;           // one taxable, NI-able basic pay row
    bool pensionDeduction;     // 100.00 taken before tax and 10.00 union dues taken after
    std::array<double, 6> bf;  // cumulatives rows 0 to 5 brought forward
    // Results.
    const char* paye;
    const char* ni;
    const char* net;
    std::array<double, 6> cf;  // cumulatives rows 0 to 5 carried forward
    double kNotCollected;
    std::array<double, 5> cells;  // P111a to P111e
    double freePay;               // P114a
    double additionalPay;         // P114b
    double taxBeforeLimit;        // P116a for K codes
    std::optional<double> limit;  // P116b, K codes only
};

// Monthly: 2500 pay, 100 pension before tax, 10 union dues; bf gross 15000, taxable 14400, tax
// 2500, NI-able 15000, employer NI 1500, employee NI 1300. Taxable to date 16800 less 7 months'
// free pay; NI on 2500 for the month.
// Weekly D: 450 a week in week 27; bf 11700 (26 weeks), tax 1800, employer NI 900, employee 950.
// K100: 84.09 a month added, 7 months 588.63; pay 2500, bf taxable 15000, tax paid 3000; the
// period's tax is under half the pay (1250).
// K1000: 834.09 a month added (500 counted as 416.67 plus 500 priced as 417.42), 7 months 5838.63;
// pay 600, bf taxable 3600, no tax paid: the tax to date is far above half the pay (300).
// Director on the annual basis: 8000 pay in month 7, 48000 brought forward; NI is worked on
// the 56000 to date against the annual limits, less the NI on 48000 already paid.
// clang-format off
const Worked kWorked[] = {
    // 2005-06: 2857.75 free pay to date; bands to date 1219.1666 at 10%, 18900 at 22%.
    {"Monthly0506", "05/06", "Monthly", "7", "489L", "A ", false, "2500.00", true,
     {15000, 14400, 2500, 15000, 1500, 1300},
     "420.93", "230.12", "£1,738.95",
     {17500, 16800, 2920.93, 17500, 1767.78, 1530.12}, 0,
     {356, 52, 2092, 497.90, 230.12}, 2857.75, 0, 420.93, std::nullopt},
    {"WeeklyD0506", "05/06", "Weekly", "27", "489L", "D ", false, "450.00", false,
     {11700, 11700, 1800, 11700, 900, 950},
     "183.09", "33.27", "£233.64",
     {12150, 12150, 1983.09, 12150, 932.69, 983.27}, 0,
     {82, 12, 356, 65.96, 33.27}, 2543.94, 0, 183.09, std::nullopt},
    {"KUnderLimit0506", "05/06", "Monthly", "7", "K100", "A ", false, "2500.00", false,
     {15000, 15000, 3000, 15000, 0, 0},
     "833.05", "230.12", "£1,436.83",
     {17500, 17500, 3833.05, 17500, 267.78, 230.12}, 0,
     {356, 52, 2092, 497.90, 230.12}, 0, 588.63, 833.05, 1250},
    {"KOverLimit0506", "05/06", "Monthly", "7", "K1000", "A ", false, "600.00", false,
     {3600, 3600, 0, 3600, 0, 0},
     "300.00", "21.12", "£278.88",
     {4200, 4200, 300, 4200, 24.58, 21.12}, 1762.05,
     {356, 52, 192, 45.70, 21.12}, 0, 5838.63, 2062.05, 300},
    {"AnnualDirector0506", "05/06", "Monthly", "7", "489L", "A ", true, "8000.00", false,
     {48000, 48000, 14000, 48000, 5517.44, 3217.55},
     "3,708.50", "80.00", "£4,211.50",
     {56000, 56000, 17708.50, 56000, 6541.44, 3297.55}, 0,
     {4264, 631, 27865, 9838.99, 3297.55}, 2857.75, 0, 3708.50, std::nullopt},

    // 2006-07: 2939.44 free pay to date.
    {"Monthly0607", "06/07", "Monthly", "7", "503L", "A ", false, "2500.00", true,
     {15000, 14400, 2500, 15000, 1500, 1300},
     "398.69", "228.80", "£1,762.51",
     {17500, 16800, 2898.69, 17500, 1766.24, 1528.80}, 0,
     {364, 56, 2080, 495.04, 228.80}, 2939.44, 0, 398.69, std::nullopt},
    {"WeeklyD0607", "06/07", "Weekly", "27", "503L", "D ", false, "450.00", false,
     {11700, 11700, 1800, 11700, 900, 950},
     "163.29", "32.97", "£253.74",
     {12150, 12150, 1963.29, 12150, 932.38, 982.97}, 0,
     {84, 13, 353, 65.35, 32.97}, 2616.57, 0, 163.29, std::nullopt},
    {"KUnderLimit0607", "06/07", "Monthly", "7", "K100", "A ", false, "2500.00", false,
     {15000, 15000, 3000, 15000, 0, 0},
     "828.85", "228.80", "£1,442.35",
     {17500, 17500, 3828.85, 17500, 266.24, 228.80}, 0,
     {364, 56, 2080, 495.04, 228.80}, 0, 588.63, 828.85, 1250},
    {"KOverLimit0607", "06/07", "Monthly", "7", "K1000", "A ", false, "600.00", false,
     {3600, 3600, 0, 3600, 0, 0},
     "300.00", "19.80", "£280.20",
     {4200, 4200, 300, 4200, 23.04, 19.80}, 1757.85,
     {364, 56, 180, 42.84, 19.80}, 0, 5838.63, 2057.85, 300},
    {"AnnualDirector0607", "06/07", "Monthly", "7", "503L", "A ", true, "8000.00", false,
     {48000, 48000, 14000, 48000, 5499.52, 3280.15},
     "3,577.00", "80.00", "£4,343.00",
     {56000, 56000, 17577.00, 56000, 6523.52, 3360.15}, 0,
     {4368, 667, 28505, 9883.67, 3360.15}, 2939.44, 0, 3577.00, std::nullopt},

    // 2007-08: 3050.32 free pay to date.
    {"Monthly0708", "07/08", "Monthly", "7", "522L", "A ", false, "2500.00", true,
     {15000, 14400, 2500, 15000, 1500, 1300},
     "368.67", "227.15", "£1,794.18",
     {17500, 16800, 2868.67, 17500, 1764.32, 1527.15}, 0,
     {377, 58, 2065, 491.47, 227.15}, 3050.32, 0, 368.67, std::nullopt},
    {"WeeklyD0708", "07/08", "Weekly", "27", "522L", "D ", false, "450.00", false,
     {11700, 11700, 1800, 11700, 900, 950},
     "136.53", "32.69", "£280.78",
     {12150, 12150, 1936.53, 12150, 931.37, 982.69}, 0,
     {87, 13, 350, 64.06, 32.69}, 2715.39, 0, 136.53, std::nullopt},
    {"KUnderLimit0708", "07/08", "Monthly", "7", "K100", "A ", false, "2500.00", false,
     {15000, 15000, 3000, 15000, 0, 0},
     "823.25", "227.15", "£1,449.60",
     {17500, 17500, 3823.25, 17500, 264.32, 227.15}, 0,
     {377, 58, 2065, 491.47, 227.15}, 0, 588.63, 823.25, 1250},
    {"KOverLimit0708", "07/08", "Monthly", "7", "K1000", "A ", false, "600.00", false,
     {3600, 3600, 0, 3600, 0, 0},
     "300.00", "18.15", "£281.85",
     {4200, 4200, 300, 4200, 21.12, 18.15}, 1752.25,
     {377, 58, 165, 39.27, 18.15}, 0, 5838.63, 2052.25, 300},
    {"AnnualDirector0708", "07/08", "Monthly", "7", "522L", "A ", true, "8000.00", false,
     {48000, 48000, 14000, 48000, 5475.20, 3389.25},
     "3,390.49", "80.00", "£4,529.51",
     {56000, 56000, 17390.49, 56000, 6499.20, 3469.25}, 0,
     {4524, 701, 29615, 9968.45, 3469.25}, 3050.32, 0, 3390.49, std::nullopt},

    // 2008-09: 3172.82 free pay to date; no lower rate band; 20% band to date 20300.
    {"Monthly0809", "08/09", "Monthly", "7", "543L", "A ", false, "2500.00", true,
     {15000, 14400, 2500, 15000, 1500, 1300},
     "225.40", "225.17", "£1,939.43",
     {17500, 16800, 2725.40, 17500, 1762.02, 1525.17}, 0,
     {390, 63, 2047, 487.19, 225.17}, 3172.82, 0, 225.40, std::nullopt},
    {"WeeklyD0809", "08/09", "Weekly", "27", "543L", "D ", false, "450.00", false,
     {11700, 11700, 1800, 11700, 900, 950},
     "65.00", "32.19", "£352.81",
     {12150, 12150, 1865.00, 12150, 930.84, 982.19}, 0,
     {90, 15, 345, 63.03, 32.19}, 2824.47, 0, 65.00, std::nullopt},
    {"KUnderLimit0809", "08/09", "Monthly", "7", "K100", "A ", false, "2500.00", false,
     {15000, 15000, 3000, 15000, 0, 0},
     "617.60", "225.17", "£1,657.23",
     {17500, 17500, 3617.60, 17500, 262.02, 225.17}, 0,
     {390, 63, 2047, 487.19, 225.17}, 0, 588.63, 617.60, 1250},
    {"KOverLimit0809", "08/09", "Monthly", "7", "K1000", "A ", false, "600.00", false,
     {3600, 3600, 0, 3600, 0, 0},
     "300.00", "16.17", "£283.83",
     {4200, 4200, 300, 4200, 18.82, 16.17}, 1707.60,
     {390, 63, 147, 34.99, 16.17}, 0, 5838.63, 2007.60, 300},
    {"AnnualDirector0809", "08/09", "Monthly", "7", "543L", "A ", true, "8000.00", false,
     {48000, 48000, 14000, 48000, 5448.32, 3886.15},
     "3,070.80", "80.00", "£4,849.20",
     {56000, 56000, 17070.80, 56000, 6472.32, 3966.15}, 0,
     {4680, 755, 34605, 10438.47, 3966.15}, 3172.82, 0, 3070.80, std::nullopt},
};
// clang-format on

// A figure as the payslip writes it, in a cell or a money field ("1234.5", "1,234.50").
double figure(const QString& text) {
    bool ok = false;
    const double value = QString(text).remove(u',').remove(u'£').toDouble(&ok);
    EXPECT_TRUE(ok) << "not a figure: \"" << text.toStdString() << '"';
    return value;
}

// Texts of figures compared to the penny.
#define EXPECT_PENNY(text, expected) EXPECT_NEAR(figure(text), (expected), 0.004) << #text

void setHeader(Payslip& p, const char* frequency, const char* year, const char* period,
               const char* code, const char* category) {
    p.setText(Field::Frequency, QString::fromUtf8(frequency));
    p.setText(Field::TaxYear, QString::fromUtf8(year));
    p.setText(Field::Period, QString::fromUtf8(period));
    p.setText(Field::Code, QString::fromUtf8(code));
    p.setText(Field::NICode, QString::fromUtf8(category));
}

void addPayment(Payslip& p, int row, const QString& name, const QString& amount,
                bool taxable = true, bool niable = true) {
    p.editName(Grid::Payments, row, name);
    p.editFlag(Grid::Payments, row, 1, taxable);
    p.editFlag(Grid::Payments, row, 2, niable);
    p.editAmount(Grid::Payments, row, amount);
}

// Ticks the payment row as pensionable, as the row panel does.
void makePensionable(Payslip& p, int row) {
    PaymentInputs inputs = p.data().paymentInputs[row];
    inputs.penable = u"Y"_qs;
    p.setPaymentInputs(row, inputs);
}

// A monthly 08/09 payslip under 543L, category A, of period `period`, whose first payment row
// pays `pay` as `name`, taxable, NI-able and pensionable.
void startPensionablePayslip(Payslip& p, const char* period, const QString& name,
                             const QString& pay) {
    p.start();
    setHeader(p, "Monthly", "08/09", period, "543L", "A ");
    addPayment(p, 0, name, pay);
    makePensionable(p, 0);
}

void addDeduction(Payslip& p, int row, const QString& name, const QString& amount, bool beforeTax,
                  bool beforeNI) {
    p.editName(Grid::Deductions, row, name);
    p.editFlag(Grid::Deductions, row, 1, beforeTax);
    p.editFlag(Grid::Deductions, row, 2, beforeNI);
    p.editAmount(Grid::Deductions, row, amount);
}

class WorkedPayslips : public ::testing::Test {
  protected:
    // Week 1 of 2008-09, 543L, category A, a director off the annual basis paid a fee of `pay`.
    void startWeeklyDirector(const QString& pay) {
        p.start();
        setHeader(p, "Weekly", "08/09", "1", "543L", "A ");
        p.clickDirector();
        ASSERT_EQ(p.text(Field::Dir), u"A"_qs);
        ASSERT_FALSE(p.data().DirectorAnnual);
        addPayment(p, 0, u"Director's Fee"_qs, pay);
    }

    PayslipHarness h;
    Payslip& p = h.payslip;
};

TEST(HandWorkedPayslips, EveryYearMatchesTheFiguresWorkedByHand) {
    for (const Worked& c : kWorked) {
        SCOPED_TRACE(c.name);
        PayslipHarness fresh;
        Payslip& p = fresh.payslip;
        p.start();
        setHeader(p, c.frequency, c.year, c.period, c.code, c.category);
        if (c.annualDirector) {
            p.clickDirector();
            ASSERT_EQ(p.text(Field::Dir), u"A"_qs);
            p.setDirectorBasis(true);
        }
        addPayment(p, 0, u"Basic Pay"_qs, QString::fromUtf8(c.pay));
        if (c.pensionDeduction) {
            addDeduction(p, 0, u"Pension"_qs, u"100.00"_qs, true, false);
            addDeduction(p, 1, u"Union"_qs, u"10.00"_qs, false, false);
        }
        for (int row = 0; row < 6; ++row) p.editCumulative(row, QString::number(c.bf[row]));
        p.leaveCumulatives();

        ASSERT_TRUE(p.Calculate()) << fresh.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_TRUE(fresh.messages.shown.isEmpty())
            << fresh.messages.shown.join(u" | "_qs).toStdString();

        EXPECT_EQ(p.text(Field::PayeTax).toStdString(), c.paye);
        EXPECT_EQ(p.text(Field::EmployeeNI).toStdString(), c.ni);
        EXPECT_EQ(p.text(Field::NetPay).toStdString(), c.net);

        const auto& cumulatives = p.data().cumulatives;
        for (int row = 0; row < 6; ++row) {
            SCOPED_TRACE(row);
            EXPECT_PENNY(cumulatives[row], c.cf[row]);
        }
        EXPECT_PENNY(cumulatives[kKNotCollRow], c.kNotCollected);

        const P11 cells[] = {P11::P111a, P11::P111b, P11::P111c, P11::P111d, P11::P111e};
        for (int cell = 0; cell < 5; ++cell) {
            SCOPED_TRACE(cell);
            EXPECT_PENNY(p.p11(cells[cell]), c.cells[cell]);
        }
        // The P11 columns: 2 the pay taxed in the period, 3 the taxable pay to date, 5 that
        // less the free pay and with the additional pay, 6 the tax due to date, 7 the tax taken.
        const double taxedPay = figure(QString::fromUtf8(c.pay)) - (c.pensionDeduction ? 100 : 0);
        EXPECT_PENNY(p.p11(P11::P112), taxedPay);
        EXPECT_PENNY(p.p11(P11::P113), c.cf[1]);
        EXPECT_PENNY(p.p11(P11::P114a), c.freePay);
        EXPECT_PENNY(p.p11(P11::P114b), c.additionalPay);
        EXPECT_PENNY(p.p11(P11::P115), c.cf[1] - c.freePay + c.additionalPay);
        EXPECT_PENNY(p.p11(P11::P116), c.bf[2] + c.taxBeforeLimit);
        EXPECT_EQ(p.p11(P11::P117), p.text(Field::PayeTax));
        if (c.limit) {
            EXPECT_PENNY(p.p11(P11::P116a), c.taxBeforeLimit);
            EXPECT_PENNY(p.p11(P11::P116b), *c.limit);
            EXPECT_PENNY(p.p11(P11::P118), c.kNotCollected);
        } else {
            EXPECT_EQ(p.p11(P11::P116a), QString());
            EXPECT_EQ(p.p11(P11::P116b), QString());
            EXPECT_EQ(p.p11(P11::P118), QString());
        }
        // The figures carried forward are the cumulatives as they now stand.
        EXPECT_EQ(p.toDate(ToDate::TaxPaid)[1], cumulatives[kTaxPaidRow]);
        EXPECT_EQ(p.toDate(ToDate::NatInsEE)[1], cumulatives[kNatInsEERow]);
        EXPECT_TRUE(p.data().PayslipCalculated);
    }
}

// Tax Gross B/F "4,0,0,0" was shown as 4,000.00 and passed the check, but was worked as 4: PAYE
// 128.80 where 928.00 is due. A figure that is not a plain amount is marked and keeps Calc off,
// in all three grids; one that is, is worked as shown.
TEST(AmountsReadOneWay, AFigureIsWorkedAsShownOrMarkedAndKeptFromCalc) {
    const struct {
        Grid grid;
        int row;
        const char* text;
        const char* paye;  // nullptr: marked, Calc off
    } cases[] = {
        {Grid::Cumulatives, kTaxGrossRow, "4000", "928.00"},
        {Grid::Cumulatives, kTaxGrossRow, "4,000.00", "928.00"},
        {Grid::Cumulatives, kTaxGrossRow, "4,0,0,0", nullptr},
        {Grid::Cumulatives, kTaxGrossRow, "1,000,00", nullptr},
        {Grid::Cumulatives, kTaxPaidRow, "1,2,3", nullptr},
        {Grid::Cumulatives, kTaxPaidRow, "£100", "28.00"},
        {Grid::Payments, 1, "1,2,3", nullptr},
        {Grid::Payments, 1, "1,,000", nullptr},
        {Grid::Deductions, 0, "12,", nullptr},
        {Grid::Deductions, 0, "1.234,50", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "3", "543L", "A ");
        addPayment(p, 0, u"Basic Pay"_qs, u"2000.00"_qs);
        const QString text = QString::fromUtf8(c.text);
        if (c.grid == Grid::Cumulatives) {
            p.selectCumulativesView(CumulativesView::BroughtForward);
            p.editCumulative(c.row, text);
            p.leaveCumulatives();
        } else if (c.grid == Grid::Payments) {
            addPayment(p, c.row, u"Bonus"_qs, text, false, false);
        } else {
            addDeduction(p, c.row, u"Loan"_qs, text, false, false);
        }
        if (!c.paye) {
            EXPECT_EQ(p.cellProblem(c.grid, c.row), AmountProblem::NotANumber);
            EXPECT_FALSE(p.data().calcEnabled);
            EXPECT_FALSE(p.Calculate());
            EXPECT_FALSE(p.data().PayslipCalculated);
            continue;
        }
        EXPECT_EQ(p.cellProblem(c.grid, c.row), std::nullopt);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::PayeTax).toStdString(), c.paye);
    }
}

// Basic Pay "2359.765" with Tax Gross B/F 0.01 was shown £2,359.77 but taxed as 2,359.76 (PAYE
// 199.80), and Tax.Gross C/F was kept as 2359.775. A typed amount is kept to the penny, so the
// half penny typed is worked, shown and carried forward as the 2,359.77 it shows.
TEST(AmountsReadOneWay, ATypedHalfPennyIsWorkedAsThePennyShown) {
    for (const char* typed : {"2359.765", "2359.77"}) {
        SCOPED_TRACE(typed);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "3", "543L", "A ");
        p.selectCumulativesView(CumulativesView::BroughtForward);
        p.editCumulative(kTaxGrossRow, u"0.01"_qs);
        p.leaveCumulatives();
        addPayment(p, 0, u"Basic Pay"_qs, QString::fromUtf8(typed));
        EXPECT_EQ(p.data().payments[0].amount, u"2359.77"_qs);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::TotalPayments), u"£2,359.77"_qs);
        EXPECT_EQ(p.text(Field::PayeTax), u"200.00"_qs);
        EXPECT_EQ(p.toDate(ToDate::TaxGross)[1], u"2359.78"_qs);
    }
}

// From one million million pounds the engines give no figure, and a total past what a payslip
// holds was read back as nothing: a Loan of 9,999,999,999,999.99 showed Total Deductions
// £10,000,000,000,479.40 and net pay £2,000.00; Tax Paid B/F -9,999,999,999,999.99 gave PAYE
// 10,000,000,000,309.20 and net pay £1,829.83. Such a payslip is named once and kept from
// Calc; the largest that can be worked calculates and adds up.
TEST(FiguresTooLargeToWork, AreNamedAndKeptFromCalcWhileTheLargestWorkedAddUp) {
    const struct {
        const char* pay;
        std::vector<const char*> deductions;
        int row;  // a figure brought forward typed in this row
        const char* broughtForward;
        const char* named;  // nullptr: calculates
    } cases[] = {
        {"2000", {"9999999999999.99"}, kTaxPaidRow, "", "the sum of the deduction rows"},
        {"2000",
         {"6000000000000", "6000000000000"},
         kTaxPaidRow,
         "",
         "the sum of the deduction rows"},
        {"2000", {}, kTaxPaidRow, "-9999999999999.99", "Tax Paid B/F"},
        {"1000000000000", {}, kTaxPaidRow, "", "Total Payments"},
        {"999999999999.995", {}, kTaxPaidRow, "", "Total Payments"},  // shown as 1e12
        {"600000000000", {}, kTaxGrossRow, "400000000000", "Tax.Gross to date"},
        {"2000", {}, kNatInsEERow, "1e12", "Nat Ins EE B/F"},
        {"999999999999.99", {}, kTaxPaidRow, "", nullptr},
        {"999999999999.9949999", {}, kTaxPaidRow, "", nullptr},  // not 1e12 through a double
        {"2000", {"999999997999.99"}, kTaxPaidRow, "", nullptr},
        {"2000", {"500000000000"}, kTaxPaidRow, "500000000000", nullptr},
        {"2000", {}, kTaxPaidRow, "-999999997999.99", nullptr},
        // Taxable pay to date less the free pay (P11 column 5) at -999,999,999,999.99.
        {"-999999999546.73", {}, kTaxPaidRow, "", nullptr},
        {"2000", {"600000000000", "-600000000000"}, kTaxPaidRow, "", nullptr},
    };
    for (const auto& c : cases) {
        std::string trace = c.pay + std::string(" ") + c.broughtForward;
        for (const char* deduction : c.deductions) trace += std::string(" ") + deduction;
        SCOPED_TRACE(trace);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "1", "543L", "A ");
        addPayment(p, 0, u"Basic Pay"_qs, QString::fromUtf8(c.pay));
        for (std::size_t r = 0; r < c.deductions.size(); ++r) {
            addDeduction(p, static_cast<int>(r), u"Loan"_qs, QString::fromUtf8(c.deductions[r]),
                         false, false);
        }
        if (*c.broughtForward) {
            p.selectCumulativesView(CumulativesView::BroughtForward);
            p.editCumulative(c.row, QString::fromUtf8(c.broughtForward));
            p.leaveCumulatives();
        }
        if (c.named) {
            EXPECT_FALSE(p.data().calcEnabled);
            EXPECT_FALSE(p.Calculate());
            EXPECT_FALSE(p.data().PayslipCalculated);
            ASSERT_EQ(h.messages.shown.size(), 1) << h.messages.shown.join(u" | "_qs).toStdString();
            EXPECT_TRUE(h.messages.shown[0].contains(QString::fromUtf8(c.named)))
                << h.messages.shown[0].toStdString();
            continue;
        }
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_TRUE(h.messages.shown.isEmpty());
        // The net pay is what the totals shown come to.
        const double payments = figure(p.text(Field::TotalPayments));
        const double deductions = figure(p.text(Field::TotalDeductions));
        EXPECT_EQ(p.text(Field::NetPay), poundMoney(payments - deductions));
        double rows = 0;
        for (const char* deduction : c.deductions) rows += figure(QString::fromUtf8(deduction));
        EXPECT_NEAR(deductions,
                    figure(p.text(Field::PayeTax)) + figure(p.text(Field::EmployeeNI)) + rows,
                    0.001);
    }
}

// The check before Calc summed every row as a magnitude: a Loan of 999,999,999,000.00 against pay
// of 2,000.00 was refused as "Tax.Gross to date is too large", which would be 2,000.00. Each figure
// is netted as the calculation nets it, and the one named is the one that reaches the limit.
TEST(FiguresTooLargeToWork, AreNettedAsTheCalculationNetsThem) {
    struct Row {
        const char* name;
        const char* amount;
        bool flag1;  // taxable, or taken before tax
        bool flag2;  // NI-able, or taken before NI
    };
    const struct {
        const char* name;
        std::vector<Row> payments;
        std::vector<Row> deductions;
        const char* taxGrossBroughtForward;
        const char* named;  // nullptr: calculates
    } cases[] = {
        {"a loan taken after tax",
         {{"Basic Pay", "2000", true, true}},
         {{"Loan", "999999999000", false, false}},
         "",
         nullptr},
        {"a loan taken before tax and NI",
         {{"Basic Pay", "2000", true, true}},
         {{"Loan", "999999999000", true, true}},
         "",
         nullptr},
        {"a refund before tax that adds to the taxable pay",
         {{"Basic Pay", "2000", true, true}},
         {{"Refund", "-999999999000", true, false}},
         "",
         "Tax.Gross to date"},
        {"a refund before NI that adds to the NI-able pay",
         {{"Basic Pay", "2000", true, true}},
         {{"Refund", "-999999999000", false, true}},
         "",
         "Earn For NI to date"},
        {"a benefit not paid, offset by the figure brought forward",
         {{"Basic Pay", "2000", true, false}, {"*Benefit", "1200000000000", true, false}},
         {},
         "-900000000000",
         "Tax.Gross this period"},
        {"pay and corrections that cancel",
         {{"Basic Pay", "2000", true, true},
          {"Bonus", "900000000000", true, true},
          {"Correction", "-900000000000", true, true}},
         {},
         "",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "1", "543L", "A ");
        if (*c.taxGrossBroughtForward) {
            p.editCumulative(kTaxGrossRow, QString::fromUtf8(c.taxGrossBroughtForward));
            p.leaveCumulatives();
        }
        for (std::size_t r = 0; r < c.payments.size(); ++r) {
            const Row& row = c.payments[r];
            addPayment(p, static_cast<int>(r), QString::fromUtf8(row.name),
                       QString::fromUtf8(row.amount), row.flag1, row.flag2);
        }
        for (std::size_t r = 0; r < c.deductions.size(); ++r) {
            const Row& row = c.deductions[r];
            addDeduction(p, static_cast<int>(r), QString::fromUtf8(row.name),
                         QString::fromUtf8(row.amount), row.flag1, row.flag2);
        }
        if (c.named) {
            EXPECT_FALSE(p.data().calcEnabled);
            EXPECT_FALSE(p.Calculate());
            ASSERT_EQ(h.messages.shown.size(), 1) << h.messages.shown.join(u" | "_qs).toStdString();
            EXPECT_EQ(h.messages.shown[0], u"The payslip cannot be calculated: "_qs +
                                               QString::fromUtf8(c.named) +
                                               u" is too large. The tax and NI tables work "
                                               u"figures under £1,000,000,000,000.00; correct the "
                                               u"figures to calculate."_qs);
            continue;
        }
        EXPECT_TRUE(p.data().calcEnabled);
        EXPECT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
    }
}

// With 10% of the pay taken before tax into a pension, two months of 499,999,999,999.99 were
// refused as "Earn For NI to date", which would be 999,999,999,999.98: the pension was added to
// the NI-able pay it is not taken from.
TEST(FiguresTooLargeToWork, APensionIsNotAddedToThePayItIsNotTakenFrom) {
    PayslipHarness h;
    CodeDefinition scheme = pensionScheme();
    scheme.pensEE = u"10"_qs;
    h.codes.add(scheme);
    Payslip& p = h.payslip;
    startPensionablePayslip(p, "3", u"Salary"_qs, u"499999999999.99"_qs);
    p.enterName(Grid::Deductions, 0, u"Pension"_qs);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    ASSERT_EQ(p.data().deductions[0].amount, u"50000000000"_qs);

    p.NextPeriod();
    EXPECT_TRUE(p.data().calcEnabled);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(p.toDate(ToDate::EarnForNI)[1], u"999999999999.98"_qs);
    EXPECT_EQ(p.toDate(ToDate::TaxGross)[1], u"899999999999.98"_qs);
}

// The check before Calc counted only what was typed; figures Calc made itself passed the limit
// unseen (monthly 2008-09, 543L, A, Basic Pay 2,000.00): a fixed pension of
// £10,000,000,000,000 calculated with Total Deductions £479.37, the row a text the grids count
// as nothing; a fixed 1e16 was kept as "1E+16"; 1001% of 999,999,999,999.99 as
// "10009999999999.9"; NI EE B/F 999,999,999,999.99 was carried forward as
// 1,000,000,000,170.16, which Next then refused; a Loan of 999,999,999,999.99 gave Total
// Deductions £1,000,000,000,479.36. Each is refused with one message naming the figure: a
// pension's contribution by the check before Calc, which counts it as Calc will take it, the rest
// by Calc, the payslip as it was; the largest under the limit still calculates.
TEST(FiguresCalcMakes, PastTheLimitAreRefusedWithOneMessageAndThePayslipAsItWas) {
    const struct {
        const char* name;
        const char* period;
        const char* pay;
        const char* pension;  // a scheme "Pension", taken after tax and NI: its employee's figure
        const char* pensionType;
        const char* loan;
        int row;  // a figure brought forward typed in this row
        const char* broughtForward;
        const char* named;  // nullptr: calculates
        // Named by the check before Calc, which counts a pension as Calc will take it: Calc is
        // off from the start.
        bool byTheCheck;
    } cases[] = {
        {"a fixed pension of ten million million", "1", "2000", "10000000000000", "£", "", 0, "",
         "the employee's figure \"10000000000000\" of the pension scheme \"Pension\"", false},
        {"a fixed pension written with an exponent", "1", "2000", "1e16", "£", "", 0, "",
         "the employee's figure \"1e16\" of the pension scheme \"Pension\"", false},
        {"a fixed pension of more than 15 digits", "1", "2000", "12,345,678,901,234.56", "£", "", 0,
         "", "the employee's figure \"12,345,678,901,234.56\" of the pension scheme \"Pension\"",
         false},
        {"a fixed pension past the range of a double", "1", "2000", "1e400", "£", "", 0, "",
         "the employee's figure \"1e400\" of the pension scheme \"Pension\"", false},
        {"a fixed pension of one million million", "1", "2000", "1000000000000", "£", "", 0, "",
         "the employee's figure \"1000000000000\" of the pension scheme \"Pension\"", false},
        {"1001% of the largest pay", "1", "999999999999.99", "1001", "%", "", 0, "",
         "the deduction \"Pension\"", true},
        {"a pension that takes its figure to date past the limit", "3", "2000", "600000000000", "£",
         "", kPensionEERow, "400000000000", "Pension EE to date", true},
        {"a pension that takes the deductions past the limit", "1", "2000", "600000000000", "£",
         "400000000000", 0, "", "the sum of the deduction rows", true},
        {"NI EE brought forward", "3", "2000", nullptr, "", "", kNatInsEERow, "999999999999.99",
         "Nat Ins EE C/F", false},
        {"a refund of the tax paid brought forward", "3", "2000", nullptr, "", "", kTaxPaidRow,
         "999999999999.99", "Net Pay", false},
        {"a loan with the tax and NI", "1", "2000", nullptr, "", "999999999999.99", 0, "",
         "Total Deductions", false},
        {"the pay taxed to date less the free pay", "1", "-999999999999.99", nullptr, "", "", 0, "",
         "P11 column 5", false},
        {"NI EE to the last penny", "3", "2000", nullptr, "", "", kNatInsEERow, "999999999829.82",
         nullptr, false},
        {"a loan to the last penny", "1", "2000", nullptr, "", "999999999520.62", 0, "", nullptr,
         false},
        {"a fixed pension to the last penny", "1", "2000", "999999999520.62", "£", "", 0, "",
         nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h;
        if (c.pension) {
            CodeDefinition scheme = pensionScheme();
            scheme.taxable.clear();
            scheme.pensEE = QString::fromUtf8(c.pension);
            scheme.pensEEType = QString::fromUtf8(c.pensionType);
            h.codes.add(scheme);
        }
        Payslip& p = h.payslip;
        startPensionablePayslip(p, c.period, u"Basic Pay"_qs, QString::fromUtf8(c.pay));
        if (c.pension) p.enterName(Grid::Deductions, 0, u"Pension"_qs);
        if (*c.loan) addDeduction(p, 1, u"Loan"_qs, QString::fromUtf8(c.loan), false, false);
        if (*c.broughtForward) {
            p.selectCumulativesView(CumulativesView::BroughtForward);
            p.editCumulative(c.row, QString::fromUtf8(c.broughtForward));
            p.leaveCumulatives();
        }
        const QStringList told{u"The payslip cannot be calculated: "_qs +
                               QString::fromUtf8(c.named ? c.named : "") +
                               u" is too large. The tax and NI tables work figures under "
                               u"£1,000,000,000,000.00; correct the figures to calculate."_qs};
        if (c.byTheCheck) {
            EXPECT_FALSE(p.data().calcEnabled);
            EXPECT_FALSE(p.Calculate());
            EXPECT_FALSE(p.data().PayslipCalculated);
            EXPECT_EQ(h.messages.shown, told);
            continue;
        }
        ASSERT_TRUE(p.data().calcEnabled) << h.messages.shown.join(u" | "_qs).toStdString();
        ASSERT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
        const PayslipData before = p.data();
        if (c.named) {
            // The message stands over the payslip as it was, not over the figures of the
            // calculation it ends (Total Deductions past the limit, the B/F view holding C/F
            // figures).
            std::optional<PayslipData> behind;
            h.messages.whileShown = [&] { behind = p.data(); };
            EXPECT_FALSE(p.Calculate());
            ASSERT_TRUE(behind.has_value());
            EXPECT_EQ(behind->cumulatives, before.cumulatives);
            EXPECT_EQ(behind->deductions, before.deductions);
            EXPECT_EQ(behind->fields, p.data().fields);
            EXPECT_EQ(h.messages.shown, told);
            const PayslipData& after = p.data();
            EXPECT_FALSE(after.PayslipCalculated);
            // The inputs as they were, and no result (Total Deductions, which showed the rows'
            // total, is cleared with the results, as after any calculation refused).
            for (int field = 0; field < kFieldCount; ++field) {
                if (static_cast<Field>(field) == Field::TotalDeductions) continue;
                EXPECT_EQ(after.fields[field], before.fields[field]) << field;
            }
            EXPECT_EQ(after.payments, before.payments);
            EXPECT_EQ(after.deductions, before.deductions);
            EXPECT_EQ(after.cumulatives, before.cumulatives);
            EXPECT_EQ(after.toDate, before.toDate);
            EXPECT_EQ(after.p11, before.p11);
            EXPECT_EQ(after.Pension_ER, before.Pension_ER);
            EXPECT_TRUE(p.text(Field::PayeTax).isEmpty());
            EXPECT_TRUE(p.text(Field::NetPay).isEmpty());
            continue;
        }
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
        // What a payslip that calculates shows, carries and stores is under the limit, each
        // figure a plain decimal, and it adds up.
        for (const ToDatePair& pair : p.data().toDate) {
            EXPECT_FALSE(pair[1].contains(u'E')) << pair[1].toStdString();
            EXPECT_LT(std::abs(figure(pair[1].isEmpty() ? u"0"_qs : pair[1])), 1e12)
                << pair[1].toStdString();
        }
        double rows = 0;
        for (const GridRow& deduction : p.data().deductions) {
            if (deduction.amount.isEmpty()) continue;
            EXPECT_FALSE(deduction.amount.contains(u'E')) << deduction.amount.toStdString();
            rows += figure(deduction.amount);
        }
        const double deductions = figure(p.text(Field::TotalDeductions));
        EXPECT_LT(deductions, 1e12);
        EXPECT_NEAR(deductions,
                    rows + figure(p.text(Field::PayeTax)) + figure(p.text(Field::EmployeeNI)),
                    0.001);
        EXPECT_EQ(p.text(Field::NetPay),
                  poundMoney(figure(p.text(Field::TotalPayments)) - deductions));
        // Next takes every figure carried forward as a figure brought forward it can work.
        p.NextPeriod();
        for (const QString& told : h.messages.shown)
            EXPECT_FALSE(told.contains(u"B/F"_qs)) << told.toStdString();
    }
}

// The check before Calc counted a pension row as typed (nothing), not as the contribution Calc
// takes (monthly 2008-09 month 3, 543L, A, Basic Pay 2,000.00 pensionable, a fixed £100 taken
// before tax): with Tax Gross B/F 999,999,998,099.99, Calc was off with "Tax.Gross to date is
// too large" though the figure to date is 999,999,999,999.99, while a sacrifice of 100.00 typed
// in the same place calculated. So with the scheme taken before tax and NI and Earn For NI B/F.
TEST(PensionSchemes, CheckBeforeCalcCountsTheContributionCalcTakes) {
    const struct {
        const char* name;
        bool beforeNI;
        int row;
        ToDate pair;
    } cases[] = {
        {"before tax", false, kTaxGrossRow, ToDate::TaxGross},
        {"before tax and NI", true, kEarnForNIRow, ToDate::EarnForNI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h;
        CodeDefinition scheme = pensionScheme(c.beforeNI);
        scheme.pensEE = u"100"_qs;
        scheme.pensEEType = u"£"_qs;
        h.codes.add(scheme);
        Payslip& p = h.payslip;
        startPensionablePayslip(p, "3", u"Basic Pay"_qs, u"2000.00"_qs);
        p.enterName(Grid::Deductions, 0, u"Pension"_qs);
        p.selectCumulativesView(CumulativesView::BroughtForward);
        p.editCumulative(c.row, u"999999998099.99"_qs);
        p.leaveCumulatives();
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_TRUE(p.data().calcEnabled);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.data().deductions[0].amount, u"100"_qs);
        EXPECT_EQ(p.toDate(c.pair)[1], u"999999999999.99"_qs);
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
    }
}

// A percentage contribution was rounded twice: the double of pay × rate / 100 was read at 15
// significant digits, then taken to the penny. 3.3333% of 882,737,000.12 is exactly
// 29,424,272.42499996 and was taken as 29,424,272.43, with the taxable pay, the totals, net pay
// and the employer's figure after it. Each contribution is now its exact figure taken to the
// nearest penny, a half penny up, for a rate and a percentage disregard alike.
TEST(PensionSchemes, PercentageContributionIsRoundedOnceFromItsExactFigure) {
    const struct {
        const char* pay;
        const char* rate;
        const char* disregard;
        const char* disregardType;
        const char* employee;
        const char* employer;  // the same scheme's employer's rate of 1%
    } cases[] = {
        {"882737000.12", "3.3333", "0", "%", "29424272.42", "8827370"},
        {"25682482449.22", "50.453", "0", "%", "12957582870.1", "256824824.49"},
        {"6162472063.71", "12.345", "0", "%", "760757176.26", "61624720.64"},
        {"999999999999.99", "5", "0", "%", "50000000000", "10000000000"},
        // Half a penny exactly goes up.
        {"10.10", "5", "0", "%", "0.51", "0.1"},
        {"0.30", "5", "0", "%", "0.02", "0"},
        // A percentage disregard: 12.652% of the pay is disregarded, and 20.28% of what is left
        // is exactly 130,349,611.4149997352.
        {"735849204.55", "20.28", "12.652", "%", "130349611.41", "6427495.63"},
        // A fixed disregard.
        {"1000.05", "5", "100", "£", "45", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + "% of " + c.pay);
        PayslipHarness h;
        CodeDefinition scheme = pensionScheme();
        scheme.pensEE = QString::fromUtf8(c.rate);
        scheme.pensER = u"1"_qs;
        scheme.pensDisgard = QString::fromUtf8(c.disregard);
        scheme.pensDisgardType = QString::fromUtf8(c.disregardType);
        h.codes.add(scheme);
        Payslip& p = h.payslip;
        startPensionablePayslip(p, "1", u"Basic Pay"_qs, QString::fromUtf8(c.pay));
        p.enterName(Grid::Deductions, 0, u"Pension"_qs);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.data().deductions[0].amount, QString::fromUtf8(c.employee));
        EXPECT_EQ(decimalText(p.data().Pension_ER), QString::fromUtf8(c.employer));
        // The pay taxed is the pay less the contribution shown.
        EXPECT_EQ(p.p11(P11::P112),
                  decimalDifference(formula::decimalOf(figure(QString::fromUtf8(c.pay))),
                                    figure(QString::fromUtf8(c.employee))));
    }
}

// A scheme's figure that was no figure was taken as 0 (strict, else the leading number): "abc"
// took no pension at all, without a word. It is told, naming the scheme and the figure, and Calc
// refuses; what the code dialog lets a user type as a figure still reads as it did.
TEST(PensionSchemes, FigureThatIsNoFigureIsToldNotTakenAsNothing) {
    const struct {
        const char* employee;
        const char* employer;
        const char* disregard;
        const char* told;     // the figure named; nullptr: calculates
        const char* amount;   // the pension row's amount when it calculates
        double employerPaid;  // the employer's contribution
    } cases[] = {
        {"abc", "3", "0", "the employee's figure \"abc\"", nullptr, 0},
        {"5", "3 per cent", "0", "the employer's figure \"3 per cent\"", nullptr, 0},
        {"5", "3", "5,5", "the disregard \"5,5\"", nullptr, 0},
        {"%", "3", "0", "the employee's figure \"%\"", nullptr, 0},
        {"5 ", " 3", "", nullptr, "100", 60},
        {"5%", "3 %", "0%", nullptr, "100", 60},
        {"2.5", "0", "  ", nullptr, "50", 0},
        {"10", "10", "1,000", nullptr, "100", 100},  // a thousand pounds of 2,000.00 is 10%
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.employee) + "/" + c.employer + "/" + c.disregard);
        PayslipHarness h;
        CodeDefinition scheme = pensionScheme();
        scheme.pensEE = QString::fromUtf8(c.employee);
        scheme.pensER = QString::fromUtf8(c.employer);
        scheme.pensDisgard = QString::fromUtf8(c.disregard);
        if (QString::fromUtf8(c.disregard).contains(u',')) scheme.pensDisgardType = u"£"_qs;
        h.codes.add(scheme);
        Payslip& p = h.payslip;
        startPensionablePayslip(p, "1", u"Basic Pay"_qs, u"2000.00"_qs);
        p.enterName(Grid::Deductions, 0, u"Pension"_qs);
        if (c.told) {
            EXPECT_FALSE(p.Calculate());
            ASSERT_EQ(h.messages.shown.size(), 1);
            EXPECT_EQ(h.messages.shown[0],
                      u"The payslip cannot be calculated: "_qs + QString::fromUtf8(c.told) +
                          u" of the pension scheme \"Pension\" is not a number. Type figures "
                          u"only in the scheme, such as 5, 2.5% or 100.00, or clear it."_qs);
            EXPECT_FALSE(p.data().PayslipCalculated);
            EXPECT_TRUE(p.data().deductions[0].amount.isEmpty());
            EXPECT_TRUE(p.text(Field::PayeTax).isEmpty());
            continue;
        }
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.data().deductions[0].amount.toStdString(), c.amount);
        EXPECT_DOUBLE_EQ(p.data().Pension_ER, c.employerPaid);
    }
}

// Monthly 2008-09, month 3, 543L, Basic Pay 2,000.00 calculated; then Tax Gross B/F typed over:
// the results stayed on screen, Next stayed on and carried the old figures forward into month 4,
// dropping the edit. A figure changed brings the results down as any other input does; one typed
// again as it stands leaves them.
TEST(BroughtForwardFigures, ChangedAfterCalcClearTheResultsTheyWereWorkedOn) {
    const struct {
        const char* typed;
        bool cleared;
        bool calcEnabled;
        const char* taxGrossCarried;  // after Calc, when it can be worked
    } cases[] = {
        {"5000", true, true, "7000"},
        {"4,0,0,0", true, false, nullptr},
        {"4,000", false, true, nullptr},  // the figure it was worked on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "3", "543L", "A ");
        addPayment(p, 0, u"Basic Pay"_qs, u"2,000.00"_qs);
        p.editCumulative(kTaxGrossRow, u"4000"_qs);
        p.leaveCumulatives();
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        p.selectCumulativesView(CumulativesView::BroughtForward);
        p.editCumulative(kTaxGrossRow, QString::fromUtf8(c.typed));
        p.leaveCumulatives();

        const PayslipData& d = p.data();
        EXPECT_EQ(d.PayslipCalculated, !c.cleared);
        EXPECT_EQ(d.toolEnabled[static_cast<int>(Tool::Next)], !c.cleared);
        EXPECT_EQ(p.text(Field::NetPay).isEmpty(), c.cleared);
        EXPECT_EQ(p.text(Field::PayeTax).isEmpty(), c.cleared);
        EXPECT_EQ(d.calcEnabled, c.calcEnabled);
        if (c.cleared) {
            // Next has nothing to carry forward.
            p.NextPeriod();
            EXPECT_EQ(p.text(Field::Period), u"3"_qs);
        }
        if (!c.taxGrossCarried) continue;
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.toDate(ToDate::TaxGross)[1], QString::fromUtf8(c.taxGrossCarried));
        p.NextPeriod();
        EXPECT_EQ(p.toDate(ToDate::TaxGross)[0], QString::fromUtf8(c.taxGrossCarried));
    }
}

// A year of equal monthly pay in 2007-08: on the cumulative basis the tax paid by month 12 is
// the tax on the year's pay with the year's whole allowance and bands, however the months
// before 18 May were taxed. 30000 less 12 × 435.76 free pay is 24770.88 taxable: 223.00
// on the first 2230 and 22% of 22540 (4958.80) is 5181.80. NI is 227.15 a month, 2725.80 a
// year; the employer's 264.32 a month, 3171.84.
TEST_F(WorkedPayslips, AYearOfMonthlyPayAddsUpToTheYearsTax) {
    p.start();
    setHeader(p, "Monthly", "07/08", "1", "522L", "A ");
    addPayment(p, 0, u"Basic Pay"_qs, u"2500.00"_qs);
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        if (month > 1) p.NextPeriod();
        ASSERT_EQ(p.text(Field::Period), QString::number(month));
        // Months 2 and 6 are dated by the day they are paid.
        if (month == 2) p.setText(Field::PayDate, u"25/05/2007"_qs);
        if (month == 6) p.setText(Field::PayDate, u"25/09/2007"_qs);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::EmployeeNI), u"227.15"_qs);
    }
    const auto& cumulatives = p.data().cumulatives;
    EXPECT_PENNY(cumulatives[kGrossPayRow], 30000);
    EXPECT_PENNY(cumulatives[kTaxGrossRow], 30000);
    EXPECT_PENNY(cumulatives[kTaxPaidRow], 5181.80);
    EXPECT_PENNY(cumulatives[kEarnForNIRow], 30000);
    EXPECT_PENNY(cumulatives[kNatInsERRow], 3171.84);
    EXPECT_PENNY(cumulatives[kNatInsEERow], 2725.80);
    EXPECT_PENNY(p.p11(P11::P114a), 5229.12);

    p.NextPeriod();
    EXPECT_EQ(h.messages.shown.back(), u"Last tax period of tax year"_qs);
}

// A contracted-out director on the annual basis, 2008-09, category D, 5000 in month 1 and 5000
// in month 2. Month 1: 5000 to date lies between the LEL (4680) and the ET (5435): no
// contributions, rebates of 1.6% (5.12) and 3.7% (11.84) on 320, the employee's rebate passed to
// the employer (-11.84 - 5.12 = -16.96). Month 2: 10000 to date: 755 in the rebate band, 4565
// above the ET: employee 429.11 - 12.08 = 417.03, employer 415.41 (415.415 is no penny up) -
// 27.93 = 387.48. The engine's figures are the year's to date: they replace those brought
// forward, and only the employee's NI of the month is shown.
TEST_F(WorkedPayslips, AnnualDirectorsFiguresToDateReplaceThoseBroughtForward) {
    p.start();
    setHeader(p, "Monthly", "08/09", "1", "543L", "D ");
    p.setText(Field::PayDate, u"25/05/2008"_qs);  // month 2 is paid on a date
    p.clickDirector();
    p.setDirectorBasis(true);
    addPayment(p, 0, u"Director's Fee"_qs, u"5000.00"_qs);

    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(p.text(Field::EmployeeNI), u"0.00"_qs);
    EXPECT_PENNY(p.data().cumulatives[kNatInsERRow], -16.96);
    EXPECT_PENNY(p.data().cumulatives[kNatInsEERow], 0);
    EXPECT_PENNY(p.toDate(ToDate::NIRebateEE)[1], 5.12);
    EXPECT_PENNY(p.toDate(ToDate::NIRebate)[1], 16.96);

    p.NextPeriod();
    ASSERT_TRUE(p.Calculate());
    EXPECT_EQ(p.text(Field::EmployeeNI), u"417.03"_qs);
    EXPECT_PENNY(p.data().cumulatives[kEarnForNIRow], 10000);
    EXPECT_PENNY(p.data().cumulatives[kNatInsERRow], 387.48);
    EXPECT_PENNY(p.data().cumulatives[kNatInsEERow], 417.03);
    EXPECT_PENNY(p.toDate(ToDate::NIRebateEE)[1], 12.08);
    EXPECT_PENNY(p.toDate(ToDate::NIRebate)[1], 40.01);
    EXPECT_PENNY(p.p11(P11::P111e), 417.03);
    EXPECT_PENNY(p.p11(P11::P111d), 804.51);

    // Worked again, the month gives the same figures.
    ASSERT_TRUE(p.Calculate());
    EXPECT_EQ(p.text(Field::EmployeeNI), u"417.03"_qs);
    EXPECT_PENNY(p.toDate(ToDate::NIRebate)[1], 40.01);
    EXPECT_PENNY(p.data().cumulatives[kNatInsERRow], 387.48);
}

// Category X pays no contributions. On the director's annual basis the engine's figures replace
// the year's to date, so a director who moves to X mid-year must keep the NI already paid: the
// month adds nothing and takes nothing away. Month 1 (category D, 10000): employee 417.03,
// employer 387.48, rebates 12.08 and 27.93, as worked above.
TEST_F(WorkedPayslips, AnnualDirectorInCategoryXWasRefundedTheNIPaidToDate) {
    p.start();
    setHeader(p, "Monthly", "08/09", "1", "543L", "D ");
    p.setText(Field::PayDate, u"25/05/2008"_qs);
    p.clickDirector();
    p.setDirectorBasis(true);
    addPayment(p, 0, u"Director's Fee"_qs, u"10000.00"_qs);
    ASSERT_TRUE(p.Calculate());
    ASSERT_EQ(p.text(Field::EmployeeNI), u"417.03"_qs);

    p.NextPeriod();
    p.setText(Field::NICode, u"X "_qs);
    p.editAmount(Grid::Payments, 0, u"5000.00"_qs);
    ASSERT_TRUE(p.Calculate());
    EXPECT_EQ(p.text(Field::EmployeeNI), u"0.00"_qs);
    EXPECT_PENNY(p.data().cumulatives[kNatInsEERow], 417.03);
    EXPECT_PENNY(p.data().cumulatives[kNatInsERRow], 387.48);
    EXPECT_PENNY(p.toDate(ToDate::NIRebateEE)[1], 12.08);
    EXPECT_PENNY(p.toDate(ToDate::NIRebate)[1], 40.01);
    EXPECT_EQ(p.data().p11[int(P11::P111e)], u"0"_qs);
    EXPECT_NEAR(figure(p.text(Field::NetPay)), 5000 - figure(p.text(Field::PayeTax)), 0.001);
}

// A director appointed in the year, off the annual basis, is banded each period against the
// pay period's own limits (2008-09, category A: weekly ET 105 and UEL 770, monthly ET 453 and
// UEL 3337). 1000 a week: 11% of 665 (73.15) and 1% of 230 (2.30), employer 12.8% of 895
// (114.56). 4000 in month 7: 11% of 2884 (317.24) and 1% of 663 (6.63); employer 12.8% of 2884
// (369.152) and of 663 (84.864), each taken to pence: 454.01. Banded against the
// limits of 26 weeks of appointment instead, a week paid nothing and a month 141.02.
TEST(DirectorsAppointedInTheYear, WeeklyOrMonthlyPayWasBandedAgainstTheWholeAppointment) {
    struct Case {
        const char* name;
        const char* frequency;
        const char* period;
        const char* pay;
        const char* ni;
        double employer;
    } cases[] = {
        {"weekly", "Weekly", "27", "1000.00", "75.45", 114.56},
        {"monthly", "Monthly", "7", "4000.00", "323.87", 454.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, c.frequency, "08/09", c.period, "543L", "A ");
        p.clickDirector();
        p.clickDirector();
        ASSERT_EQ(p.text(Field::Dir), u"P"_qs);
        p.setText(Field::Wks, u"26"_qs);
        addPayment(p, 0, u"Director's Fee"_qs, QString::fromUtf8(c.pay));
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::EmployeeNI).toStdString(), c.ni);
        EXPECT_PENNY(p.data().cumulatives[kNatInsERRow], c.employer);
        // The next week is banded the same way.
        if (QString::fromUtf8(c.frequency) == u"Weekly") {
            p.NextPeriod();
            ASSERT_TRUE(p.Calculate());
            EXPECT_EQ(p.text(Field::EmployeeNI).toStdString(), c.ni);
        }
    }
}

// A director off the annual basis paid weekly is banded week by week, but the year's NI is that
// of the annual earnings period: week 52 puts it right. 2008-09, category A, weeks of 80, 250,
// 1200 and 600 in turn (27690) and a bonus of 15000 in week 30: 42690 in the year, 11% of 34605
// (40040 - 5435) is 3806.55 and 1% of 2650 is 26.50; the employer 12.8% of 34605 and of 2650,
// 4429.44 + 339.20. Week 53 (500) is worked on the year's 43190 in the same way: 5.00 more.
TEST_F(WorkedPayslips, WeeklyDirectorsYearWasNeverPutRightOnTheAnnualBasis) {
    ASSERT_NO_FATAL_FAILURE(startWeeklyDirector(u"80.00"_qs));
    const char* const pays[] = {"80.00", "250.00", "1200.00", "600.00"};
    for (int week = 1; week <= 52; ++week) {
        SCOPED_TRACE(week);
        if (week > 1) p.NextPeriod();
        ASSERT_EQ(p.text(Field::Period), QString::number(week));
        p.editAmount(Grid::Payments, 0,
                     week == 30 ? u"15250.00"_qs : QString::fromUtf8(pays[(week - 1) % 4]));
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    }
    const auto& cumulatives = p.data().cumulatives;
    EXPECT_PENNY(cumulatives[kEarnForNIRow], 42690);
    EXPECT_PENNY(cumulatives[kNatInsEERow], 3833.05);
    EXPECT_PENNY(cumulatives[kNatInsERRow], 4768.64);
    EXPECT_PENNY(p.p11(P11::P111e), 3833.05);
    // Only what the year still owes is taken in week 52.
    EXPECT_NEAR(figure(p.text(Field::EmployeeNI)), 3833.05 - figure(p.toDate(ToDate::NatInsEE)[0]),
                0.004);

    p.NextPeriod();
    ASSERT_EQ(p.text(Field::Period), u"53"_qs);
    p.editAmount(Grid::Payments, 0, u"500.00"_qs);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(p.text(Field::EmployeeNI), u"5.00"_qs);
    EXPECT_PENNY(cumulatives[kNatInsEERow], 3838.05);
    EXPECT_PENNY(cumulatives[kNatInsERRow], 4832.64);
}

// A weekly director off the annual basis paid in week 49 for three weeks in advance is paid into
// week 52: that is the year's last payment, worked on the annual basis. 2008-09, category A,
// 500.00 a week for weeks 1 to 48 and 12,000.00 in week 49: 36000 in the year, 11% of 30565
// (36000 - 5435) is 3362.15, the employer's 12.8% 3912.32. Banded a week at a time the year came
// to 2467.40 (employer 3909.12), and a week 52 with no pay then took the other 894.75.
TEST_F(WorkedPayslips, WeeklyDirectorPaidInAdvanceIntoWeek52WasNeverPutOnTheAnnualBasis) {
    ASSERT_NO_FATAL_FAILURE(startWeeklyDirector(u"500.00"_qs));
    for (int week = 1; week <= 49; ++week) {
        SCOPED_TRACE(week);
        if (week > 1) p.NextPeriod();
        ASSERT_EQ(p.text(Field::Period), QString::number(week));
        if (week == 49) {
            p.setText(Field::Adv, u"3 "_qs);
            p.editAmount(Grid::Payments, 0, u"12000.00"_qs);
        }
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    }
    const auto& cumulatives = p.data().cumulatives;
    EXPECT_PENNY(cumulatives[kEarnForNIRow], 36000);
    EXPECT_PENNY(cumulatives[kNatInsEERow], 3362.15);
    EXPECT_PENNY(cumulatives[kNatInsERRow], 3912.32);
    EXPECT_EQ(p.text(Field::EmployeeNI), u"1,276.55"_qs);  // 3362.15 less 48 weeks of 43.45

    // Weeks 50 to 52 paid nothing: the year's NI is paid already.
    for (int week = 50; week <= 52; ++week) {
        SCOPED_TRACE(week);
        p.NextPeriod();
        ASSERT_EQ(p.text(Field::Period), QString::number(week));
        if (week == 50) {
            p.setText(Field::Adv, u"0 "_qs);
            p.editAmount(Grid::Payments, 0, u"0.00"_qs);
        }
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::EmployeeNI), u"0.00"_qs);
    }
    EXPECT_PENNY(cumulatives[kNatInsEERow], 3362.15);
    EXPECT_PENNY(cumulatives[kNatInsERRow], 3912.32);
}

// No more than half the pay may be taken under a K code: half of 77.91 is 38.955, so 38.95 at
// most (2006-07 week 7, K900, category D); half of 207.61 is 103.805, so 103.80 (2008-09 month 8,
// K850). The limit was rounded up to the half penny's next penny.
TEST(KCodes, TheLimitOfHalfThePayWasRoundedUpPastHalf) {
    struct Case {
        const char* name;
        const char* frequency;
        const char* year;
        const char* period;
        const char* code;
        const char* category;
        const char* pay;
        const char* paye;
    } cases[] = {
        {"weekly", "Weekly", "06/07", "7", "K900", "D ", "77.91", "38.95"},
        {"monthly", "Monthly", "08/09", "8", "K850", "A ", "207.61", "103.80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, c.frequency, c.year, c.period, c.code, c.category);
        addPayment(p, 0, u"Basic Pay"_qs, QString::fromUtf8(c.pay));
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::PayeTax).toStdString(), c.paye);
        EXPECT_PENNY(p.p11(P11::P116b), figure(QString::fromUtf8(c.paye)));
        // What the limit held back is carried: the tax before the limit less the tax taken.
        EXPECT_PENNY(p.p11(P11::P118), figure(p.p11(P11::P116a)) - figure(p.text(Field::PayeTax)));
    }
}

// A negative pay under a K code (2008-09, week 1, K100, -500.00): the engine finds no tax, and
// half the pay (-250) is no limit below nothing, so nothing is taken, refunded or held back.
TEST(KCodes, NegativePayWasRefundedTaxNeverPaid) {
    PayslipHarness h;
    Payslip& p = h.payslip;
    p.start();
    setHeader(p, "Weekly", "08/09", "1", "K100", "A ");
    addPayment(p, 0, u"Basic Pay"_qs, u"-500.00"_qs);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(p.text(Field::PayeTax), u"0.00"_qs);
    EXPECT_PENNY(p.data().cumulatives[kKNotCollRow], 0);
    EXPECT_PENNY(p.data().cumulatives[kTaxPaidRow], 0);
    EXPECT_PENNY(p.p11(P11::P118), 0);
    EXPECT_EQ(p.text(Field::NetPay), u"-£500.00"_qs);
}

// A pension scheme typed in another letter case is still the scheme (2008-09, month 1, 2000.00,
// 5% employee and 3% employer): pension 100.00, employer 60, PAYE 289.20 on the 1900 left.
TEST(PensionSchemes, SchemeTypedInAnotherLetterCasePaidNoPension) {
    PayslipHarness h;
    h.codes.add(CodeDefinition{u"Pension"_qs, CodeType::Deduction, u"Y"_qs, u""_qs, u""_qs, u"Y"_qs,
                               u"5"_qs, u"%"_qs, u"3"_qs, u"%"_qs, u"0"_qs, u"%"_qs});
    Payslip& p = h.payslip;
    p.start();
    setHeader(p, "Monthly", "08/09", "1", "543L", "A ");
    addPayment(p, 0, u"Salary"_qs, u"2000.00"_qs);
    makePensionable(p, 0);
    p.enterName(Grid::Deductions, 0, u"pension"_qs);
    EXPECT_EQ(p.data().deductions[0].name, u"Pension"_qs);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(p.data().deductions[0].amount, u"100"_qs);
    EXPECT_EQ(p.data().Pension_ER, 60);
    EXPECT_EQ(p.text(Field::PayeTax), u"289.20"_qs);
}

// A percentage scheme's contributions are taken in whole pence, and the pay after them is the
// pay less what the payslip shows. 2008-09, month 1, 543L: 5% of 1,000.27 is 50.0135, taken as
// 50.01; the taxable pay 950.26 less 453.26 free pay is 497, 20% of it 99.40. Kept to the
// fraction the pay for tax was 950.2565 and the tax 99.20 on its whole pounds 496.
TEST(PensionSchemes, PercentageContributionWasKeptToAFractionOfAPenny) {
    struct Case {
        const char* name;
        const char* pay;
        const char* employeeRate;
        const char* employerRate;
        const char* employee;  // the row's amount, as kept
        double employer;
        const char* paye;
        const char* taxableToDate;
    } cases[] = {
        {"below a half penny", "1000.27", "5", "3", "50.01", 30.01, "99.40", "950.26"},
        // 5% of 1000.10 is 50.005 and 3% of 1000.50 is 30.015: a half penny goes up.
        {"a half penny", "1000.10", "5", "3", "50.01", 30, "99.20", "950.09"},
        {"a half penny of the employer's", "1000.50", "5", "3", "50.03", 30.02, "99.40", "950.47"},
        // 7% of 1000.27 is 70.0189.
        {"above a half penny", "1000.27", "7", "7", "70.02", 70.02, "95.20", "930.25"},
        // 5% of -1.10 is -0.055: a pension paid back is taken to pence as the row shows it.
        {"a negative half penny", "-1.10", "5", "5", "-0.06", -0.06, "0.00", "-1.04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h;
        h.codes.add(CodeDefinition{u"Pension"_qs, CodeType::Deduction, u"Y"_qs, u""_qs, u""_qs,
                                   u"Y"_qs, QString::fromUtf8(c.employeeRate), u"%"_qs,
                                   QString::fromUtf8(c.employerRate), u"%"_qs, u"0"_qs, u"%"_qs});
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "1", "543L", "A ");
        addPayment(p, 0, u"Basic Pay"_qs, QString::fromUtf8(c.pay));
        makePensionable(p, 0);
        p.chooseCode(Grid::Deductions, 0, u"Pension"_qs);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.data().deductions[0].amount.toStdString(), c.employee);
        EXPECT_DOUBLE_EQ(p.data().Pension_ER, c.employer);
        EXPECT_EQ(p.text(Field::PayeTax).toStdString(), c.paye);
        const auto& cumulatives = p.data().cumulatives;
        EXPECT_EQ(cumulatives[kPensionEERow].toStdString(), c.employee);
        EXPECT_EQ(cumulatives[kTaxGrossRow].toStdString(), c.taxableToDate);
        EXPECT_EQ(p.toDate(ToDate::TaxGross)[1].toStdString(), c.taxableToDate);
        EXPECT_EQ(p.p11(P11::P112).toStdString(), c.taxableToDate);
        // Net pay is the pay less what the payslip shows.
        EXPECT_NEAR(figure(p.text(Field::NetPay)),
                    figure(QString::fromUtf8(c.pay)) - figure(QString::fromUtf8(c.employee)) -
                        figure(p.text(Field::PayeTax)) - figure(p.text(Field::EmployeeNI)),
                    0.001);
    }
}

// Figures kept to date were summed in binary. 2008-09, 543L, 5% pension before tax: 1,000.27 in
// month 3, -1,000.27 (a correction) in month 4 and 1,000.27 again in month 5. Month 4's taxable
// pay to date, 950.26 - 1,000.27 + 50.01, was kept and stored as 7.105427357601E-15; a tax paid
// brought forward of -999,999,999,999.99 with 2,000.00 of pay kept 309.199951171875 paid to
// date where 309.20 of tax is due (a PAYE that a payslip now refuses as past the working limit:
// -999,999,998,999.99, the largest refund under it, is worked to the penny too).
TEST(KeptFigures, CarriedForwardFiguresHeldABinaryRemainder) {
    {
        PayslipHarness h;
        h.codes.add(pensionScheme());
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "3", "543L", "A ");
        addPayment(p, 0, u"Basic Pay"_qs, u"1000.27"_qs);
        makePensionable(p, 0);
        p.chooseCode(Grid::Deductions, 0, u"Pension"_qs);
        const struct {
            const char* pay;
            const char* taxableToDate;
            const char* pensionToDate;
        } months[] = {
            {"1000.27", "950.26", "50.01"}, {"-1000.27", "0", "0"}, {"1000.27", "950.26", "50.01"}};
        for (const auto& month : months) {
            SCOPED_TRACE(p.text(Field::Period).toStdString());
            p.editAmount(Grid::Payments, 0, QString::fromUtf8(month.pay));
            ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
            EXPECT_EQ(p.toDate(ToDate::TaxGross)[1].toStdString(), month.taxableToDate);
            EXPECT_EQ(p.p11(P11::P113).toStdString(), month.taxableToDate);
            EXPECT_EQ(p.toDate(ToDate::PensionEE)[1].toStdString(), month.pensionToDate);
            const PayslipRecord record = snapshot(p, StoreKind::Store);
            EXPECT_EQ(record[PayslipColumn::Tax_Gross].toStdString(), month.taxableToDate);
            p.NextPeriod();
        }
    }
    {
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Monthly", "08/09", "1", "543L", "A ");
        addPayment(p, 0, u"Basic Pay"_qs, u"2000.00"_qs);
        p.selectCumulativesView(CumulativesView::BroughtForward);
        p.editCumulative(kTaxPaidRow, u"-999,999,998,999.99"_qs);
        p.leaveCumulatives();
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::PayeTax), u"999,999,999,309.19"_qs);
        EXPECT_EQ(p.toDate(ToDate::TaxPaid)[1], u"309.2"_qs);
        EXPECT_EQ(p.p11(P11::P116), u"309.2"_qs);
    }
}

// Up to the working limit the engines work every figure to the penny. Past a pay of about
// £25,000,000,000 a period the tax of the 40% band was cut from a quotient already rounded to 15
// significant digits: 2007-08, month 1 basis, 522L, 30,000,000,435.76 paid PAYE of
// 11,999,999,458.70 where 40% of the whole pounds above the band gives ...458.69. Above the top
// limits each whole £1,000 more pay is 400.00 more tax, 10.00 more employee's NI (1%) and 128.00
// more employer's NI (12.8%) in every year, frequency and NI method.
TEST(LargestFigures, EachThousandPoundsMoreIsTaxedAndInsuredToThePennyUpToTheLimit) {
    const struct {
        const char* year;
        const char* code;
        std::int64_t reference;  // in pence; monthly, 1,000,000.00 above the free pay
    } years[] = {{"05/06", "489L", 100040825},
                 {"06/07", "503L", 100041992},
                 {"07/08", "522L", 100043576},
                 {"08/09", "543L", 100045326}};
    const struct {
        const char* frequency;
        const char* period;
    } frequencies[] = {{"Weekly", "1"}, {"Fortnightly", "2"}, {"Lunar", "4"}, {"Monthly", "1"}};
    // Thousands of pounds more than the reference pay, up to the largest under the limit.
    std::vector<std::int64_t> thousands = {24999000, 29999000, 123456789, 499999000, 998998999};
    for (std::uint64_t state = 7; thousands.size() < 24;) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        thousands.push_back(static_cast<std::int64_t>((state >> 33) % 998998999) + 1);
    }
    // PAYE, the employee's NI and the employer's NI, in pence.
    using Figures = std::array<std::int64_t, 3>;
    auto pence = [](const QString& text) { return std::llround(figure(text) * 100); };
    auto work = [&pence](const char* year, const char* code, const char* frequency,
                         const char* period, bool table,
                         std::int64_t pay) -> std::optional<Figures> {
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, frequency, year, period, code, "A ");
        if (table) p.clickMethod();
        addPayment(
            p, 0, u"Basic Pay"_qs,
            QString::number(pay / 100) + u'.' + QString::number(pay % 100).rightJustified(2, u'0'));
        if (!p.Calculate()) {
            ADD_FAILURE() << pay << ": " << h.messages.shown.join(u" | "_qs).toStdString();
            return std::nullopt;
        }
        return Figures{pence(p.text(Field::PayeTax)), pence(p.text(Field::EmployeeNI)),
                       pence(p.data().cumulatives[kNatInsERRow])};
    };
    for (const auto& y : years) {
        for (const auto& f : frequencies) {
            for (const bool table : {false, true}) {
                SCOPED_TRACE(std::string(y.year) + " " + f.frequency +
                             (table ? " table" : " exact"));
                const auto reference =
                    work(y.year, y.code, f.frequency, f.period, table, y.reference);
                ASSERT_TRUE(reference);
                for (const std::int64_t more : thousands) {
                    const std::int64_t pay = y.reference + more * 100000;
                    SCOPED_TRACE(pay);
                    const auto worked = work(y.year, y.code, f.frequency, f.period, table, pay);
                    ASSERT_TRUE(worked);
                    EXPECT_EQ((*worked)[0], (*reference)[0] + more * 40000);
                    EXPECT_EQ((*worked)[1], (*reference)[1] + more * 1000);
                    EXPECT_EQ((*worked)[2], (*reference)[2] + more * 12800);
                }
            }
        }
    }
}

// The list offers 0 to 9 weeks paid in advance; any other count is kept within it. 2008-09 week
// 3, 543L, 800.00: 11% of 665 (770 - 105) and 1% of 30 is 73.45 for one week; 2,000.00 over ten
// weeks is 200 a week, 11% of 95 is 10.45 a week, 104.50. "-2" worked as no week at all gave
// 0.00, "-1" divided by nothing.
TEST(WeeksInAdvance, CountsOutsideTheListWereWorked) {
    struct Case {
        const char* advance;
        const char* pay;
        const char* ni;
    } cases[] = {
        {"0 ", "800.00", "73.45"},   {"-2", "800.00", "73.45"},   {"-1", "800.00", "73.45"},
        {"9 ", "2000.00", "104.50"}, {"12", "2000.00", "104.50"}, {"1e9", "2000.00", "104.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advance);
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, "Weekly", "08/09", "3", "543L", "A ");
        p.setText(Field::Adv, QString::fromUtf8(c.advance));
        addPayment(p, 0, u"Basic Pay"_qs, QString::fromUtf8(c.pay));
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.text(Field::EmployeeNI).toStdString(), c.ni);
    }
}

// --- Invariants over generated payslips ------------------------------------------------------

// A valid payslip made from a seeded generator: any year, frequency, period, code and category,
// payments and deductions with random marks, sometimes a pension scheme and figures brought
// forward. `description` says what was made, to reproduce a failure.
class PayslipGenerator {
  public:
    explicit PayslipGenerator(unsigned seed) : random_(seed) {}

    void make(PayslipHarness& h) {
        Payslip& p = h.payslip;
        description_.clear();
        h.codes.add(CodeDefinition{u"Staff Pension"_qs, CodeType::Deduction, u"Y"_qs, u""_qs,
                                   u""_qs, u"Y"_qs, u"5"_qs, u"%"_qs, u"6"_qs, u"%"_qs, u"20"_qs,
                                   u"£"_qs});
        p.start();

        const QString frequency = pick(Payslip::frequencies());
        const QString year = pick(Payslip::taxYears());
        p.setText(Field::Frequency, frequency);
        p.setText(Field::TaxYear, year);
        p.setText(Field::Period, QString::number(period(frequency)));
        // Monthly periods 2 and 6 and four-weekly period 8 are paid on a date of the period.
        payOnADayOfThePeriod(p);
        p.setText(Field::Code, code(year));
        p.setText(Field::NICode, pick(Payslip::niCodes()));
        if (chance(4)) p.txtBasis_Click();
        if (chance(4)) p.clickMethod();
        if (frequency == u"Weekly" && chance(4))
            p.setText(Field::Adv, pick(Payslip::advanceWeeks()));
        const int director = between(0, 5);
        if (director >= 4) {
            p.clickDirector();  // A
            p.setDirectorBasis(chance(2));
            if (director == 5) {
                p.clickDirector();  // P
                p.setText(Field::Wks, QString::number(between(1, 52)));
            }
        }
        describe({frequency, year, u"period"_qs, p.text(Field::Period), u"code"_qs,
                  p.text(Field::Code), u"basis"_qs, p.text(Field::Basis), u"NI"_qs,
                  p.text(Field::NICode), p.text(Field::Method), u"adv"_qs, p.text(Field::Adv),
                  u"dir"_qs, p.text(Field::Dir),
                  p.data().DirectorAnnual ? u"annual"_qs : QString()});

        static const QStringList payments = {u"Basic Pay"_qs,    u"Overtime"_qs, u"Bonus"_qs,
                                             u"*Car Benefit"_qs, u"SSP"_qs,      u"SMP"_qs,
                                             u"Expenses"_qs};
        const int paymentRows = between(1, 6);
        for (int row = 0; row < paymentRows; ++row) {
            const QString name = pick(payments);
            addPayment(p, row, name, amount(0, name == u"Basic Pay" ? 6000 : 800),
                       chance(2) || row == 0, chance(2) || row == 0);
            if (chance(2)) {
                makePensionable(p, row);
            }
            const GridRow& made = p.data().payments[row];
            describe({u"pay"_qs, name, made.amount, made.flag1 ? u"T"_qs : QString(),
                      made.flag2 ? u"N"_qs : QString(),
                      p.data().paymentInputs[row].penable == u"Y" ? u"P"_qs : QString()});
        }
        static const QStringList deductions = {u"Union"_qs, u"Loan"_qs, u"Give As You Earn"_qs,
                                               u"AVC"_qs};
        const int deductionRows = between(0, 4);
        for (int row = 0; row < deductionRows; ++row) {
            if (chance(5)) {
                // A pension-scheme row: the calculation writes its amount.
                p.chooseCode(Grid::Deductions, row, u"Staff Pension"_qs);
                describe({u"deduct Staff Pension"_qs});
                continue;
            }
            const QString name = pick(deductions);
            addDeduction(p, row, name, amount(0, 300), chance(2), chance(3));
            if (chance(3)) p.setDeductionInputs(row, DeductionInputs{u"Y"_qs, QString()});
            const GridRow& made = p.data().deductions[row];
            describe({u"deduct"_qs, name, made.amount, made.flag1 ? u"BT"_qs : QString(),
                      made.flag2 ? u"BN"_qs : QString(),
                      p.data().deductionInputs[row].penable == u"Y" ? u"P"_qs : QString()});
        }
        if (chance(3)) {
            for (int row : {0, 1, 2, 3, 4, 5, int(kPensionEERow)}) {
                p.editCumulative(row, QString::number(between(0, 400000) / 100.0, 'f', 2));
            }
            p.leaveCumulatives();
            describe({u"brought forward typed"_qs});
        }
    }

    const std::string& description() const { return description_; }

    // A pay date within the period on screen, for the periods that are paid on a date.
    void payOnADayOfThePeriod(Payslip& p) {
        if (!p.data().payDateVisible) return;
        const TaxCalendar::Span span = TaxCalendar::PeriodDates(
            p.text(Field::Frequency), p.text(Field::Period).toInt(), p.text(Field::TaxYear));
        const QDate date = span.first.addDays(between(0, int(span.first.daysTo(span.last))));
        p.setText(Field::PayDate, date.toString(u"dd/MM/yyyy"_qs));
    }

  private:
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool chance(int oneIn) { return between(1, oneIn) == 1; }
    QString pick(const QStringList& list) {
        return list.at(between(0, static_cast<int>(list.size()) - 1));
    }
    void describe(const QStringList& words) {
        description_ += words.join(u' ').simplified().toStdString() + "; ";
    }

    int period(const QString& frequency) {
        if (frequency == u"Weekly") return between(1, 53);
        if (frequency == u"Fortnightly") return 2 * between(1, 27);
        if (frequency == u"Lunar") return 4 * between(1, 14);
        return between(1, 12);
    }

    QString code(const QString& year) {
        switch (between(0, 7)) {
            case 0:
                return u"BR"_qs;
            case 1:
                return u"D0"_qs;
            case 2:
                return u"NT"_qs;
            case 3:
                return u"0T"_qs;
            case 4:
                return u"K"_qs + QString::number(between(1, 1200));
            case 5:
                return QString::number(between(1, 1200)) + u'L';
            default:
                return p45Code(year);
        }
    }
    static QString p45Code(const QString& year) {
        if (year == u"05/06") return u"489L"_qs;
        if (year == u"06/07") return u"503L"_qs;
        if (year == u"07/08") return u"522L"_qs;
        return u"543L"_qs;
    }

    // Amounts as users type them: plain, with a thousands separator or a pound sign, or with a
    // fraction of a penny.
    QString amount(int low, int high) {
        const double value = between(low * 100, high * 100) / 100.0;
        switch (between(0, 6)) {
            case 6:  // a fraction of a penny, as hours times a rate can give
                return QString::number(between(low * 1000, high * 1000) / 1000.0, 'f', 3);
            case 0:
                return kUnitedKingdom.toString(value, 'f', 2);  // "1,234.50"
            case 1:
                return u"£"_qs + QString::number(value, 'f', 2);
            default:
                return QString::number(value, 'f', 2);
        }
    }

    std::mt19937 random_;
    std::string description_;
};

// Everything a calculation writes, to compare two calculations.
struct Figures {
    std::array<QString, kFieldCount> fields;
    std::array<QString, kCumulativeRows> cumulatives;
    std::array<QString, kP11Count> p11;
    std::array<ToDatePair, kToDateCount> toDate;
    std::array<GridRow, kDeductionRows> deductions;
    double rebate = 0;
    double rebateEE = 0;
    double pensionER = 0;

    explicit Figures(const PayslipData& d)
        : fields(d.fields),
          cumulatives(d.cumulatives),
          p11(d.p11),
          toDate(d.toDate),
          deductions(d.deductions),
          rebate(d.NI_Rebate),
          rebateEE(d.NI_Rebate_EE),
          pensionER(d.Pension_ER) {}
};

void expectSameFigures(const Figures& a, const Figures& b) {
    for (int i = 0; i < kFieldCount; ++i) EXPECT_EQ(a.fields[i], b.fields[i]) << "field " << i;
    for (int i = 0; i < kCumulativeRows; ++i)
        EXPECT_EQ(a.cumulatives[i], b.cumulatives[i]) << "cumulatives row " << i;
    for (int i = 0; i < kP11Count; ++i)
        EXPECT_EQ(a.p11[i], b.p11[i]) << p11Name(static_cast<P11>(i)).toStdString();
    for (int i = 0; i < kToDateCount; ++i) {
        EXPECT_EQ(a.toDate[i][0], b.toDate[i][0])
            << toDateBroughtForwardName(static_cast<ToDate>(i)).toStdString();
        EXPECT_EQ(a.toDate[i][1], b.toDate[i][1])
            << toDateName(static_cast<ToDate>(i)).toStdString();
    }
    for (int i = 0; i < kDeductionRows; ++i)
        EXPECT_EQ(a.deductions[i].amount, b.deductions[i].amount) << "deduction " << i;
    EXPECT_EQ(a.rebate, b.rebate);
    EXPECT_EQ(a.rebateEE, b.rebateEE);
    EXPECT_EQ(a.pensionER, b.pensionER);
}

// An amount as the user typed it: the locale's number with an optional pound sign.
double amountOf(const QString& text) {
    if (text.isEmpty()) return 0;
    bool ok = false;
    const double value = kUnitedKingdom.toDouble(QString(text).remove(u'£'), &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

// The period's figures as the grids hold them after a calculation.
struct GridSums {
    double payable = 0, taxable = 0, niable = 0, deducted = 0, beforeTax = 0, beforeNI = 0;
    double pensions = 0;
};

GridSums sumsOf(const PayslipData& d) {
    GridSums sums;
    for (const GridRow& row : d.payments) {
        const double value = amountOf(row.amount);
        if (row.amount.isEmpty()) continue;
        if (!row.name.startsWith(u'*')) sums.payable += value;
        if (row.flag1) sums.taxable += value;
        if (row.flag2) sums.niable += value;
    }
    for (int r = 0; r < kDeductionRows; ++r) {
        const GridRow& row = d.deductions[r];
        const double value = amountOf(row.amount);
        sums.deducted += value;
        if (row.amount.isEmpty()) continue;
        if (row.flag1) sums.beforeTax += value;
        if (row.flag2) sums.beforeNI += value;
        if (d.deductionInputs[r].pens == u"Y") sums.pensions += value;
    }
    return sums;
}

// An empty cell holds nothing yet: no pension row has ever been paid, say.
double figureOrNothing(const QString& text) {
    return text.isEmpty() ? 0 : figure(text);
}

double broughtForward(const Payslip& p, ToDate pair) {
    return figureOrNothing(p.toDate(pair)[0]);
}

// Half a penny, the most that showing a figure in pence can move it.
constexpr double kPenny = 0.005 + 1e-9;

TEST(PayslipInvariants, GeneratedPayslipsCalculateConsistently) {
    PayslipGenerator generator(20080406);
    for (int n = 0; n < 300; ++n) {
        PayslipHarness h;
        Payslip& p = h.payslip;
        generator.make(h);
        SCOPED_TRACE("payslip " + std::to_string(n) + ": " + generator.description());
        ASSERT_TRUE(p.ValidatePayslipInput());
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        const PayslipData& d = p.data();
        ASSERT_TRUE(d.PayslipCalculated);
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();

        // Calculating again changes nothing, nor does an amount changed and put back.
        const Figures once(d);
        ASSERT_TRUE(p.Calculate());
        expectSameFigures(once, Figures(d));
        const QString firstAmount = d.payments[0].amount;
        p.editAmount(Grid::Payments, 0, u"1.00"_qs);
        ASSERT_TRUE(p.Calculate());
        p.editAmount(Grid::Payments, 0, firstAmount);
        ASSERT_FALSE(d.PayslipCalculated);
        ASSERT_TRUE(p.Calculate());
        expectSameFigures(once, Figures(d));

        // Net pay is what is paid less what is taken, and the totals are the grids' sums with
        // the tax and NI of the period among the deductions.
        const GridSums sums = sumsOf(d);
        const double paye = figure(p.text(Field::PayeTax));
        const double ni = figure(p.text(Field::EmployeeNI));
        const double payments = figure(p.text(Field::TotalPayments));
        const double deductions = figure(p.text(Field::TotalDeductions));
        EXPECT_NEAR(payments, sums.payable, kPenny);
        EXPECT_NEAR(deductions, sums.deducted + paye + ni, kPenny);
        EXPECT_NEAR(figure(p.text(Field::NetPay)), payments - deductions, kPenny / 5);

        // What is carried forward is what was brought forward and this period.
        // The P11 columns: 2 the pay taxed in the period, 3 the taxable pay to date, 5 that less
        // the free pay and with the additional pay, 7 the tax taken.
        EXPECT_NEAR(figure(d.cumulatives[kTaxGrossRow]),
                    broughtForward(p, ToDate::TaxGross) + figure(p.p11(P11::P112)), kPenny);
        EXPECT_EQ(p.p11(P11::P113), d.cumulatives[kTaxGrossRow]);
        EXPECT_NEAR(
            figure(p.p11(P11::P115)),
            figure(p.p11(P11::P113)) - figure(p.p11(P11::P114a)) + figure(p.p11(P11::P114b)), 1e-6);
        EXPECT_EQ(p.p11(P11::P117), p.text(Field::PayeTax));
        EXPECT_NEAR(figure(d.cumulatives[kGrossPayRow]),
                    broughtForward(p, ToDate::GrossPay) + sums.payable, kPenny);
        EXPECT_NEAR(figure(d.cumulatives[kTaxGrossRow]),
                    broughtForward(p, ToDate::TaxGross) + sums.taxable - sums.beforeTax, kPenny);
        EXPECT_NEAR(figure(d.cumulatives[kTaxPaidRow]), broughtForward(p, ToDate::TaxPaid) + paye,
                    kPenny);
        EXPECT_NEAR(figure(d.cumulatives[kEarnForNIRow]),
                    broughtForward(p, ToDate::EarnForNI) + sums.niable - sums.beforeNI, kPenny);
        // On a director's annual basis the figure to date is the engine's and the NI shown is
        // that less the NI brought forward: the same sum.
        EXPECT_NEAR(figure(d.cumulatives[kNatInsEERow]), broughtForward(p, ToDate::NatInsEE) + ni,
                    kPenny);
        EXPECT_NEAR(figureOrNothing(d.cumulatives[kPensionEERow]),
                    broughtForward(p, ToDate::PensionEE) + sums.pensions, kPenny);

        // The next period starts from the figures carried forward.
        const QString period = p.text(Field::Period);
        const auto carried = d.toDate;
        p.NextPeriod();
        if (p.text(Field::Period) == period) {
            EXPECT_EQ(h.messages.shown.back(), u"Last tax period of tax year"_qs);
            continue;
        }
        generator.payOnADayOfThePeriod(p);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        for (int k = 0; k < kToDateCount; ++k) {
            EXPECT_EQ(d.toDate[k][0], carried[k][1])
                << toDateName(static_cast<ToDate>(k)).toStdString();
        }
        EXPECT_NEAR(figure(d.cumulatives[kTaxPaidRow]),
                    figure(carried[int(ToDate::TaxPaid)][1]) + figure(p.text(Field::PayeTax)),
                    kPenny);
        const Figures next(d);
        ASSERT_TRUE(p.Calculate());
        expectSameFigures(next, Figures(d));
    }
}

TEST(EndToEnd, FiguresAndEngineDatesDoNotDependOnTheLocale) {
    // The same monthly 543L payslip of 2,000.00, typed the way each locale writes numbers; the
    // engines get their dates day/month/year and the totals read the payslip's own figures.
    // In month 12, with nothing brought forward, the year's free pay covers the pay.
    struct Case {
        const char* name;
        QLocale locale;
        const char* amount;
        const char* period;
        const char* paye;
        const char* deductions;
        const char* net;
    } cases[] = {
        {"United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom), "2,000.00", "1",
         "309.20", "£479.37", "£1,520.63"},
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates), "2,000.00", "1",
         "309.20", "£479.37", "£1,520.63"},
        {"United States, month 12", QLocale(QLocale::English, QLocale::UnitedStates), "2000", "12",
         "0.00", "£170.17", "£1,829.83"},
        {"Germany", QLocale(QLocale::German, QLocale::Germany), "2.000,00", "1", "309.20",
         "£479.37", "£1,520.63"},
        {"Sweden", QLocale(QLocale::Swedish, QLocale::Sweden), "2000,00", "1", "309.20", "£479.37",
         "£1,520.63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h(nullptr, c.locale);
        Payslip& p = h.payslip;
        p.start();
        p.setText(Field::Period, QString::fromUtf8(c.period));
        p.editAmount(Grid::Payments, 0, QString::fromUtf8(c.amount));
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u'|').toStdString();
        EXPECT_TRUE(h.messages.shown.isEmpty());
        EXPECT_EQ(p.text(Field::PayeTax), QString::fromUtf8(c.paye));
        EXPECT_EQ(p.text(Field::EmployeeNI), u"170.17"_qs);
        EXPECT_EQ(p.text(Field::TotalDeductions), QString::fromUtf8(c.deductions));
        EXPECT_EQ(p.text(Field::NetPay), QString::fromUtf8(c.net));
    }
}

}  // namespace
}  // namespace levyline::payslip
