// Net to Gross: a gross payment worked back from the net pay wanted, through the real engines
// where the figures matter and through scripted ones where a case needs a tax no real year has.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>

#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

// "£1,234.50" as a figure.
double moneyFigure(const QString& text) {
    bool ok = false;
    const double value = QString(text).remove(u'£').remove(u',').toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

NetToGrossRequest wanting(const QString& netPay) {
    NetToGrossRequest request;
    request.netPay = netPay;
    return request;
}

void addPayment(Payslip& p, int row, const QString& name, const QString& amount) {
    p.editName(Grid::Payments, row, name);
    p.editFlag(Grid::Payments, row, 1, true);
    p.editFlag(Grid::Payments, row, 2, true);
    p.editAmount(Grid::Payments, row, amount);
}

// A monthly employee of 2008-09 in month 1 on 543L, category A: 453.26 free pay, 20% up to
// 2884, NI at 11% above 453.
class NetToGross : public ::testing::Test {
  protected:
    void SetUp() override {
        p.start();
        p.setText(Field::Period, u"1"_qs);
    }

    // Net pay is what the grid pays less what it takes, tax and NI among it.
    void expectNetPayOfTheGrid(double wanted) {
        const double payments = moneyFigure(p.text(Field::TotalPayments));
        const double deductions = moneyFigure(p.text(Field::TotalDeductions));
        EXPECT_NEAR(payments - deductions, wanted, 0.001);
        EXPECT_NEAR(deductions,
                    moneyFigure(p.text(Field::PayeTax)) + moneyFigure(p.text(Field::EmployeeNI)),
                    0.001);
    }

    PayslipHarness h;
    Payslip& p = h.payslip;
};

TEST_F(NetToGross, InvalidPayslipIsRefusedWithItsMessage) {
    p.setText(Field::Code, u"543Q"_qs);
    EXPECT_FALSE(p.openNetToGross());
    EXPECT_EQ(h.messages.shown,
              QStringList{u"Please enter valid payslip information before using Net to Gross!"_qs});

    p.setText(Field::Code, u"543L"_qs);
    h.messages.shown.clear();
    EXPECT_TRUE(p.openNetToGross());
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

TEST_F(NetToGross, WantedNetPayIsReachedWithTheGrossInTheWorkingRow) {
    ASSERT_TRUE(p.RunNetToGross(wanting(u"1500.00"_qs)));

    EXPECT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);
    EXPECT_GT(p.data().netToGrossPasses, 1);
    const GridRow& working = p.data().payments[0];
    EXPECT_EQ(working.name, u"Basic Pay"_qs);
    EXPECT_TRUE(working.flag1);
    EXPECT_TRUE(working.flag2);
    EXPECT_EQ(p.data().paymentInputs[0].penable, u"Y"_qs);
    // 1970.08 less tax of 20% on 1516 (303.20) and NI of 11% on 1517.08 (166.8788, a penny up:
    // 166.88) is 1500.00; a penny either way misses it.
    EXPECT_EQ(working.amount, u"1970.08"_qs);
    EXPECT_NEAR(moneyFigure(working.amount), moneyFigure(p.text(Field::TotalPayments)), 0.001);
    expectNetPayOfTheGrid(1500);
    EXPECT_TRUE(p.data().PayslipCalculated);
    EXPECT_FALSE(p.netToGrossRunning());
    EXPECT_FALSE(p.data().progressShown);
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

TEST_F(NetToGross, NetPayWithNothingDeductedMatchesAtTheFirstPass) {
    // 300 a month is below both the free pay and the NI lower limit.
    ASSERT_TRUE(p.RunNetToGross(wanting(u"300.00"_qs)));
    EXPECT_EQ(p.data().netToGrossPasses, 1);
    EXPECT_EQ(p.text(Field::NetPay), u"£300.00"_qs);
    EXPECT_EQ(p.data().payments[0].amount, u"300"_qs);
    EXPECT_EQ(p.text(Field::PayeTax), u"0.00"_qs);
    EXPECT_EQ(p.text(Field::EmployeeNI), u"0.00"_qs);
}

TEST_F(NetToGross, WantedNetPayWithPoundSignOrSeparatorsIsReadAsItsWholeValue) {
    const char* const forms[] = {"1500", "£1,500.00", "1,500", " 1500.00 "};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        PayslipHarness fresh;
        fresh.payslip.start();
        fresh.payslip.setText(Field::Period, u"1"_qs);
        ASSERT_TRUE(fresh.payslip.RunNetToGross(wanting(QString::fromUtf8(form))));
        EXPECT_EQ(fresh.payslip.text(Field::NetPay), u"£1,500.00"_qs);
        EXPECT_GT(fresh.payslip.data().netToGrossPasses, 1);
        EXPECT_LT(fresh.payslip.data().netToGrossPasses, 100);
        EXPECT_TRUE(fresh.messages.shown.isEmpty())
            << fresh.messages.shown.join(u" | "_qs).toStdString();
    }
}

TEST_F(NetToGross, WantedNetPayThatIsNoAmountIsRefused) {
    EXPECT_FALSE(p.RunNetToGross(wanting(u"fifteen hundred"_qs)));
    EXPECT_EQ(h.messages.shown.size(), 1);
    EXPECT_EQ(p.data().netToGrossPasses, 0);
    EXPECT_TRUE(p.data().payments[0].amount.isEmpty());
}

TEST_F(NetToGross, WorkingRowIsTheFirstEmptyOneAndOtherPayLeavesOutNonPayableRows) {
    addPayment(p, 0, u"Basic Pay"_qs, u"1000.00"_qs);
    addPayment(p, 1, u"*Car Benefit"_qs, u"200.00"_qs);
    p.editName(Grid::Payments, 2, u"Overtime"_qs);  // named, but no amount yet
    addPayment(p, 3, u"Bonus"_qs, u"100.00"_qs);

    NetToGrossRequest request = wanting(u"1500.00"_qs);
    request.title = u"Gross Up"_qs;
    ASSERT_TRUE(p.RunNetToGross(request));

    EXPECT_EQ(p.data().NetToGrossRow, 2);
    EXPECT_EQ(p.data().NetToGrossOtherPay, 1100);
    EXPECT_EQ(p.data().payments[2].name, u"Gross Up"_qs);
    // The other rows keep their amounts (kept as the figures typed).
    EXPECT_EQ(p.data().payments[0].amount, u"1000"_qs);
    EXPECT_EQ(p.data().payments[3].amount, u"100"_qs);
    EXPECT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);
    EXPECT_NEAR(moneyFigure(p.data().payments[2].amount) + 1100,
                moneyFigure(p.text(Field::TotalPayments)), 0.001);
    expectNetPayOfTheGrid(1500);
}

TEST_F(NetToGross, WithEveryRowFilledThePreviousWorkingRowIsReused) {
    // Other pay of 13 × 10; the run fills the last row, then a second run finds no row empty.
    for (int row = 0; row < kPaymentRows - 1; ++row) {
        addPayment(p, row, u"Allowance"_qs, u"10.00"_qs);
    }
    ASSERT_TRUE(p.RunNetToGross(wanting(u"1500.00"_qs)));
    ASSERT_EQ(p.data().NetToGrossRow, kPaymentRows - 1);
    ASSERT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);

    NetToGrossRequest request = wanting(u"1200.00"_qs);
    request.title = u"Salary"_qs;
    ASSERT_TRUE(p.RunNetToGross(request));
    EXPECT_EQ(p.data().NetToGrossRow, kPaymentRows - 1);
    EXPECT_EQ(p.data().payments[kPaymentRows - 1].name, u"Salary"_qs);
    EXPECT_EQ(p.data().payments[0].amount, u"10"_qs);
    EXPECT_EQ(p.data().payments[kPaymentRows - 2].amount, u"10"_qs);
}

TEST_F(NetToGross, ReusedWorkingRowsOldAmountWasCountedAsOtherPay) {
    for (int row = 0; row < kPaymentRows - 1; ++row) {
        addPayment(p, row, u"Allowance"_qs, u"10.00"_qs);
    }
    ASSERT_TRUE(p.RunNetToGross(wanting(u"1500.00"_qs)));
    ASSERT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);

    ASSERT_TRUE(p.RunNetToGross(wanting(u"1200.00"_qs)));
    EXPECT_EQ(p.data().NetToGrossOtherPay, 130);
    EXPECT_EQ(p.text(Field::NetPay), u"£1,200.00"_qs);
    expectNetPayOfTheGrid(1200);
}

TEST_F(NetToGross, StopEndsTheRunAfterThatPassAndTheNextRunStartsAfresh) {
    h.events.onEvents = [this] { p.stopNetToGross(); };
    ASSERT_TRUE(p.RunNetToGross(wanting(u"1500.00"_qs)));
    EXPECT_EQ(p.data().netToGrossPasses, 1);
    EXPECT_NE(p.text(Field::NetPay), u"£1,500.00"_qs);
    EXPECT_FALSE(p.netToGrossRunning());

    h.events.onEvents = nullptr;
    ASSERT_TRUE(p.RunNetToGross(wanting(u"1500.00"_qs)));
    EXPECT_GT(p.data().netToGrossPasses, 1);
    EXPECT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);
}

TEST_F(NetToGross, RunStartedDuringARunIsRefused) {
    int attempts = 0;
    bool opened = true;
    bool started = true;
    h.events.onEvents = [&] {
        if (attempts++ > 0) return;
        opened = p.openNetToGross();
        started = p.RunNetToGross(wanting(u"900.00"_qs));
    };
    ASSERT_TRUE(p.RunNetToGross(wanting(u"1500.00"_qs)));
    EXPECT_GT(attempts, 0);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(started);
    EXPECT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);
    EXPECT_FALSE(p.netToGrossRunning());
}

TEST_F(NetToGross, TaxBackWithNoRowAfterTheWorkingRowIsRefusedAndChangesNothing) {
    for (int row = 0; row < kPaymentRows - 1; ++row) {
        addPayment(p, row, u"Allowance"_qs, u"10.00"_qs);
    }
    ASSERT_TRUE(p.Calculate());
    const PayslipData before = p.data();

    NetToGrossRequest request = wanting(u"1500.00"_qs);
    request.taxBack = true;
    EXPECT_FALSE(p.RunNetToGross(request));

    ASSERT_EQ(h.messages.shown.size(), 1);
    EXPECT_TRUE(h.messages.shown[0].contains(u"Tax Subs"_qs)) << h.messages.shown[0].toStdString();
    const PayslipData& after = p.data();
    for (int row = 0; row < kPaymentRows; ++row) {
        EXPECT_EQ(after.payments[row].name, before.payments[row].name);
        EXPECT_EQ(after.payments[row].amount, before.payments[row].amount);
    }
    EXPECT_EQ(after.fields, before.fields);
    EXPECT_EQ(after.NetToGrossRow, before.NetToGrossRow);
    EXPECT_EQ(after.NetToGrossTaxBack, before.NetToGrossTaxBack);
    EXPECT_EQ(after.NetToGrossTitle, before.NetToGrossTitle);
    EXPECT_EQ(after.NetToGrossOtherPay, before.NetToGrossOtherPay);
    EXPECT_EQ(after.netToGrossPasses, 0);
    EXPECT_TRUE(after.PayslipCalculated);
}

// With no tax year the first Calc of a tax-back run cannot be made: the run wrote the working row
// and a "Tax Subs" row of 0, which Store then kept. A run that calculates nothing leaves the
// payslip as it was.
TEST_F(NetToGross, TaxBackRunWhoseFirstCalcFailsLeavesThePayslipAsItWas) {
    addPayment(p, 2, u"Bonus"_qs, u"100.00"_qs);
    p.setText(Field::TaxYear, QString());
    const PayslipData before = p.data();

    NetToGrossRequest request = wanting(u"1077"_qs);
    request.taxBack = true;
    p.RunNetToGross(request);

    ASSERT_EQ(h.messages.shown.size(), 1);  // the calculation's own message
    EXPECT_TRUE(h.messages.shown[0].contains(u"tax year"_qs)) << h.messages.shown[0].toStdString();
    const PayslipData& after = p.data();
    EXPECT_EQ(after.payments, before.payments);
    EXPECT_EQ(after.fields, before.fields);
    EXPECT_EQ(after.netToGrossPasses, 0);
    EXPECT_FALSE(after.PayslipCalculated);
    EXPECT_FALSE(p.netToGrossRunning());
}

TEST_F(NetToGross, TaxBackPaysTheTaxAsTaxSubsInTheNextRow) {
    addPayment(p, 1, u"Bonus"_qs, u"50.00"_qs);  // replaced by the tax-back payment
    p.editAmount(Grid::Payments, 1, QString());
    NetToGrossRequest request = wanting(u"1500.00"_qs);
    request.taxBack = true;
    ASSERT_TRUE(p.RunNetToGross(request));

    const GridRow& subsidy = p.data().payments[1];
    EXPECT_EQ(subsidy.name, u"Tax Subs"_qs);
    EXPECT_TRUE(subsidy.flag1);
    EXPECT_TRUE(subsidy.flag2);
    EXPECT_NE(p.text(Field::PayeTax), u"0.00"_qs);
    EXPECT_NEAR(moneyFigure(subsidy.amount), moneyFigure(p.text(Field::PayeTax)), 0.001);
    // The employee still receives the net pay wanted; the tax is paid on top as a payment.
    EXPECT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);
    EXPECT_NEAR(moneyFigure(p.data().payments[0].amount) + moneyFigure(subsidy.amount),
                moneyFigure(p.text(Field::TotalPayments)), 0.001);
    expectNetPayOfTheGrid(1500);
}

TEST_F(NetToGross, TaxBackReportedAMatchWhileTheNetPayShownWasShortByTheReplacedRow) {
    // The row after the working row holds a bonus that the "Tax Subs" payment replaces: it is
    // no other pay.
    addPayment(p, 1, u"Bonus"_qs, u"100.00"_qs);
    NetToGrossRequest request = wanting(u"1500.00"_qs);
    request.taxBack = true;
    ASSERT_TRUE(p.RunNetToGross(request));
    EXPECT_EQ(p.data().payments[1].name, u"Tax Subs"_qs);
    EXPECT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);
    expectNetPayOfTheGrid(1500);
}

TEST_F(NetToGross, AmountWrittenIntoASalaryRowKeptTheSalaryThatNoLongerMadeIt) {
    // Every row filled, so the run reuses row 0, a row the panel made from a salary.
    PaymentInputs salary = p.data().paymentInputs[0];
    salary.salary = u"24000"_qs;
    salary.days = u"20"_qs;
    salary.wagesValue = u"2000"_qs;
    salary.penable = u"Y"_qs;
    salary.kind = RowKind::Salary;
    addPayment(p, 0, u"Salary"_qs, u"2000"_qs);
    p.setPaymentInputs(0, salary);
    for (int row = 1; row < kPaymentRows; ++row) addPayment(p, row, u"*Note"_qs, u"0"_qs);
    ASSERT_TRUE(p.RunNetToGross(wanting(u"1500.00"_qs)));
    EXPECT_EQ(p.text(Field::NetPay), u"£1,500.00"_qs);

    const PaymentInputs& inputs = p.data().paymentInputs[0];
    EXPECT_EQ(inputs.kind, RowKind::Plain);
    EXPECT_EQ(inputs.salary, QString());
    EXPECT_EQ(inputs.days, QString());
    EXPECT_EQ(inputs.wagesValue, QString());
    // The row's standing terms stay, and its amount is the one written.
    EXPECT_EQ(inputs.multiplier, salary.multiplier);
    EXPECT_EQ(inputs.workingDays, salary.workingDays);
    EXPECT_NE(p.data().payments[0].amount, u"2000"_qs);
}

// The payslip a run leaves is the one its figures were worked on: a Calc straight after it
// changes nothing, and the payments it shows are the sum of its rows.
void expectACalcChangesNothing(Payslip& p) {
    const PayslipData before = p.data();
    ASSERT_TRUE(p.Calculate());
    const PayslipData& after = p.data();
    EXPECT_EQ(after.payments, before.payments);
    EXPECT_EQ(after.fields, before.fields);
    EXPECT_EQ(after.cumulatives, before.cumulatives);
    EXPECT_EQ(after.p11, before.p11);
    double rows = 0;
    for (const GridRow& payment : after.payments) rows += moneyFigure(u"0"_qs + payment.amount);
    EXPECT_NEAR(rows, moneyFigure(after.fields[static_cast<int>(Field::TotalPayments)]), 0.001);
}

// A K code at its limit with tax back: the tax is half the pay, and the tax back, paid as pay, is
// half taxed again. Monthly 08/09, month 10, K1065, category A, exact NI.
TEST_F(NetToGross, TaxBackAtTheKCodeLimitEndsOnTheNetPayWantedWithTheFiguresItWorked) {
    p.setText(Field::Period, u"10"_qs);
    p.setText(Field::Code, u"K1065"_qs);
    NetToGrossRequest request = wanting(u"1868.04"_qs);
    request.taxBack = true;
    ASSERT_TRUE(p.RunNetToGross(request));

    // The run ended a pass after the tax it paid back had moved by a penny: £1,868.02, Basic
    // Pay 2,195.82 and Tax Subs 2,195.80, though the payments of 4,391.61 had been worked with
    // a Tax Subs of 2,195.79.
    EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(p.text(Field::NetPay), u"£1,868.04"_qs);
    const GridRow& subsidy = p.data().payments[1];
    EXPECT_EQ(subsidy.name, u"Tax Subs"_qs);
    EXPECT_EQ(money(moneyFigure(subsidy.amount)), p.text(Field::PayeTax));
    expectNetPayOfTheGrid(1868.04);
    expectACalcChangesNothing(p);
}

// A run stopped after its first pass leaves that pass's payslip: the tax it worked out was paid
// back into "Tax Subs" after the calculation, so the payslip showed a tax worked on other pay.
TEST_F(NetToGross, TaxBackRunStoppedLeavesThePayslipItWorked) {
    h.events.onEvents = [this] { p.stopNetToGross(); };
    NetToGrossRequest request = wanting(u"1500.00"_qs);
    request.taxBack = true;
    ASSERT_TRUE(p.RunNetToGross(request));
    ASSERT_EQ(p.data().netToGrossPasses, 1);
    EXPECT_EQ(p.data().payments[1].name, u"Tax Subs"_qs);
    expectACalcChangesNothing(p);
}

// Monthly 08/09 month 1, 543L, A, a Bonus of 2,000.00 calculated, then Net to Gross by Basic Pay
// to a net pay whose gross lies at the working limit. The pass past the limit was refused, and the
// run left that pass's row (a Basic Pay of 1,409,999,997,525.59) with no results and Calc off. It
// leaves the last pass it calculated, or the payslip as it was when it calculated none, and tells
// why it stopped over the payslip it leaves.
TEST(NetToGrossAtTheLimit, RunStoppedPastTheLimitLeftItsRowUncalculated) {
    struct Case {
        const char16_t* net;
        bool anyPass;  // whether a pass was calculated before the one past the limit
    };
    const Case cases[] = {
        {u"999,999,999,999.99", true},     // the second pass is past the limit
        {u"590,000,000,474.40", true},     // the passes close in on the limit from below
        {u"1,000,000,000,000.00", false},  // the first pass is past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.net).toStdString());
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        p.setText(Field::Period, u"1"_qs);
        addPayment(p, 0, u"Bonus"_qs, u"2,000.00"_qs);
        ASSERT_TRUE(p.Calculate());
        const PayslipData calculated = p.data();
        ASSERT_TRUE(p.openNetToGross());
        std::optional<PayslipData> behind;
        h.messages.whileShown = [&] { behind = p.data(); };
        ASSERT_TRUE(p.RunNetToGross(wanting(QString::fromUtf16(c.net))));

        EXPECT_EQ(h.messages.shown,
                  QStringList{u"Net to Gross has stopped: the payment needed for that net pay "
                              u"makes Total Payments too large. The tax and NI tables work "
                              u"figures under £1,000,000,000,000.00; check the other payments "
                              u"and deductions."_qs});
        const PayslipData& left = p.data();
        ASSERT_TRUE(behind.has_value());
        EXPECT_EQ(behind->payments, left.payments);
        EXPECT_EQ(behind->fields, left.fields);
        EXPECT_TRUE(left.PayslipCalculated);
        EXPECT_TRUE(left.calcEnabled);
        EXPECT_FALSE(p.netToGrossRunning());
        if (c.anyPass) {
            EXPECT_GT(left.netToGrossPasses, 0);
            EXPECT_EQ(left.payments[1].name, u"Basic Pay"_qs);
            EXPECT_EQ(left.payments[1].amount, u"999999997999.99"_qs);
            EXPECT_EQ(p.text(Field::TotalPayments), u"£999,999,999,999.99"_qs);
            EXPECT_EQ(p.text(Field::NetPay), u"£590,000,000,474.39"_qs);
        } else {
            EXPECT_EQ(left.netToGrossPasses, 0);
            EXPECT_EQ(left.payments, calculated.payments);
            EXPECT_EQ(left.fields, calculated.fields);
            EXPECT_EQ(left.cumulatives, calculated.cumulatives);
        }
        expectACalcChangesNothing(p);
    }
}

// A deduction of 800,000 million: a net pay of 100,000 million needs payments of about 841,000
// million in the second pass, whose tax takes Total Deductions past the working limit. Calc
// refused that pass, and the run left its row with no results; it leaves the first pass.
TEST_F(NetToGross, PassRefusedByCalcLeftItsRowUncalculated) {
    p.editName(Grid::Deductions, 0, u"Loan"_qs);
    p.editAmount(Grid::Deductions, 0, u"800,000,000,000.00"_qs);
    std::optional<PayslipData> behind;
    h.messages.whileShown = [&] { behind = p.data(); };
    ASSERT_TRUE(p.RunNetToGross(wanting(u"100,000,000,000.00"_qs)));

    ASSERT_EQ(h.messages.shown.size(), 1);
    EXPECT_TRUE(h.messages.shown[0].startsWith(
        u"The payslip cannot be calculated: Total Deductions is too large."_qs))
        << h.messages.shown[0].toStdString();
    const PayslipData& left = p.data();
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->payments, left.payments);
    EXPECT_EQ(behind->fields, left.fields);
    EXPECT_EQ(left.netToGrossPasses, 1);
    EXPECT_EQ(left.payments[0].amount, u"100000000000"_qs);
    EXPECT_TRUE(left.PayslipCalculated);
    EXPECT_TRUE(left.calcEnabled);
    expectACalcChangesNothing(p);
}

// Many runs of K codes at the limit with tax back: each ends on the net pay wanted, to the penny,
// or says that it could not, and leaves the payslip it worked. Monthly 08/09, late in the year so
// that the tax to date of a large K code passes half the pay.
TEST(NetToGrossTaxBack, RandomKCodesAtTheLimitEndOnTheNetPayWantedOrSaySo) {
    int atTheLimit = 0;
    for (unsigned seed = 1; seed <= 500; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        PayslipHarness h;
        Payslip& p = h.payslip;
        p.start();
        const int period = pick(7, 12);
        const QString code = u"K"_qs + QString::number(pick(700, 1500));
        const QString net = QString::number(pick(100, 2500)) + u'.' +
                            QString::number(pick(0, 99)).rightJustified(2, u'0');
        SCOPED_TRACE(QStringLiteral("seed %1: month %2, %3, net %4")
                         .arg(seed)
                         .arg(period)
                         .arg(code, net)
                         .toStdString());
        p.setText(Field::Period, QString::number(period));
        p.setText(Field::Code, code);
        NetToGrossRequest request = wanting(net);
        request.taxBack = true;
        ASSERT_TRUE(p.RunNetToGross(request));
        // What the limit held back of the period's tax.
        if (moneyFigure(u"0"_qs + p.data().p11[static_cast<int>(P11::P118)]) > 0) ++atTheLimit;
        if (h.messages.shown.isEmpty()) {
            EXPECT_EQ(moneyFigure(p.text(Field::NetPay)), moneyFigure(net));
        } else {
            EXPECT_EQ(
                h.messages.shown,
                QStringList{u"This is the closest after 11 repetitions; you can try to continue "
                            u"manually."_qs});
        }
        expectACalcChangesNothing(p);
    }
    EXPECT_GT(atTheLimit, 400);
}

// A tax that falls away once pay reaches 1000: no pay gives a net pay between 400 and 1000,
// and the guesses swing between 700 and 1300 for ever.
void jumpingTax(ScriptedEngine& tax) {
    const double pay = tax.get("pay_for_period").toDouble();
    tax.set("tax_liability", pay < 1000 ? u"600"_qs : u"0"_qs);
    tax.set("tax_code_letter", u"L"_qs);
}

TEST(ScriptedNetToGross, RunWithNoMatchEndsAfterOneHundredPassesWithItsMessage) {
    ScriptedEngineFactory engines;
    engines.script("TaxClass2008", jumpingTax);
    PayslipHarness h(&engines);
    h.payslip.start();
    h.payslip.setText(Field::Period, u"1"_qs);

    ASSERT_TRUE(h.payslip.RunNetToGross(wanting(u"700.00"_qs)));
    EXPECT_EQ(h.payslip.data().netToGrossPasses, 100);
    EXPECT_EQ(
        h.messages.shown,
        QStringList{
            u"This is the closest after 11 repetitions; you can try to continue manually."_qs});
    EXPECT_EQ(h.events.calls, 100);  // between the 99 passes that went on, and once at the end
    EXPECT_FALSE(h.payslip.netToGrossRunning());
}

// A tax that is a penny more at every other calculation: the tax paid back never settles. The run
// says at the pass limit that it could not, and left a "Tax Subs" of the tax it had just worked
// out rather than the one its figures were worked with.
TEST(ScriptedNetToGross, TaxBackThatNeverSettlesEndsAfterOneHundredPassesWithItsMessage) {
    ScriptedEngineFactory engines;
    int runs = 0;
    engines.script("TaxClass2008", [&runs](ScriptedEngine& tax) {
        tax.set("tax_liability", ++runs % 2 ? u"100"_qs : u"100.01"_qs);
        tax.set("tax_code_letter", u"L"_qs);
    });
    PayslipHarness h(&engines);
    h.payslip.start();
    h.payslip.setText(Field::Period, u"1"_qs);

    NetToGrossRequest request = wanting(u"700.00"_qs);
    request.taxBack = true;
    ASSERT_TRUE(h.payslip.RunNetToGross(request));
    EXPECT_EQ(h.payslip.data().netToGrossPasses, 100);
    EXPECT_EQ(
        h.messages.shown,
        QStringList{
            u"This is the closest after 11 repetitions; you can try to continue manually."_qs});
    // The payslip left is the last one worked: its payments are those of its rows, with the tax
    // of the pass before paid back.
    double rows = 0;
    for (const GridRow& payment : h.payslip.data().payments) {
        rows += moneyFigure(u"0"_qs + payment.amount);
    }
    EXPECT_NEAR(rows, moneyFigure(h.payslip.text(Field::TotalPayments)), 0.001);
    EXPECT_EQ(h.payslip.data().payments[1].amount, u"100"_qs);
    EXPECT_EQ(h.payslip.text(Field::PayeTax), u"100.01"_qs);
}

TEST(ScriptedNetToGross, CalculationThatCannotBeMadeEndsTheRun) {
    ScriptedEngineFactory engines;
    engines.script("TaxClass2008",
                   [](ScriptedEngine& tax) { tax.set("tax_liability", u"N/A"_qs); });
    PayslipHarness h(&engines);
    h.payslip.start();
    h.payslip.setText(Field::Period, u"1"_qs);

    h.payslip.RunNetToGross(wanting(u"700.00"_qs));
    EXPECT_EQ(h.messages.shown.size(), 1);  // the calculation's own message, once
    EXPECT_EQ(h.payslip.data().netToGrossPasses, 0);
    EXPECT_FALSE(h.payslip.data().PayslipCalculated);
    EXPECT_FALSE(h.payslip.netToGrossRunning());
}

// Other pay of 400,000 million and a deduction of 900,000 million: a net pay of 300,000 million
// needs payments of 1,200,000 million in the second pass, past what the tax tables work. Calc
// refused it without a word and the results of the first pass stood beside the new payment; then
// the run was said to stop "past any amount a payslip holds", the limit of a row, not the one
// reached.
TEST(ScriptedNetToGross, PaymentWorkedBackPastAnyRealPayEndsTheRunWithItsMessage) {
    ScriptedEngineFactory engines;
    PayslipHarness h(&engines);
    Payslip& p = h.payslip;
    p.start();
    p.setText(Field::Period, u"1"_qs);
    addPayment(p, 0, u"Commission"_qs, u"400000000000"_qs);
    p.editAmount(Grid::Deductions, 0, u"900000000000"_qs);

    ASSERT_TRUE(p.RunNetToGross(wanting(u"300000000000"_qs)));
    EXPECT_EQ(p.data().netToGrossPasses, 1);
    EXPECT_EQ(h.messages.shown,
              QStringList{u"Net to Gross has stopped: the payment needed for that net pay makes "
                          u"Total Payments too large. The tax and NI tables work figures under "
                          u"£1,000,000,000,000.00; check the other payments and deductions."_qs});
    // The payslip left is the first pass's, calculated.
    EXPECT_EQ(p.data().payments[1].amount, u"-100000000000"_qs);
    EXPECT_TRUE(p.data().PayslipCalculated);
    EXPECT_EQ(p.text(Field::NetPay), u"-£600,000,000,000.00"_qs);
    EXPECT_TRUE(p.data().calcEnabled);
    EXPECT_FALSE(p.netToGrossRunning());
}

}  // namespace
}  // namespace levyline::payslip
