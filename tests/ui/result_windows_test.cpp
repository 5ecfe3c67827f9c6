// The P11 values and payslip values windows over a payslip worked through the real engines.

#include "ui/result_windows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "find_widget.h"
#include "payslip/summaries.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

using payslip::Field;
using payslip::Grid;

// Every label and box shows the whole of its text.
void expectNothingCut(const QWidget& window) {
    // A label counts as whole when it is at least as wide as its size hint. A box needs strictly
    // more width than its text's advance, because its frame and text margins take part of the
    // width.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
    }
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(box->text()));
    }
}

// Month 7 of 2008-09 on 543L: 2500.00 pay, 100.00 taken before tax, 10.00 after; brought
// forward: gross 15000, taxable 14400, tax 2500, NI-able 15000, employer NI 1500, employee NI
// 1300. Tax 225.40 (2725.40 to date), employee NI 225.17, employer 262.02.
class ResultWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        p.start();
        p.setText(Field::Frequency, qs("Monthly"));
        p.setText(Field::TaxYear, qs("08/09"));
        p.setText(Field::Period, qs("7"));
        p.setText(Field::Code, qs("543L"));
        // Flag 1 is given per row, while flag 2 is set only on Payments rows. The amount is
        // entered last.
        auto row = [this](Grid grid, int r, const char* name, const char* amount, bool flag1) {
            p.editName(grid, r, qs(name));
            p.editFlag(grid, r, 1, flag1);
            p.editFlag(grid, r, 2, grid == Grid::Payments);
            p.editAmount(grid, r, qs(amount));
        };
        row(Grid::Payments, 0, "Basic Pay", "2500.00", true);
        row(Grid::Deductions, 0, "Pension", "100.00", true);
        row(Grid::Deductions, 1, "Union", "10.00", false);
        // The six values follow the order in the comment above the class: gross, taxable, tax,
        // NI-able, employer NI, employee NI.
        const char* broughtForward[] = {"15000", "14400", "2500", "15000", "1500", "1300"};
        for (int r = 0; r < 6; ++r) p.editCumulative(r, qs(broughtForward[r]));
        p.leaveCumulatives();
        // If the calculation fails, the messages shown are joined into the failure text.
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(qs(" | ")).toStdString();
        // Checking the tax here means every later figure rests on a known calculation.
        ASSERT_EQ(p.text(Field::PayeTax), qs("225.40"));
    }

    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
    payslip::RecordingClipboard clipboard;
};

TEST_F(ResultWindows, P11WindowShowsTheValuesAndCopiesWhatItShows) {
    P11Window window(p, clipboard);
    window.show();
    EXPECT_EQ(window.objectName(), qs("frmP11"));
    EXPECT_EQ(window.windowTitle(), qs("P11 Values"));
    EXPECT_TRUE(window.isModal());
    // Worked: code 2 is 2500.00 less the 100.00 taken before tax, giving 2,400.00. Code 3 adds
    // 14400 brought forward, giving 16,800.00. Code 6 is 2500 + 225.40 = 2,725.40, and code 5 is
    // 16,800.00 − 3,172.82 = 13,627.18. Codes 8 and 9 show nothing.
    const struct {
        int row;
        const char* code;
        const char* value;
    } shown[] = {{0, "1a", "390.00"},    {4, "1e", "225.17"},    {10, "2", "2,400.00"},
                 {11, "3", "16,800.00"}, {12, "4a", "3,172.82"}, {14, "5", "13,627.18"},
                 {15, "6", "2,725.40"},  {18, "7", "225.40"},    {19, "8", ""},
                 {20, "9", ""}};
    for (const auto& line : shown) {
        SCOPED_TRACE(line.code);
        EXPECT_EQ(findNamed<QLabel>(window, qs("lblCode_%1").arg(line.row))->text(), qs(line.code));
        EXPECT_EQ(findNamed<QLabel>(window, qs("lblValue_%1").arg(line.row))->text(),
                  qs(line.value));
    }
    EXPECT_EQ(findNamed<QLabel>(window, qs("lblTitle_18"))->text(),
              qs("Tax deducted or refunded in the week or month"));
    expectNothingCut(window);

    findNamed<QPushButton>(window, qs("cmdCopy"))->click();
    // The copy is split on CRLF and must give one more part than there are P11 rows.
    const QStringList lines = clipboard.text.split(qs("\r\n"));
    ASSERT_EQ(lines.size(), payslip::kP11Count + 1);
    EXPECT_EQ(lines[18], qs("7\t225.40\t\tTax deducted or refunded in the week or month"));
    EXPECT_TRUE(window.isVisible());  // Copy leaves the window open

    QPushButton* ok = findNamed<QPushButton>(window, qs("cmdOK"));
    // OK is the default button, so Enter accepts the window.
    EXPECT_TRUE(ok->isDefault());
    ok->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(ResultWindows, PayslipValuesWindowShowsThePeriodsFigures) {
    PayslipValuesWindow window(p);
    window.show();
    EXPECT_EQ(window.objectName(), qs("frmPayslipValues"));
    EXPECT_EQ(window.windowTitle(), qs("Payslip Values"));
    EXPECT_TRUE(window.isModal());
    // Only the first figure carries the pound sign. Among the others, 2,400.00 is the taxable pay,
    // 225.40 the tax, 262.02 employer NI and 225.17 employee NI, as worked in the fixture.
    const char* figures[] = {"£2,500.00", "2,400.00", "225.40", "2,500.00", "262.02",
                             "225.17",    "0.00",     "0.00",   "0.00",     "0.00"};
    for (int i = 0; i < payslip::kPeriodFigureCount; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* box = findNamed<QLineEdit>(window, qs("txtValue_%1").arg(i));
        EXPECT_EQ(box->text(), qs(figures[i]));
        EXPECT_TRUE(box->alignment() & Qt::AlignRight);
    }
    expectNothingCut(window);

    // Typing into a box changes nothing of the payslip.
    QLineEdit* taxable = findNamed<QLineEdit>(window, qs("txtValue_1"));
    QTest::keyClicks(taxable, qs("9"));
    // The value stays 16800, which is 14400 brought forward plus 2,400 this month, so the typed 9
    // never reaches the payslip.
    EXPECT_EQ(p.toDate(payslip::ToDate::TaxGross)[1], qs("16800"));

    QPushButton* close = findNamed<QPushButton>(window, qs("CancelButton"));
    // The button named CancelButton is labelled Close.
    EXPECT_EQ(close->text(), qs("Close"));
    close->click();
    EXPECT_FALSE(window.isVisible());
}

// Pay of 999,999,999,999.99 in month 1 showed its gross pay in Payslip Values cut at its left.
// Every figure of both windows is shown whole.
TEST(ResultWindowsOfTheLargestPay, ShowEveryFigureWhole) {
    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
    payslip::RecordingClipboard clipboard;
    p.start();
    // Apart from the period and the pay amount, the payslip keeps what start() gives it.
    p.setText(Field::Period, qs("1"));
    p.editAmount(Grid::Payments, 0, qs("999999999999.99"));
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(qs(" | ")).toStdString();
    ASSERT_EQ(p.text(Field::PayeTax), qs("399,999,999,241.73"));

    PayslipValuesWindow values(p);
    values.show();
    // The largest pay, shown with its pound sign and separators, is the widest text any box of
    // this window must fit.
    EXPECT_EQ(findNamed<QLineEdit>(values, qs("txtValue_0"))->text(), qs("£999,999,999,999.99"));
    expectNothingCut(values);
    P11Window p11(p, clipboard);
    p11.show();
    // The P11 window is checked with the same pay, because its figures carry the same large
    // amounts.
    expectNothingCut(p11);
}

}  // namespace
}  // namespace levyline::ui
