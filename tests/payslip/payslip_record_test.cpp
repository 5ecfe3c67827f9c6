// A payslip taken as it is stored and given back: every kind of payslip worked through the real
// engines comes back field by field and calculates again to the same figures; the figures carried
// forward are kept whatever the cumulatives grid shows; the rules of the stored rows.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "payslip/amounts.h"
#include "payslip/payslip_record.h"
#include "payslip/row_panel.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

const PayslipHeader kHeader{{},           u"Mr"_qs,         u"J"_qs,
                            u"Smith"_qs,  u"E1042"_qs,      u"AB123456C"_qs,
                            u"Stores"_qs, u"30/04/2008"_qs, u"Weekly staff"_qs};

void setInputs(Payslip& p, const QString& frequency, const QString& period,
               const QString& category = u"A "_qs) {
    p.setText(Field::Frequency, frequency);
    p.setText(Field::TaxYear, u"08/09"_qs);
    p.setText(Field::Period, period);
    p.setText(Field::Code, u"543L"_qs);
    p.setText(Field::NICode, category);
}

void addRow(Payslip& p, Grid grid, int row, const QString& name, const QString& amount,
            bool flag1 = true, bool flag2 = true) {
    p.editName(grid, row, name);
    p.editFlag(grid, row, 1, flag1);
    p.editFlag(grid, row, 2, flag2);
    p.editAmount(grid, row, amount);
}

// 26000 a year for 10 of 260 working days: 1,000.00 from the row panel's salary tab.
void addSalaryRow(Payslip& p, int row) {
    p.editName(Grid::Payments, row, u"Salary"_qs);
    RowPanel panel(p);
    panel.open(row);
    panel.selectTab(RowPanel::Tab::Salary);
    panel.edit(RowPanel::Text::Salary, u"26000"_qs);
    panel.edit(RowPanel::Text::Days, u"10"_qs);
    panel.ok();
}

// 40 hours at 12.50: 500.00 from the hours and rates tab.
void addHoursRow(Payslip& p, int row) {
    p.editName(Grid::Payments, row, u"Overtime"_qs);
    RowPanel panel(p);
    panel.open(row);
    panel.selectTab(RowPanel::Tab::HoursRates);
    panel.edit(RowPanel::Text::Rate, u"12.50"_qs);
    panel.edit(RowPanel::Text::HoursUnits, u"40"_qs);
    panel.ok();
}

const CodeDefinition kPensionScheme{u"Pension"_qs, CodeType::Deduction,
                                    u"Y"_qs,       u""_qs,
                                    u""_qs,        u"Y"_qs,
                                    u"5"_qs,       u"%"_qs,
                                    u"3"_qs,       u"%"_qs,
                                    u"0"_qs,       u"%"_qs};

struct Kind {
    const char* name;
    // Fills the payslip; `fresh` readies the payslip the record is recalled into with what a
    // stored payslip does not keep (the director's basis).
    std::function<void(PayslipHarness&)> fill;
    std::function<void(PayslipHarness&)> fresh = [](PayslipHarness&) {};
};

const Kind kKinds[] = {
    {"SalaryRow",
     [](PayslipHarness& h) {
         setInputs(h.payslip, u"Monthly"_qs, u"1"_qs);
         addSalaryRow(h.payslip, 0);
     }},
    {"HoursRow",
     [](PayslipHarness& h) {
         setInputs(h.payslip, u"Weekly"_qs, u"3"_qs);
         addHoursRow(h.payslip, 0);
         addRow(h.payslip, Grid::Deductions, 0, u"Union"_qs, u"4.50"_qs, false, false);
     }},
    {"PlainRowsWithBroughtForward",
     [](PayslipHarness& h) {
         setInputs(h.payslip, u"Monthly"_qs, u"7"_qs, u"D "_qs);
         addRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"2500.00"_qs);
         addRow(h.payslip, Grid::Payments, 3, u"Bonus"_qs, u"125.50"_qs, true, false);
         addRow(h.payslip, Grid::Deductions, 2, u"Loan"_qs, u"50"_qs, false, false);
         const double broughtForward[] = {15000, 14400, 2500, 15000, 1500, 1300};
         for (int row = 0; row < 6; ++row)
             h.payslip.editCumulative(row, QString::number(broughtForward[row]));
         h.payslip.leaveCumulatives();
     }},
    {"NonPayableRow",
     [](PayslipHarness& h) {
         setInputs(h.payslip, u"Monthly"_qs, u"2"_qs);
         h.payslip.setText(Field::PayDate, u"06/05/2008"_qs);
         addRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"1800.00"_qs);
         addRow(h.payslip, Grid::Payments, 1, u"*Car benefit"_qs, u"10.00"_qs);
     }},
    {"PensionScheme",
     [](PayslipHarness& h) {
         h.codes.add(kPensionScheme);
         setInputs(h.payslip, u"Monthly"_qs, u"1"_qs);
         addSalaryRow(h.payslip, 0);
         h.payslip.setPaymentInputs(0, [&] {
             PaymentInputs inputs = h.payslip.data().paymentInputs[0];
             inputs.penable = u"Y"_qs;
             return inputs;
         }());
         h.payslip.enterName(Grid::Deductions, 0, u"Pension"_qs);
     },
     [](PayslipHarness& h) { h.codes.add(kPensionScheme); }},
    {"AnnualDirector",
     [](PayslipHarness& h) {
         setInputs(h.payslip, u"Monthly"_qs, u"7"_qs);
         h.payslip.clickDirector();
         h.payslip.setDirectorBasis(true);
         addRow(h.payslip, Grid::Payments, 0, u"Fees"_qs, u"8000.00"_qs);
         const double broughtForward[] = {48000, 48000, 14000, 48000, 5448.32, 3886.15};
         for (int row = 0; row < 6; ++row)
             h.payslip.editCumulative(row, QString::number(broughtForward[row]));
         h.payslip.leaveCumulatives();
     },
     [](PayslipHarness& h) { h.payslip.setDirectorBasis(true); }},
};

void expectSameRecord(const PayslipRecord& actual, const PayslipRecord& expected) {
    for (int column = 0; column < kPayslipColumnCount; ++column) {
        const auto named = static_cast<PayslipColumn>(column);
        EXPECT_EQ(actual[named], expected[named]) << columnName(named).toStdString();
    }
    EXPECT_EQ(actual.payments, expected.payments);
    EXPECT_EQ(actual.deductions, expected.deductions);
}

TEST(PayslipRecords, EveryKindOfPayslipComesBackAsItWasStored) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        PayslipHarness stored;
        stored.payslip.start();
        stored.payslip.setHeader(kHeader);
        kind.fill(stored);
        ASSERT_TRUE(stored.payslip.Calculate())
            << stored.messages.shown.join(u" | "_qs).toStdString();
        PayslipRecord record = snapshot(stored.payslip, StoreKind::Store);
        ASSERT_FALSE(record.payments.empty());
        EXPECT_FALSE(record[PayslipColumn::PAYE_Tax].isEmpty());
        record.Payslip_ID = 41;
        record[PayslipColumn::Payslip_Number] = u"7"_qs;
        // A K-code figure brought forward as nothing comes back as 0.
        PayslipRecord expected = record;
        if (expected[PayslipColumn::aKNotColl].isEmpty())
            expected[PayslipColumn::aKNotColl] = u"0"_qs;

        PayslipHarness again;
        again.payslip.start();
        kind.fresh(again);
        Payslip& p = again.payslip;
        p.recall(record);

        const PayslipData& d = p.data();
        EXPECT_EQ(d.CurrentPayslipID, 41);
        EXPECT_TRUE(d.PayslipCalculated);
        EXPECT_EQ(d.cumulativesView, CumulativesView::CarriedForward);
        EXPECT_EQ(d.payslipTabCaption, u"Mr J Smith [7]"_qs);
        EXPECT_EQ(d.header.Display_Name, u"Mr J Smith"_qs);
        EXPECT_EQ(p.text(Field::NetPay), stored.payslip.text(Field::NetPay));
        EXPECT_EQ(p.text(Field::TotalPayments), stored.payslip.text(Field::TotalPayments));
        EXPECT_EQ(p.text(Field::TotalDeductions), stored.payslip.text(Field::TotalDeductions));
        // The rows come back one after another, in their order, each of its own kind.
        const auto kinds = [](const PayslipData& data) {
            std::vector<std::pair<QString, RowKind>> rows;
            for (int row = 0; row < kPaymentRows; ++row) {
                if (!data.payments[row].amount.isEmpty())
                    rows.emplace_back(data.payments[row].amount, data.paymentInputs[row].kind);
            }
            return rows;
        };
        EXPECT_EQ(kinds(d), kinds(stored.payslip.data()));
        EXPECT_EQ(d.NI_Rebate, stored.payslip.data().NI_Rebate);
        EXPECT_EQ(d.NI_Rebate_EE, stored.payslip.data().NI_Rebate_EE);
        EXPECT_EQ(d.Pension_ER, stored.payslip.data().Pension_ER);
        EXPECT_TRUE(again.messages.shown.isEmpty())
            << again.messages.shown.join(u" | "_qs).toStdString();

        PayslipRecord recalled = snapshot(p, StoreKind::Store);
        recalled.Payslip_ID = record.Payslip_ID;
        recalled[PayslipColumn::Payslip_Number] = record[PayslipColumn::Payslip_Number];
        {
            SCOPED_TRACE("as recalled");
            expectSameRecord(recalled, expected);
        }

        ASSERT_TRUE(p.Calculate()) << again.messages.shown.join(u" | "_qs).toStdString();
        PayslipRecord recalculated = snapshot(p, StoreKind::Store);
        recalculated.Payslip_ID = record.Payslip_ID;
        recalculated[PayslipColumn::Payslip_Number] = record[PayslipColumn::Payslip_Number];
        SCOPED_TRACE("calculated again");
        expectSameRecord(recalculated, expected);
    }
}

TEST(PayslipRecords, PanelRowsKeepTheirAmountWhereTheirKindSays) {
    PayslipHarness h;
    Payslip& p = h.payslip;
    p.start();
    setInputs(p, u"Monthly"_qs, u"1"_qs);
    addSalaryRow(p, 0);
    addHoursRow(p, 1);
    addRow(p, Grid::Payments, 2, u"Tips"_qs, u"12.5"_qs);
    // An hours row whose amount was then typed is a typed row.
    addHoursRow(p, 3);
    p.editAmount(Grid::Payments, 3, u"80"_qs);
    const PayslipRecord record = snapshot(p, StoreKind::Store);
    ASSERT_EQ(record.payments.size(), 4u);
    struct Expected {
        const char* value;
        const char* wagesValue;
        RowKind kind;
    };
    const Expected expected[] = {
        {"", "1000", RowKind::Salary},
        {"500", "", RowKind::HoursAndRates},
        {"12.5", "", RowKind::Plain},
        {"80", "", RowKind::Plain},
    };
    for (std::size_t i = 0; i < record.payments.size(); ++i) {
        SCOPED_TRACE(i);
        const PaymentLine& line = record.payments[i];
        EXPECT_EQ(line.Value, qs(expected[i].value));
        EXPECT_EQ(line.WagesValue, qs(expected[i].wagesValue));
        EXPECT_EQ(line.kind(), expected[i].kind);
        EXPECT_EQ(line.amount(), p.data().payments[i].amount);
    }
    EXPECT_EQ(record.payments[3].Hours_Units, QString());
}

TEST(PayslipRecords, RowRulesOfStoreAndUpdate) {
    PayslipHarness h;
    Payslip& p = h.payslip;
    p.start();
    p.setHeader(PayslipHeader{{},
                              u" Sir Lancelot"_qs,
                              u"L"_qs,
                              u"Lake"_qs,
                              u"1"_qs,
                              u"AB123456C"_qs,
                              {},
                              u"30/04/2008"_qs,
                              {}});
    setInputs(p, u"Monthly"_qs, u"1"_qs);
    // A salary row whose salary came to nothing.
    PaymentInputs salary = p.data().paymentInputs[0];
    salary.wagesValue = u"0.00"_qs;
    salary.salary = u"0"_qs;
    salary.kind = RowKind::Salary;
    p.setPaymentInputs(0, salary);
    p.setRowAmount(0, u"0.00"_qs);
    p.editName(Grid::Payments, 1, u"Bonus"_qs);   // a name and no amount
    p.editAmount(Grid::Payments, 4, u"300"_qs);   // an amount and no name
    p.editAmount(Grid::Deductions, 5, u"20"_qs);  // likewise

    const PayslipRecord store = snapshot(p, StoreKind::Store);
    const PayslipRecord update = snapshot(p, StoreKind::Update);
    EXPECT_EQ(store[PayslipColumn::Title], u"Sir Lance"_qs);
    EXPECT_EQ(update[PayslipColumn::Title], u" Sir Lancelot"_qs);
    EXPECT_EQ(store[PayslipColumn::Display_Name], u" Sir Lancelot L Lake"_qs);
    EXPECT_EQ(store[PayslipColumn::NI_Code], u"A"_qs);
    ASSERT_EQ(store.payments.size(), 2u);
    ASSERT_EQ(update.payments.size(), 2u);
    EXPECT_EQ(store.payments[0].Value, u"0.00"_qs);
    EXPECT_EQ(store.payments[0].WagesValue, QString());
    EXPECT_EQ(update.payments[0].Value, QString());
    EXPECT_EQ(update.payments[0].WagesValue, u"0.00"_qs);
    EXPECT_EQ(store.payments[1].Payment_Name, u"Basic Pay"_qs);
    EXPECT_EQ(store.payments[1].Taxable, u"Y"_qs);
    ASSERT_EQ(store.deductions.size(), 1u);
    EXPECT_EQ(store.deductions[0].Deduction_Name, QString());
    EXPECT_EQ(store.deductions[0].Taxable, u"N"_qs);
}

// A payslip of month 1 of Basic Pay 2,000.00, calculated.
void calculateMonthOne(Payslip& p) {
    p.start();
    p.setHeader(kHeader);
    setInputs(p, u"Monthly"_qs, u"1"_qs);
    addRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000.00"_qs);
    ASSERT_TRUE(p.Calculate());
}

// From Next until the next Calc the carried-forward view is not offered; figures typed over the
// brought-forward ones then must not be stored as the figures carried forward.
TEST(PayslipRecords, FiguresTypedAfterNextWereStoredAsCarriedForward) {
    PayslipHarness h;
    Payslip& p = h.payslip;
    ASSERT_NO_FATAL_FAILURE(calculateMonthOne(p));
    const PayslipRecord calculated = snapshot(p, StoreKind::Store);
    p.NextPeriod();
    ASSERT_FALSE(p.data().carriedForwardViewEnabled);
    p.editCumulative(kGrossPayRow, u"99999"_qs);
    p.leaveCumulatives();
    ASSERT_EQ(p.data().cumulatives[kGrossPayRow], u"99999"_qs);

    const PayslipRecord afterNext = snapshot(p, StoreKind::Store);
    EXPECT_EQ(afterNext[PayslipColumn::Gross_Pay], calculated[PayslipColumn::Gross_Pay]);
    EXPECT_EQ(afterNext[PayslipColumn::aGrossPay], calculated[PayslipColumn::Gross_Pay]);
    EXPECT_EQ(afterNext[PayslipColumn::Nat_Ins_EE], calculated[PayslipColumn::Nat_Ins_EE]);
    EXPECT_EQ(afterNext[PayslipColumn::Period], u"2"_qs);

    // Recalled into it, the stored payslip shows its carried-forward figures all the same.
    PayslipRecord record = calculated;
    record[PayslipColumn::Gross_Pay] = u"2000"_qs;
    p.recall(record);
    EXPECT_EQ(p.data().cumulativesView, CumulativesView::CarriedForward);
    EXPECT_EQ(p.data().cumulatives[kGrossPayRow], u"2000"_qs);
    // And the brought-forward view chosen by hand is never what is stored.
    p.selectCumulativesView(CumulativesView::BroughtForward);
    EXPECT_EQ(snapshot(p, StoreKind::Update)[PayslipColumn::Gross_Pay], u"2000"_qs);
}

// An earlier version stored figures brought forward past what can be worked: recalled with
// Tax.Gross B/F 1e15, the payslip was calculated to a PAYE of 131.20. It is marked too large in
// the brought-forward view, as the same text typed there is, and kept from Calc until the figure
// is corrected.
TEST(PayslipRecords, RecalledFigureBroughtForwardTooLargeToWorkIsMarked) {
    PayslipHarness h;
    Payslip& p = h.payslip;
    ASSERT_NO_FATAL_FAILURE(calculateMonthOne(p));
    PayslipRecord record = snapshot(p, StoreKind::Store);
    record[PayslipColumn::aTaxGross] = u"1e15"_qs;

    p.recall(record);
    EXPECT_FALSE(p.data().calcEnabled);
    EXPECT_FALSE(p.Calculate());
    EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(p.data().cumulativesView, CumulativesView::BroughtForward);
    EXPECT_EQ(p.cellProblem(Grid::Cumulatives, kTaxGrossRow), AmountProblem::TooLarge);

    // Corrected in the grid, it calculates.
    p.selectCumulativesView(CumulativesView::BroughtForward);
    p.editCumulative(kTaxGrossRow, u"4000"_qs);
    p.leaveCumulatives();
    EXPECT_TRUE(p.data().calcEnabled);
    EXPECT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
}

// A stored payment of 999,999,999,999.99 was told at recall as "Gross Pay to date is too large":
// the check ran while the grid held the figures carried forward as though brought forward. Calc
// stayed on and worked it, as it can.
TEST(PayslipRecords, RecalledPaymentAtTheLargestWorkedIsNotRefused) {
    PayslipHarness h;
    Payslip& p = h.payslip;
    p.start();
    setInputs(p, u"Monthly"_qs, u"1"_qs);
    addRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"999999999999.99"_qs);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    const PayslipRecord record = snapshot(p, StoreKind::Store);

    p.recall(record);
    EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_TRUE(p.data().calcEnabled);
    EXPECT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
}

// Month 3 of 2008-09 on 543L with Tax.Gross B/F 0.01 and Basic Pay 2,359.77, calculated and
// taken as it is stored.
PayslipRecord storedMonthThree() {
    PayslipHarness h;
    Payslip& p = h.payslip;
    p.start();
    p.setHeader(kHeader);
    setInputs(p, u"Monthly"_qs, u"3"_qs);
    p.editCumulative(kTaxGrossRow, u"0.01"_qs);
    p.leaveCumulatives();
    addRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2359.77"_qs);
    addRow(p, Grid::Deductions, 0, u"Union"_qs, u"12.35"_qs, false, false);
    EXPECT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    return snapshot(p, StoreKind::Store);
}

// A stored payslip whose Basic Pay was kept as "2359.765" showed £2,359.77 and was taxed as
// 2,359.76 (PAYE 199.80, where 2,359.77 typed gives 200.00), carrying Tax.Gross "2359.775". Each
// amount and figure recalled is now kept to the penny as the same text typed is ("1e-400" is
// nothing): the payslip works, carries and stores what the same record holding the figures to the
// penny does.
TEST(PayslipRecords, RecalledFigureFinerThanAPennyWasWorkedOtherThanShown) {
    const struct {
        const char* name;
        std::function<void(PayslipRecord&, const QString&)> write;
        const char* finer;
        const char* inPence;
        bool next = false;  // Next from the recalled payslip before Calc
    } cases[] = {
        {"PaymentValue", [](PayslipRecord& r, const QString& t) { r.payments[0].Value = t; },
         "2359.765", "2359.77"},
        {"SalaryWagesValue",
         [](PayslipRecord& r, const QString& t) {
             r.payments[0].Value.clear();
             r.payments[0].Salary = u"28317"_qs;
             r.payments[0].WagesValue = t;
         },
         "2359.765", "2359.77"},
        {"DeductionValue", [](PayslipRecord& r, const QString& t) { r.deductions[0].Value = t; },
         "12.345", "12.35"},
        {"TaxGrossBroughtForward",
         [](PayslipRecord& r, const QString& t) { r[PayslipColumn::aTaxGross] = t; }, "0.005",
         "0.01"},
        {"PensionBroughtForwardFarBelowAPenny",
         [](PayslipRecord& r, const QString& t) { r[PayslipColumn::aEEPention] = t; }, "1e-400",
         "0"},
        {"TaxGrossCarriedForwardTakenOnByNext",
         [](PayslipRecord& r, const QString& t) { r[PayslipColumn::Tax_Gross] = t; }, "2359.775",
         "2359.78", true},
    };
    const PayslipRecord stored = storedMonthThree();
    ASSERT_EQ(stored[PayslipColumn::PAYE_Tax], u"200.00"_qs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What each record gives, recalled and calculated again.
        auto workedOut = [&](const char* text) {
            PayslipRecord record = stored;
            c.write(record, QString::fromUtf8(text));
            PayslipHarness h;
            Payslip& p = h.payslip;
            p.start();
            p.recall(record);
            EXPECT_TRUE(p.data().calcEnabled);
            if (c.next) p.NextPeriod();
            EXPECT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
            EXPECT_TRUE(h.messages.shown.isEmpty());
            return snapshot(p, StoreKind::Update);
        };
        expectSameRecord(workedOut(c.finer), workedOut(c.inPence));
    }
}

// A stored Pension EE B/F of "inf", "nan", "12abc" or "1,0,0" was shown unmarked (the
// payslip comes back showing its figures carried forward), Calc worked it and carried it on as
// the Pension EE C/F, stored in Pension_EE. A figure brought forward that cannot be counted is
// marked as the same text typed there is, in the brought-forward view the recall then shows, and
// Calc stays off in either view until it is corrected.
TEST(PayslipRecords, RecalledFigureBroughtForwardThatIsNoFigureWasWorkedAndCarried) {
    const struct {
        ToDate pair;
        int row;
        const char* stored;
    } cases[] = {
        {ToDate::PensionEE, kPensionEERow, "inf"},   {ToDate::PensionEE, kPensionEERow, "nan"},
        {ToDate::PensionEE, kPensionEERow, "12abc"}, {ToDate::PensionEE, kPensionEERow, "1,0,0"},
        {ToDate::GrossPay, kGrossPayRow, "12abc"},   {ToDate::NatInsEE, kNatInsEERow, "1e400"},
    };
    for (const auto& c : cases) {
        const PayslipColumn column = broughtForwardColumn(c.pair);
        SCOPED_TRACE(columnName(column).toStdString() + " " + c.stored);
        const QString text = QString::fromUtf8(c.stored);
        // The same text typed into the cell.
        PayslipHarness typed;
        typed.payslip.start();
        typed.payslip.editCumulative(c.row, text);
        const std::optional<AmountProblem> problem =
            typed.payslip.cellProblem(Grid::Cumulatives, c.row);
        ASSERT_TRUE(problem.has_value());

        PayslipHarness h;
        Payslip& p = h.payslip;
        ASSERT_NO_FATAL_FAILURE(calculateMonthOne(p));
        PayslipRecord record = snapshot(p, StoreKind::Store);
        record[column] = text;
        p.recall(record);
        EXPECT_EQ(p.data().cumulativesView, CumulativesView::BroughtForward);
        EXPECT_EQ(p.data().cumulatives[c.row], text);
        EXPECT_EQ(p.cellProblem(Grid::Cumulatives, c.row), problem);
        EXPECT_FALSE(p.data().calcEnabled);
        EXPECT_FALSE(p.Calculate());
        p.selectCumulativesView(CumulativesView::CarriedForward);
        EXPECT_FALSE(p.data().calcEnabled);
        EXPECT_FALSE(p.Calculate());
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
        // Nothing was worked: the payslip stores the figures it was recalled with.
        const PayslipRecord kept = snapshot(p, StoreKind::Store);
        EXPECT_EQ(kept[column], text);
        EXPECT_EQ(kept[carriedForwardColumn(c.pair)], record[carriedForwardColumn(c.pair)]);

        // Corrected, it calculates and carries a figure.
        p.selectCumulativesView(CumulativesView::BroughtForward);
        p.editCumulative(c.row, u"100"_qs);
        p.leaveCumulatives();
        EXPECT_TRUE(p.data().calcEnabled);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        const PayslipRecord calculated = snapshot(p, StoreKind::Update);
        EXPECT_TRUE(moneyValue(calculated[carriedForwardColumn(c.pair)]).has_value());
    }
}

// A payslip stored by another hand with a basis of 3.5e15 was calculated to seventeen of the
// interpreter's messages and one of the calculation's; a payslip date that is no date left Calc
// on and gave the interpreter's message. Each is told once, in the user's words, with Calc off
// until it is put right.
TEST(PayslipRecords, StoredBasisOrPayslipDateThatCannotBeWorkedIsToldOnceWithCalcOff) {
    const struct {
        PayslipColumn column;
        const char* stored;
        const char* told;
        std::function<void(Payslip&)> putRight;
    } cases[] = {
        {PayslipColumn::Basis, "3.5e15",
         "The payslip cannot be calculated: its basis \"3.5e15\" is none of W1, W2, W4 and M1. "
         "Click the basis to set it.",
         [](Payslip& p) { p.txtBasis_Click(); }},
        {PayslipColumn::payslip_date, "31/02/2008",
         "The payslip cannot be calculated: its payslip date \"31/02/2008\" is no date. Enter "
         "the period again to date it.",
         [](Payslip& p) {
             p.setText(Field::Period, QString());
             p.setText(Field::Period, u"1"_qs);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PayslipHarness h;
        Payslip& p = h.payslip;
        ASSERT_NO_FATAL_FAILURE(calculateMonthOne(p));
        PayslipRecord record = snapshot(p, StoreKind::Store);
        record[c.column] = QString::fromUtf8(c.stored);

        p.recall(record);
        EXPECT_EQ(h.messages.shown, QStringList{QString::fromUtf8(c.told)});
        EXPECT_FALSE(p.data().calcEnabled);
        EXPECT_FALSE(p.Calculate());
        EXPECT_EQ(h.messages.shown.size(), 1);

        c.putRight(p);
        EXPECT_TRUE(p.data().calcEnabled);
        EXPECT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    }
}

// A record as the store reads it back: what is empty or odd in it.
TEST(PayslipRecords, RecallTakesStoredTextsAsTheyCome) {
    PayslipRecord record;
    record.Payslip_ID = 3;
    record[PayslipColumn::Payslip_Number] = u"12"_qs;
    record[PayslipColumn::Display_Name] = u"Mrs A Brown"_qs;
    record[PayslipColumn::Frequency] = u"Monthly"_qs;
    record[PayslipColumn::Period] = u"2"_qs;
    record[PayslipColumn::payslip_date] = u"06/05/2007"_qs;
    record[PayslipColumn::Tax_Year] = u"07/08"_qs;
    record[PayslipColumn::Code] = u"100T"_qs;
    record[PayslipColumn::Basis] = u"M1"_qs;
    record[PayslipColumn::NI_Code] = u"D"_qs;
    record[PayslipColumn::PAYE_Tax] = u"234.50"_qs;
    record[PayslipColumn::aKNotColl] = u"12.50"_qs;
    for (int i = 0; i < kPaymentRows + 2; ++i) {
        PaymentLine line;
        line.Payment_Name = u"Pay "_qs + QString::number(i);
        line.Value = u"100"_qs;
        line.Taxable = i == 0 ? u"y"_qs : u"Y"_qs;
        record.payments.push_back(line);
    }
    record.payments[1].Hours_Units = u"37.5"_qs;
    record.payments[1].Value = u"450"_qs;
    record.payments[2].WagesValue = u"1250"_qs;
    record.payments[2].Value.clear();
    record.payments[3].Payment_Name = u"*Perk"_qs;

    PayslipHarness h;
    Payslip& p = h.payslip;
    p.start();
    p.recall(record);
    const PayslipData& d = p.data();
    EXPECT_EQ(p.text(Field::PayDate), u"06/05/2007"_qs);
    EXPECT_TRUE(d.payDateValid);
    EXPECT_EQ(p.text(Field::PayslipDate), u"06/05/2007"_qs);
    EXPECT_EQ(p.text(Field::Code), u"100T"_qs);
    EXPECT_EQ(p.text(Field::Basis), u"M1"_qs);
    EXPECT_EQ(p.text(Field::NICode), u"D "_qs);
    EXPECT_EQ(p.toDate(ToDate::KNotColl)[0], u"12.5"_qs);
    EXPECT_EQ(p.toDate(ToDate::TaxPaid)[0], QString());
    EXPECT_EQ(d.payslipTabCaption, u"Mrs A Brown [12]"_qs);
    EXPECT_FALSE(d.payments[0].flag1);
    EXPECT_TRUE(d.payments[4].flag1);
    EXPECT_EQ(d.paymentInputs[1].kind, RowKind::HoursAndRates);
    EXPECT_EQ(d.paymentInputs[1].value, u"450"_qs);
    EXPECT_EQ(d.payments[1].amount, u"450"_qs);
    EXPECT_EQ(d.paymentInputs[2].kind, RowKind::Salary);
    EXPECT_EQ(d.paymentInputs[2].value, QString());
    EXPECT_EQ(d.payments[2].amount, u"1250"_qs);
    EXPECT_EQ(d.payments[13].name, u"Pay 13"_qs);
    // 11 rows of 100, the salary row and the hours row; the "*" row is not paid.
    EXPECT_EQ(p.text(Field::TotalPayments), qs("£2,800.00"));
    EXPECT_EQ(p.text(Field::NetPay), qs("£2,565.50"));
    EXPECT_EQ(d.NI_Rebate_EE, 0);
    EXPECT_TRUE(d.PayslipCalculated);
    EXPECT_EQ(d.CurrentPayslipID, 3);
}

}  // namespace
}  // namespace levyline::payslip
