#pragma once

// What the printing tests share: a payslip with its services, the payslips the layouts are shown
// to print, messages that keep their icon and title, and the page that records what a layout
// draws.

#include <gtest/gtest.h>

#include <QImage>

#include "payslip/row_panel.h"
#include "print/layout.h"
#include "print/snapshot.h"
#include "recording_page.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::print {

using payslip::ShownMessage;
using payslip::TitledMessages;

// The employee on the payslips the layouts print.
inline const payslip::PayslipHeader& kHeader = payslip::kEmployeeHeader;

// A grid row with its name, both flags and its amount, entered as a user would.
inline void enterRow(payslip::Payslip& p, payslip::Grid grid, int row, const QString& name,
                     const QString& amount, bool flags = true) {
    p.editName(grid, row, name);
    p.editFlag(grid, row, 1, flags);
    p.editFlag(grid, row, 2, flags);
    p.editAmount(grid, row, amount);
}

// A payment row paid by a yearly salary over 20 working days, through the row panel.
inline void enterSalary(payslip::Payslip& p, int row, const QString& name, const QString& salary) {
    enterRow(p, payslip::Grid::Payments, row, name, {});
    payslip::RowPanel panel(p);
    panel.open(row);
    panel.selectTab(payslip::RowPanel::Tab::Salary);
    panel.edit(payslip::RowPanel::Text::Salary, salary);
    panel.edit(payslip::RowPanel::Text::Days, u"20"_qs);
    panel.ok();
}

// A payment row paid by hours or units at a rate, through the row panel.
inline void enterHours(payslip::Payslip& p, int row, const QString& name, const QString& hours,
                       const QString& rate) {
    enterRow(p, payslip::Grid::Payments, row, name, {});
    payslip::RowPanel panel(p);
    panel.open(row);
    panel.selectTab(payslip::RowPanel::Tab::HoursRates);
    panel.edit(payslip::RowPanel::Text::HoursUnits, hours);
    panel.edit(payslip::RowPanel::Text::Rate, rate);
    panel.ok();
}

// Month 1 of 2008-09 on 543L, category A.
inline void enterMonthOne(payslip::Payslip& p) {
    p.setText(payslip::Field::Frequency, u"Monthly"_qs);
    p.setText(payslip::Field::TaxYear, u"08/09"_qs);
    p.setText(payslip::Field::Period, u"1"_qs);
    p.setText(payslip::Field::Code, u"543L"_qs);
    p.setText(payslip::Field::NICode, u"A "_qs);
}

// A new payslip of month 1 for kHeader's employee.
inline void startMonthOne(payslip::Payslip& p) {
    p.start();
    enterMonthOne(p);
    p.setHeader(kHeader);
}

// Calculates the payslip; when it does not calculate, says what it showed.
inline ::testing::AssertionResult calculates(payslip::PayslipHarness& h) {
    if (h.payslip.Calculate()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << h.messages.shown.join(u" | "_qs).toStdString();
}

// The payslip as Print hands it to a layout, without a logo.
inline PrintSnapshot snapshotOf(const payslip::PayslipHarness& h, const QString& copies = u"1"_qs) {
    return printSnapshot(h.payslip, h.settings, copies, std::nullopt);
}

// A test on a new payslip of month 1 for kHeader's employee.
class MonthOnePayslipTest : public ::testing::Test {
  protected:
    void SetUp() override { startMonthOne(p); }
    PrintSnapshot snapshot(const QString& copies = u"1"_qs) const { return snapshotOf(h, copies); }

    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
};

// The "Pension" deduction code: a scheme taking 5% from the employee and 3% from the employer,
// nothing disregarded, relieved of tax but not of NI.
inline void addPensionScheme(payslip::PayslipHarness& h) {
    payslip::CodeDefinition scheme;
    scheme.title = u"Pension"_qs;
    scheme.type = payslip::CodeType::Deduction;
    scheme.taxable = u"Y"_qs;
    scheme.niable = u"N"_qs;
    scheme.pensScheam = u"Y"_qs;
    scheme.pensEE = u"5"_qs;
    scheme.pensEEType = u"%"_qs;
    scheme.pensER = u"3"_qs;
    scheme.pensERType = u"%"_qs;
    scheme.pensDisgard = u"0"_qs;
    scheme.pensDisgardType = u"£"_qs;
    h.codes.add(scheme);
}

// The payslips every layout is shown to place, entered as a user would: a salary of 26,000 a year
// in the first row; basic pay of 1,500.00 and ten hours' overtime at 12.50, also on a week 1
// basis; basic pay of 2,000.00
// that is pensionable, with the pension deducted in the first deduction row; director's fees of
// 3,000.00 paid to a director.
inline void enterSalaryRow(payslip::PayslipHarness& h) {
    enterSalary(h.payslip, 0, u"Salary"_qs, u"26000"_qs);
}
inline void enterHoursRows(payslip::PayslipHarness& h) {
    enterRow(h.payslip, payslip::Grid::Payments, 0, u"Basic Pay"_qs, u"1500"_qs);
    enterHours(h.payslip, 1, u"Overtime"_qs, u"10"_qs, u"12.50"_qs);
}
inline void enterHoursRowsOnAWeekOneBasis(payslip::PayslipHarness& h) {
    h.payslip.setText(payslip::Field::Basis, u"M1"_qs);
    enterHoursRows(h);
}
inline void enterPensionablePay(payslip::PayslipHarness& h) {
    addPensionScheme(h);
    enterRow(h.payslip, payslip::Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    payslip::PaymentInputs pensionable;
    pensionable.penable = u"Y"_qs;
    h.payslip.setPaymentInputs(0, pensionable);
    h.payslip.chooseCode(payslip::Grid::Deductions, 0, u"Pension"_qs);
}
inline void enterDirectorsFees(payslip::PayslipHarness& h) {
    enterRow(h.payslip, payslip::Grid::Payments, 0, u"Director's fees"_qs, u"3000"_qs);
    h.payslip.clickDirector();
}

// A wide picture of one colour as the logo, fitted to the logo box.
inline Logo wideLogo(Qt::GlobalColor colour) {
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(colour);
    return Logo{u"logo.png"_qs, picture, QSizeF(3030, 757.5)};
}

// Prints the payslip in the layout and checks that it failed as a whole: the document cancelled,
// never ended, with nothing on it, and the failure shown once, critical, under the program's
// title.
inline void expectNothingPrintedAndShown(RecordingPage& page, Layout layout,
                                         const PrintSnapshot& payslip, const QString& description) {
    TitledMessages messages;
    EXPECT_FALSE(printPayslip(page, layout, payslip, messages));
    EXPECT_TRUE(page.cancelled);
    EXPECT_FALSE(page.ended);
    EXPECT_TRUE(page.items.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, description);
    EXPECT_EQ(messages.shown[0].icon, payslip::MessageIcon::Critical);
    EXPECT_EQ(messages.shown[0].title, u"Quillon:Levyline"_qs);
}

}  // namespace levyline::print
