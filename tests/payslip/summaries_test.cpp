// The P11 lines, the period's figures and the payslip summary of payslips worked through the real
// engines.

#include <vector>

#include <gtest/gtest.h>

#include <QStringList>

#include "payslip/summaries.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

void setHeader(Payslip& p, const char* frequency, const char* year, const char* period,
               const char* code, const char* category) {
    p.setText(Field::Frequency, qs(frequency));
    p.setText(Field::TaxYear, qs(year));
    p.setText(Field::Period, qs(period));
    p.setText(Field::Code, qs(code));
    p.setText(Field::NICode, qs(category));
}

void addRow(Payslip& p, Grid grid, int row, const char* name, const char* amount, bool flag1,
            bool flag2) {
    p.editName(grid, row, qs(name));
    p.editFlag(grid, row, 1, flag1);
    p.editFlag(grid, row, 2, flag2);
    p.editAmount(grid, row, qs(amount));
}

// Month 7 of 2008-09 on 543L, category A: a pensionable salary of 2500.00 with 5% to the
// employee's pension scheme (125.00, taken before tax) and 3% from the employer (75.00), and
// 10.00 union dues. Brought forward: gross 15000, taxable 14400, tax 2500, NI-able 15000,
// employer NI 1500, employee NI 1300.
// Taxable to date 16775 less 7 months' free pay (3172.82) is 13602 whole pounds, all at 20%:
// 2720.40 to date, 220.40 this month. NI on 2500: 390 at the LEL, 63 up to the ET, 2047 above
// it; the employee's 11% of 2047 is 225.17, the employer's 12.8% 262.02. No statutory payments.
// Net pay: 2500 - 125 - 10 - 220.40 - 225.17 = 1919.43.
// A pensionable salary in payment row 0 with the scheme in deduction row 0.
void addPensionableSalary(Payslip& p, const char* amount) {
    addRow(p, Grid::Payments, 0, "Salary", amount, true, true);
    PaymentInputs inputs = p.data().paymentInputs[0];
    inputs.penable = qs("Y");
    p.setPaymentInputs(0, inputs);
    p.enterName(Grid::Deductions, 0, qs("Pension"));
}

class CalculatedPayslip : public ::testing::Test {
  protected:
    void SetUp() override {
        h.codes.add(pensionScheme());

        p.start();
        setHeader(p, "Monthly", "08/09", "7", "543L", "A ");
        PayslipHeader header;
        header.Title = qs("Mrs");
        header.Initials = qs("J");
        header.Surname = qs("Smith");
        header.Ref_Number = qs("E042");
        header.NI_Number = qs("AB123456C");
        header.Department = qs("Accounts");
        header.Payment_Date = qs("31/10/2008");
        header.Pay_Group = qs("Office");
        p.setHeader(header);

        addPensionableSalary(p, "2500.00");
        addRow(p, Grid::Deductions, 1, "Union", "10.00", false, false);
        const char* broughtForward[] = {"15000", "14400", "2500", "15000", "1500", "1300"};
        for (int row = 0; row < 6; ++row) p.editCumulative(row, qs(broughtForward[row]));
        p.leaveCumulatives();
    }

    void calculate() {
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(qs(" | ")).toStdString();
        ASSERT_EQ(p.text(Field::NetPay), qs("£1,919.43"));
    }

    PayslipHarness h;
    Payslip& p = h.payslip;
};

TEST_F(CalculatedPayslip, P11LinesShowTheCalculatedValuesUnderTheirColumns) {
    calculate();
    // Code, value and title of each line, as the clipboard takes them: column 2 the pay taxed in
    // the month (the pension taken before tax out), 3 the taxable pay to date, 5 that less the
    // free pay, 6 the tax due to date; every figure in pounds and pence.
    const QString expected =
        qs("1a\t390.00\t\tEarnings at the LEL (where earnings are equal to or exceed the LEL)\r\n"
           "1b\t63.00\t\tEarnings above the LEL up to and including the ET\r\n"
           "1c\t2,047.00\t\tEarnings above the ET, up to and including the UEL\r\n"
           "1d\t487.19\t\tTotal of Employee's and employer's contributions\r\n"
           "1e\t225.17\t\tEmployee's contributions due on all earnings above the ET\r\n"
           "1f\t\t\tStatutory Sick Pay (SSP)\r\n"
           "1g\t\t\tStatutory Maternity Pay (SMP)\r\n"
           "1h\t\t\tStatutory Paternity Pay (SPP)\r\n"
           "1i\t\t\tStatutory Adoption Pay (SAP)\r\n"
           "1j\t\t\tStudent Loan Deductions (see printed payslip)\r\n"
           "2\t2,375.00\t\tPay in the week or month including statutory payments "
           "(SSP/SMP/SPP/SAP)\r\n"
           "3\t16,775.00\t\tTotal Pay to date\r\n"
           "4a\t3,172.82\t\tTotal 'free pay' to date\r\n"
           "4b\t0.00\t\tTotal 'additional pay' to date (K code Only)\r\n"
           "5\t13,602.18\t\tTotal Taxable pay to date\r\n"
           "6\t2,720.40\t\tTotal 'tax due' to date \r\n"
           "6a\t\t\tTax due at end of current period (K code Only)\r\n"
           "6b\t\t\tRegulatory limit: 50% of column 2 entry (K code Only)\r\n"
           "7\t220.40\t\tTax deducted or refunded in the week or month\r\n"
           "8\t\t\tTax not deducted owing to regulatory limit (K code Only)\r\n"
           "9\t\t\tTax Credits (see printed payslip)\r\n");
    EXPECT_EQ(p11CopyText(p11Lines(p)), expected);
}

// Each line of the P11 window as its caption means it, worked through the real engines.
TEST(P11Lines, ShowedOtherFiguresThanTheirCaptions) {
    struct Line {
        int index;
        const char* value;
    };
    const struct Case {
        const char* name;
        const char* frequency;
        const char* year;
        const char* period;
        const char* code;
        const char* pay;
        bool pensionable;
        const char* taxableBroughtForward;  // "" for none
        const char* taxPaidBroughtForward;
        std::vector<Line> lines;
    } cases[] = {
        // clang-format off
        // 500.00 less a week's free pay under 603L (116.15).
        {"taxable pay to date less the free pay",
         "Weekly", "08/09", "1", "603L", "500.00", false, "", "",
         {{10, "500.00"}, {11, "500.00"}, {12, "116.15"}, {14, "383.85"}}},
        // The 5% pension (176.06) is taken before tax.
        {"pay after a pension taken before tax",
         "Monthly", "08/09", "1", "543L", "3521.20", true, "", "",
         {{10, "3,345.14"}, {11, "3,345.14"}}},
        // K1234 adds 1029.09 to the month's 157.96: 239.63 is due, half the pay (78.98) is taken.
        {"K code held back by the limit",
         "Monthly", "07/08", "1", "K1234", "157.96", false, "", "",
         {{13, "1,029.09"}, {14, "1,187.05"}, {15, "239.63"}, {16, "239.63"}, {17, "78.98"},
          {18, "78.98"}, {19, "160.65"}}},
        // Month 3, 78.98 taken in each month before: 716.52 is due to date by the tables (not the
        // 236.94 paid), 558.56 of it this month, of which 479.58 is held back.
        {"K code held back in a later month",
         "Monthly", "07/08", "3", "K1234", "157.96", false, "315.92", "157.96",
         {{11, "473.88"}, {15, "716.52"}, {16, "558.56"}, {17, "78.98"}, {18, "78.98"},
          {19, "479.58"}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipHarness h;
        h.codes.add(pensionScheme());
        Payslip& p = h.payslip;
        p.start();
        setHeader(p, c.frequency, c.year, c.period, c.code, "A ");
        if (c.pensionable) {
            addPensionableSalary(p, c.pay);
        } else {
            addRow(p, Grid::Payments, 0, "Salary", c.pay, true, true);
        }
        if (*c.taxableBroughtForward) {
            p.editCumulative(kTaxGrossRow, qs(c.taxableBroughtForward));
            p.editCumulative(kTaxPaidRow, qs(c.taxPaidBroughtForward));
            p.leaveCumulatives();
        }
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(qs(" | ")).toStdString();
        const P11Lines lines = p11Lines(p);
        for (const Line& line : c.lines) {
            SCOPED_TRACE(lines[line.index].code.toStdString());
            EXPECT_EQ(lines[line.index].value, qs(line.value));
        }
    }
}

TEST_F(CalculatedPayslip, PeriodValuesAreCarriedForwardLessBroughtForward) {
    calculate();
    const char* expected[][2] = {
        {"Gross Pay", "£2,500.00"},      {"Taxable Gross", "2,375.00"},
        {"Tax Paid", "220.40"},          {"NI'able Earnings", "2,500.00"},
        {"NI Employer", "262.02"},       {"NI Employee", "225.17"},
        {"NI Rebate", "0.00"},           {"K Not Collected", "0.00"},
        {"Employee Pensions", "125.00"}, {"Employer Pensions", "75.00"},
    };
    const PeriodValues values = periodValues(p);
    for (int i = 0; i < kPeriodFigureCount; ++i) {
        SCOPED_TRACE(expected[i][0]);
        EXPECT_EQ(values[i].label, qs(expected[i][0]));
        EXPECT_EQ(values[i].figure, qs(expected[i][1]));
    }
}

// Brought forward 3000 of tax against 2720.40 due to date: the month refunds 279.60.
TEST_F(CalculatedPayslip, ARefundIsANegativeTaxPaid) {
    p.editCumulative(kTaxPaidRow, qs("3,000"));
    p.leaveCumulatives();
    ASSERT_TRUE(p.Calculate());
    EXPECT_EQ(periodValues(p)[static_cast<int>(PeriodFigure::TaxPaid)].figure, qs("-279.60"));
}

TEST_F(CalculatedPayslip, SummaryIsTheNineteenLinesAsTheScreenShowsThem) {
    calculate();
    RecordingClipboard clipboard;
    CopyPayslip(p, clipboard);
    EXPECT_EQ(clipboard.text, qs("Mrs J Smith\r\n"
                                 "\r\n"
                                 "Reference No: E042\r\n"
                                 "NI Number: AB123456C\r\n"
                                 "Dept/Cost Centre: Accounts\r\n"
                                 "Pay Group: Office\r\n"
                                 "\r\n"
                                 "Payment Date: 31/10/2008\r\n"
                                 "\r\n"
                                 "Tax Year: 08/09\r\n"
                                 "Frequency: Monthly\r\n"
                                 "Period: 7\r\n"
                                 "Tax Code: 543L\r\n"
                                 "NI Code: A \r\n"
                                 "Method: Exact\r\n"
                                 "\r\n"
                                 "Total Payments: £2,500.00\r\n"
                                 "Total Deductions: £580.57\r\n"
                                 "Net Pay: £1,919.43"));
}

// A new payslip: no values, so the P11 lines hold only codes and titles, the figures are all
// 0.00 but gross pay (as empty as its box), and the summary starts with two empty lines.
TEST(NewPayslip, ShowsEmptyValuesAndZeroFigures) {
    PayslipHarness h;
    h.payslip.start();

    const QStringList lines = p11CopyText(p11Lines(h.payslip)).split(qs("\r\n"));
    ASSERT_EQ(lines.size(), kP11Count + 1);
    EXPECT_EQ(lines[0], qs("1a\t\t\tEarnings at the LEL (where earnings are equal to or exceed "
                           "the LEL)"));
    EXPECT_EQ(lines.back(), QString());  // the last line ends with its line break too

    const PeriodValues values = periodValues(h.payslip);
    EXPECT_EQ(values[0].figure, QString());
    for (int i = 1; i < kPeriodFigureCount; ++i) {
        SCOPED_TRACE(values[i].label.toStdString());
        EXPECT_EQ(values[i].figure, qs("0.00"));
    }

    const QString summary = payslipSummary(h.payslip);
    EXPECT_TRUE(summary.startsWith(qs("\r\n\r\nReference No: \r\n"))) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(qs("\r\nNet Pay: "))) << summary.toStdString();
    EXPECT_EQ(summary.split(qs("\r\n")).size(), 19);
}

// K1000 on 600.00 a month in 2008-09. Month 7 holds back 1707.60. Month 8: 8 months' additional
// pay (6672.72) on 4800 pay to date is 11472 taxable, 2294.40 tax to date, 1994.40 due after the
// 300 paid; half the pay (300) is taken and 1694.40 not collected. That is the month's figure,
// not its difference from the month before (-13.20).
TEST(KCodes, KNotCollectedIsTheMonthsFigureNotADifference) {
    PayslipHarness h;
    Payslip& p = h.payslip;
    p.start();
    setHeader(p, "Monthly", "08/09", "7", "K1000", "A ");
    addRow(p, Grid::Payments, 0, "Basic Pay", "600.00", true, true);
    const char* broughtForward[] = {"3600", "3600", "0", "3600", "0", "0"};
    for (int row = 0; row < 6; ++row) p.editCumulative(row, qs(broughtForward[row]));
    p.leaveCumulatives();
    ASSERT_TRUE(p.Calculate());
    constexpr int kNotCollected = static_cast<int>(PeriodFigure::KNotCollected);
    ASSERT_EQ(periodValues(p)[kNotCollected].figure, qs("1,707.60"));

    p.NextPeriod();
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(qs(" | ")).toStdString();
    EXPECT_EQ(p.text(Field::PayeTax), qs("300.00"));
    EXPECT_EQ(periodValues(p)[kNotCollected].figure, qs("1,694.40"));
}

}  // namespace
}  // namespace levyline::payslip
