/*
 * Checks PrintModern, the portrait layout that prints a payslip over the Modern stationery
 * picture. The tests cover where the header, the payments, deductions and cumulative columns, the
 * totals, the logo and the company name land, and how non-taxable and taxable pay are summed. They
 * also check that a failure prints nothing and shows one message. Payslips are entered through the
 * harness and snapshotted, then printed on a RecordingPage; the last test prints on a PDF page and
 * finds the texts there.
 */
#include <gtest/gtest.h>

#include "layout_checks.h"
#include "payslip/amounts.h"
#include "pdf_page.h"
#include "print/format.h"
#include "print/modern_layout.h"
#include "print/stationery.h"

namespace levyline::print {
namespace {

using payslip::Field;
using payslip::Grid;

// The fonts the layout must use: bold 9 for the header and summary lines, plain 8 for the columns.
const PageFont kHeaderFont{u"Arial"_qs, 9, true};
const PageFont kColumnFont{u"Arial"_qs, 8, false};
const PageFont kSummaryFont{u"Arial"_qs, 9, true};

class ModernLayoutTest : public MonthOnePayslipTest {};

TEST_F(ModernLayoutTest, EveryItemStandsWhereTheFormHasRoomForIt) {
    // Each case enters a different payslip and names lines that must hold particular texts. Column
    // lines count from 0, so {4120, 7, "1.00"} is the eighth cumulative line, the tax period
    // printed as a money figure. The NI category "A " keeps its blank, as FormatMoney leaves it.
    const LayoutCase<SameHeader> cases[] = {
        {"salary row",
         enterSalaryRow,
         {},
         {{4285, 0, "Salary"}, {7720, 0, "2,000.00"}, {7870, 0, "PAYE Tax"}}},
        {"hours row",
         enterHoursRows,
         {},
         {{4285, 1, "Overtime"}, {7720, 1, "125.00"}, {4120, 0, "1,625.00"}}},
        {"pension",
         enterPensionablePay,
         {},
         {{7870, 2, "Pension"}, {11170, 2, "100.00"}, {4120, 1, "100.00"}, {4120, 0, "1,900.00"}}},
        {"director",
         enterDirectorsFees,
         {},
         {{4285, 0, "Director's fees"},
          {820, 7, "Tax Period No."},
          {4120, 7, "1.00"},
          {4120, 8, "543L"},
          {4120, 9, ""},
          {4120, 10, "AB123456C"},
          {4120, 11, "A "}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        PrintSnapshot printed;
        RecordingPage page;
        ASSERT_NO_FATAL_FAILURE(printCase(row, PrintModern, printed, page));
        EXPECT_EQ(page.orientation(), Orientation::Portrait);
        ASSERT_EQ(page.pictures().size(), 1u);
        EXPECT_EQ(page.pictures()[0].name, u"Modern"_qs);
        // The form picture is drawn once, 10575 by 13995 from (700, 2000); the logo test places
        // the logo against this rect.
        EXPECT_EQ(page.pictures()[0].rect, QRectF(700, 2000, 10575, 13995));

        // The header, in its order, then the department one line of Arial 9 bold lower.
        const std::vector<PrintedText> texts = page.texts();
        ASSERT_GE(texts.size(), 6u);
        // The first six texts, in this exact order: the employee code right-aligned at 7705, the
        // name in both the reference strip and the address box, the payment date after a tab, and
        // the pay group with its department under it.
        const Placed header[] = {
            {u"E1042"_qs, 7705, 6230, kHeaderFont, Align::Right},
            {u"Mr J Smith"_qs, 2575, 6230, kHeaderFont, Align::Left},
            {u"Mr J Smith"_qs, 1015, 2465, kHeaderFont, Align::Left},
            {u"Payment Date \t30/04/2008"_qs, 7840, 6230, kHeaderFont, Align::Left},
            {u"Monthly staff"_qs, 7930, 2465, kHeaderFont, Align::Left},
            {u"Stores"_qs, 7930, 2465 + lineOf(kHeaderFont), kHeaderFont, Align::Left},
        };
        expectPlaced(std::span(texts).first(std::size(header)), header);

        // Each column from y 8240, one line of Arial 8 apart, first and last lines.
        const FormColumn columns[] = {
            {4285, Align::Left, printed.payments[0].name, printed.payments[13].name, 14},
            {7720, Align::Right, FormatMoney(printed.payments[0].amount, false),
             FormatMoney(printed.payments[13].amount, false), 14},
            {7870, Align::Left, u"PAYE Tax"_qs, printed.deductions[10].name, 13},
            {11170, Align::Right, FormatMoney(printed.text(Field::PayeTax), false),
             FormatMoney(printed.deductions[10].amount, false), 13},
            {820, Align::Left, u"Taxable Pay"_qs, u"K Code Not Coll."_qs, 15},
            {4120, Align::Right, FormatMoney(printed.cumulatives[payslip::kTaxGrossRow], false),
             FormatMoney(printed.cumulatives[payslip::kKNotCollRow], false), 15},
        };
        expectColumns(page, kColumnFont, 8240, columns);
        expectColumnLines(page, kColumnFont, 8240, row.lines);

        // The totals, the net pay and last the company name.
        double taxable = 0;
        double paidNotTaxable = 0;
        for (const payslip::GridRow& payment : printed.payments) {
            if (payment.amount.isEmpty()) continue;
            if (payment.flag1)
                taxable += *payslip::moneyValue(payment.amount);
            else if (!payment.name.startsWith(u'*'))
                paidNotTaxable += *payslip::moneyValue(payment.amount);
        }
        const PageFont totals{u"Arial"_qs, 9, true};
        const PageFont net{u"Arial"_qs, 10, true};
        const Placed tail[] = {
            {u"Total Deductions"_qs, 7870, 11870, totals, Align::Left},
            {printed.text(Field::TotalDeductions), 11170, 11870, totals, Align::Right},
            {u"Total Payments"_qs, 4285, 11870, totals, Align::Left},
            {printed.text(Field::TotalPayments), 7720, 11870, totals, Align::Right},
            {u"Net Pay"_qs, 7870, 12600, net, Align::Left},
            {printed.text(Field::NetPay).trimmed(), 11170, 12600, net, Align::Right},
            {u"Non Taxable Payments"_qs, 4285, 10880, totals, Align::Left},
            {FormatMoney(paidNotTaxable, true), 7720, 10880, totals, Align::Right},
            {u"Taxable Pay"_qs, 4285, 11330, totals, Align::Left},
            {FormatMoney(taxable, true), 7720, 11330, totals, Align::Right},
            {u"Your Company Name"_qs, 800, 1900, PageFont{u"Arial"_qs, 12, true}, Align::Left},
        };
        // 6 header texts, 84 column entries and 11 tail texts; any further text the layout printed
        // makes this fail.
        ASSERT_EQ(texts.size(), 6u + 14 + 14 + 13 + 13 + 15 + 15 + std::size(tail));
        expectPlaced(std::span(texts).last(std::size(tail)), tail);
        // The tail expects the net pay trimmed, and the field's own text carries the pound sign.
        EXPECT_TRUE(printed.text(Field::NetPay).startsWith(u'£'));
    }
}

TEST_F(ModernLayoutTest, TheLogoStandsOnTheFormsTopAtItsRightEnd) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(p.Calculate());
    PrintSnapshot printed = snapshot();
    printed.logo = wideLogo(Qt::red);
    RecordingPage page;
    ASSERT_TRUE(PrintModern(page, printed));
    const std::vector<DrawnPicture> pictures = page.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].name, u"Logo"_qs);
    // The logo's right edge is the form's, 700 + 10575 = 11275, and its foot is the form's top at
    // 2000; the logo is drawn before the form picture.
    EXPECT_EQ(pictures[0].rect, QRectF(11275 - 3030, 2000 - 757.5, 3030, 757.5));
    EXPECT_EQ(pictures[1].name, u"Modern"_qs);
}

TEST_F(ModernLayoutTest, NonTaxablePaymentsWentNegativeForATaxableNonPayableRow) {
    // Only the paid rows not marked taxable are non-taxable payments; a taxable benefit that is
    // not paid ("*") counts in the taxable pay alone, and one neither paid nor taxable in none.
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"300"_qs);
    enterRow(p, Grid::Payments, 1, u"*Car benefit"_qs, u"200"_qs);
    enterRow(p, Grid::Payments, 2, u"Tips"_qs, u"12.35"_qs, false);
    enterRow(p, Grid::Payments, 3, u"*Loan"_qs, u"40"_qs, false);
    // The total counts only the paid rows, 300 + 12.35; the '*' rows are left out of it.
    ASSERT_EQ(p.text(Field::TotalPayments), u"£312.35"_qs);
    RecordingPage page;
    ASSERT_TRUE(PrintModern(page, snapshot()));
    // Taxable pay is 300 + 200 from the two taxable rows, and non-taxable pay is only Tips, 12.35;
    // *Loan counts nowhere.
    const Placed summary[] = {
        {u"Non Taxable Payments"_qs, 4285, 10880, kSummaryFont, Align::Left},
        {u"£12.35"_qs, 7720, 10880, kSummaryFont, Align::Right},
        {u"Taxable Pay"_qs, 4285, 11330, kSummaryFont, Align::Left},
        {u"£500.00"_qs, 7720, 11330, kSummaryFont, Align::Right},
    };
    const std::vector<PrintedText> texts = page.texts();
    ASSERT_GE(texts.size(), std::size(summary) + 1);
    // The summary is the four texts just before the last one, which is the company name.
    expectPlaced(std::span(texts).last(std::size(summary) + 1).first(std::size(summary)), summary);
}

TEST_F(ModernLayoutTest, ATaxableAmountThatIsNoNumberCountsAsNothingAsInTheTotals) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    enterRow(p, Grid::Payments, 1, u"Bonus"_qs, u"lots"_qs);
    // The amount is kept as entered, yet the totals count it as nothing.
    ASSERT_EQ(p.data().payments[1].amount, u"lots"_qs);
    ASSERT_EQ(p.text(Field::TotalPayments), u"£2,000.00"_qs);
    RecordingPage page;
    const Done printed = PrintModern(page, snapshot());
    ASSERT_TRUE(printed) << printed.failure().description.toStdString();
    // £2,000.00 appears only as total payments and, at y 11330, as taxable pay; the non-taxable
    // line at 10880 shows £0.00.
    ASSERT_EQ(page.textsOf(u"£2,000.00"_qs).size(), 2u);  // total payments and taxable pay
    EXPECT_EQ(page.textsOf(u"£2,000.00"_qs)[1].y, 11330);
    ASSERT_EQ(page.textsOf(u"£0.00"_qs).size(), 1u);
    EXPECT_EQ(page.textsOf(u"£0.00"_qs)[0].y, 10880);
    // The amount itself prints as it stands.
    EXPECT_EQ(page.textsOf(u"lots"_qs).size(), 1u);
}

// Each failure goes through printPayslip. The page is cancelled with no items, and exactly one
// message with the application's title shows the failure's description. Zero copies give "Invalid
// property value", and a payslip with no pay entered fails as a type mismatch.
TEST_F(ModernLayoutTest, AFailurePrintsNothingAndIsShown) {
    struct Case {
        const char* name;
        bool withPay;
        const char* copies;
        const char* description;
    } cases[] = {
        {"copies that are no number", true, "two", "Type mismatch"},
        {"copies past 16 bits", true, "40000", "Overflow"},
        {"no copies", true, "0", "Invalid property value"},
        {"a new payslip has no total payments", false, "1", "Type mismatch"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        payslip::PayslipHarness fresh;
        // The payslip is started but not calculated; only the withPay rows get an amount.
        fresh.payslip.start();
        if (row.withPay) enterRow(fresh.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
        RecordingPage page;
        TitledMessages messages;
        EXPECT_FALSE(printPayslip(page, PrintModern,
                                  printSnapshot(fresh.payslip, fresh.settings, qs(row.copies), {}),
                                  messages));
        EXPECT_TRUE(page.cancelled);
        EXPECT_TRUE(page.items.empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, qs(row.description));
        EXPECT_EQ(messages.shown[0].title, u"Quillon:Levyline"_qs);
    }
}

// --- On paper -----------------------------------------------------------------------------

TEST_F(ModernLayoutTest, OnAPdfPageTheNetPayAndTheEmployeeStandWhereTheFormSays) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    enterRow(p, Grid::Payments, 1, u"*Benefit"_qs, u"50"_qs);
    enterRow(p, Grid::Deductions, 0, u"Union"_qs, u"12.5"_qs, false);
    ASSERT_TRUE(p.Calculate());
    PdfPage pdf;
    ASSERT_NO_FATAL_FAILURE(printOnPdf(PrintModern, snapshot(), pdf));
    // A4 portrait, as the PDF rounds it to whole points.
    EXPECT_NEAR(pdf.size.width(), 11906, 10);
    EXPECT_NEAR(pdf.size.height(), 16838, 10);
    const auto find = [&](const QString& text) { return pdf.find(text); };
    const QString netPay = p.text(Field::NetPay);
    // Exactly one match, with its right end at the net pay column's 11170 and its top at 12600,
    // within 2 units to allow for the PDF's rounding.
    const std::vector<QRectF> net = find(netPay);
    ASSERT_EQ(net.size(), 1u) << netPay.toStdString();
    EXPECT_NEAR(net[0].right(), 11170, 2);
    EXPECT_NEAR(net[0].top(), 12600, 2);
    const std::vector<QRectF> name = find(u"Mr"_qs);
    ASSERT_EQ(name.size(), 2u);
    // The address box first on the page, then the reference strip.
    EXPECT_NEAR(name[0].left(), 1015, 2);
    EXPECT_NEAR(name[0].top(), 2465, 2);
    EXPECT_NEAR(name[1].left(), 2575, 2);
    EXPECT_NEAR(name[1].top(), 6230, 2);
}

}  // namespace
}  // namespace levyline::print
