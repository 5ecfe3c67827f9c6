/*
 * Checks that printSnapshot copies a calculated payslip's texts, grid rows, totals and cumulatives
 * for the layouts, along with the copies string and the optional logo. Before each test the
 * fixture enters month 1 with basic pay of 2000 and an unflagged union deduction of 12.5, then
 * calculates.
 */
#include <gtest/gtest.h>

#include "print_fixture.h"

namespace levyline::print {
namespace {

using payslip::Field;
using payslip::Grid;

class PrintSnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        p.start();
        enterMonthOne(p);
        enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
        enterRow(p, Grid::Deductions, 0, u"Union"_qs, u"12.5"_qs, false);
        // A failed calculation stops the test and reports the messages the payslip showed.
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    }
    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
};

TEST_F(PrintSnapshotTest, TakesTheWindowsTextsRowsAndTotals) {
    const PrintSnapshot snapshot = printSnapshot(p, h.settings, u"2"_qs, std::nullopt);
    EXPECT_EQ(snapshot.payments[0].name, u"Basic Pay"_qs);
    EXPECT_EQ(snapshot.payments[0].amount, u"2000"_qs);
    EXPECT_EQ(snapshot.deductions[0].name, u"Union"_qs);
    // The total comes formatted with the pound sign and thousands separator, while the row amount
    // stays as entered.
    EXPECT_EQ(snapshot.text(Field::TotalPayments), u"£2,000.00"_qs);
    EXPECT_EQ(snapshot.text(Field::NetPay), p.text(Field::NetPay));
    EXPECT_EQ(snapshot.text(Field::Period), u"1"_qs);
    EXPECT_EQ(snapshot.cumulativeLabels[0], u"Gross Pay"_qs);
    EXPECT_EQ(snapshot.copies, u"2"_qs);
    EXPECT_FALSE(snapshot.logo);
    // The fixed deduction names keep their leading blank.
    EXPECT_EQ(kFixedDeductionNames[0], u" PAYE Tax"_qs);
}

TEST_F(PrintSnapshotTest, ThePrintedFiguresToDateAreCarriedForwardWhicheverViewIsShown) {
    p.selectCumulativesView(payslip::CumulativesView::BroughtForward);
    // In the brought-forward view month 1 shows no gross pay yet.
    ASSERT_EQ(p.data().cumulatives[payslip::kGrossPayRow], u""_qs);
    const PrintSnapshot snapshot = printSnapshot(p, h.settings, u"1"_qs, std::nullopt);
    const auto carried = p.figuresOf(payslip::CumulativesView::CarriedForward).cumulatives;
    // The snapshot takes the carried-forward figures anyway, which include this period's 2000.
    EXPECT_EQ(snapshot.cumulatives, carried);
    EXPECT_EQ(snapshot.cumulatives[payslip::kGrossPayRow], u"2000"_qs);
    EXPECT_EQ(snapshot.cumulatives[payslip::kTaxGrossRow], u"2000"_qs);
}

TEST_F(PrintSnapshotTest, TheCompanyNameComesFromTheSettingsOrItsDefault) {
    EXPECT_EQ(printSnapshot(p, h.settings, u"1"_qs, std::nullopt).companyName,
              u"Your Company Name"_qs);
    // Leading blanks survive: the snapshot does not trim the company name.
    h.settings.setValue(u"CoName"_qs, u"  Acme Ltd"_qs);
    EXPECT_EQ(printSnapshot(p, h.settings, u"1"_qs, std::nullopt).companyName, u"  Acme Ltd"_qs);
}

}  // namespace
}  // namespace levyline::print
