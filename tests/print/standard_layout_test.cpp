/*
 * Checks PrintStandard, which draws a payslip over a form picture named "Standard" near the foot
 * of a portrait page. The tests cover where each header text, column line, total and the company
 * name land in twips, where the logo goes, and the form's top on other paper heights. They also
 * cover failure on bad copies or positions past 16 bits. Most tests print onto a RecordingPage and
 * compare its recorded items. The last prints a real PDF and reads the word boxes back with
 * pdftotext. Positions are written relative to kFormTop, so a change to the form's top moves them
 * all together.
 */
#include <gtest/gtest.h>

#include "layout_checks.h"
#include "pdf_page.h"
#include "print/format.h"
#include "print/standard_layout.h"

namespace levyline::print {
namespace {

using payslip::Field;
using payslip::Grid;

const PageFont kHeaderFont{u"Arial"_qs, 9, true};
const PageFont kColumnFont{u"Arial"_qs, 9, false};
const PageFont kTotalsFont{u"Arial"_qs, 8, false};
const PageFont kCompanyFont{u"Arial"_qs, 12, true};

// The form's top on A4: 16838 - 1000 - 5287.5 = 10550.5, the half to the even twip.
constexpr double kFormTop = 10550;
// The first line of every column, 12140 on A4.
constexpr double kColumnsTop = kFormTop + 1590;
// The line of the payments total and both net pays, 15545 on A4.
constexpr double kTotalsLine = kFormTop + 4995;

class StandardLayoutTest : public MonthOnePayslipTest {};

// What the header shows of a payslip: its band's NI number, category, method and code with the
// basis.
struct StandardHeader {
    // NI number, category, method and code separated by tabs, with the basis after a blank when
    // one is set, as in "543L M1".
    const char* codeLine;
};

TEST_F(StandardLayoutTest, EveryFigureStandsInItsBoxOfTheForm) {
    // Each case enters its rows, gives the header's code line, then lists single column lines as
    // x, line number from the columns' top and text, where an empty text is a blank line. Worked
    // numbers: 26,000 a year gives 2,000.00 a month. 10 hours at 12.50 give 125.00, and with basic
    // pay of 1,500 a gross pay of 1,625.00. The 5% pension on 2,000 is 100.00, leaving 1,900.00 on
    // the second cumulative line.
    const LayoutCase<StandardHeader> cases[] = {
        {"salary row",
         enterSalaryRow,
         {"AB123456C\tA \tExact\t543L"},
         {{1075, 0, "Salary"}, {5110, 0, "2,000.00"}, {3220, 0, ""}, {4015, 0, ""}}},
        {"hours row on a week 1 basis",
         enterHoursRowsOnAWeekOneBasis,
         {"AB123456C\tA \tExact\t543L M1"},
         {{1075, 1, "Overtime"},
          {3220, 1, "10"},
          {4015, 1, "12.50"},
          {5110, 1, "125.00"},
          {3220, 0, ""},
          {10630, 0, "1,625.00"}}},
        {"pension",
         enterPensionablePay,
         {"AB123456C\tA \tExact\t543L"},
         {{5230, 1, "National Ins."},
          {5230, 2, "Pension"},
          {7900, 2, "100.00"},
          {10630, 1, "1,900.00"},
          {7990, 13, "Pension EE"},
          {10630, 13, "100.00"}}},
        {"director",
         enterDirectorsFees,
         {"AB123456C\tA \tExact\t543L"},
         {{1075, 0, "Director's fees"},
          {5110, 0, "3,000.00"},
          {7990, 6, ""},
          {10630, 6, ""},
          {10630, 0, "3,000.00"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        PrintSnapshot printed;
        RecordingPage page;
        // A fatal failure while entering or printing the case ends this case's loop pass.
        ASSERT_NO_FATAL_FAILURE(printCase(row, PrintStandard, printed, page));
        EXPECT_EQ(page.orientation(), Orientation::Portrait);
        EXPECT_EQ(page.copies(), 1);
        ASSERT_EQ(page.pictures().size(), 1u);  // no logo
        EXPECT_EQ(page.pictures()[0].name, u"Standard"_qs);
        // With the top rounded from 10550.5, the form's foot is 10550 + 5287.5 = 15837.5, close to
        // 1000 twips above A4's 16838.
        EXPECT_EQ(page.pictures()[0].rect, QRectF(1000, kFormTop, 9737.5, 5287.5));

        // The five header boxes left to right, then the band.
        const std::vector<PrintedText> texts = page.texts();
        // Eight header texts; then payment names, amounts, hours and rates at 14 lines each;
        // deduction names and amounts at 13; cumulative labels and figures at 14; then five tail
        // texts: 123 in all.
        ASSERT_EQ(texts.size(), 8u + 14 + 14 + 14 + 14 + 13 + 13 + 14 + 14 + 5);
        const Placed header[] = {
            {u"E1042"_qs, 1075, kFormTop + 585, kHeaderFont, Align::Left},
            {u"Mr J Smith"_qs, 2185, kFormTop + 585, kHeaderFont, Align::Left},
            {u"30/04/2008"_qs, 5380, kFormTop + 585, kHeaderFont, Align::Left},
            {u"Monthly staff"_qs, 6610, kFormTop + 585, kHeaderFont, Align::Left},
            {u"1"_qs, 10000, kFormTop + 585, kHeaderFont, Align::Left},
            {u"Stores"_qs, 1075, kFormTop + 1125, kHeaderFont, Align::Left},
            {qs(row.inHeader.codeLine), 5305, kFormTop + 1125, kHeaderFont, Align::Left},
            {u"Monthly"_qs, 9775, kFormTop + 1125, kHeaderFont, Align::Left},
        };
        // The header is drawn first, so the first eight recorded texts are the ones compared.
        expectPlaced(std::span(texts).first(std::size(header)), header);

        // Each column from the columns' top, one line of Arial 9 apart: first and last lines.
        const FormColumn columns[] = {
            {1075, Align::Left, printed.payments[0].name, u""_qs, 14},
            {5110, Align::Right, FormatMoney(printed.payments[0].amount, false), u""_qs, 14},
            {3220, Align::Right, printed.paymentInputs[0].hoursUnits, u""_qs, 14},
            {4015, Align::Right, printed.paymentInputs[0].rate, u""_qs, 14},
            {5230, Align::Left, u"PAYE Tax"_qs, u""_qs, 13},
            {7900, Align::Right, FormatMoney(printed.text(Field::PayeTax), false), u""_qs, 13},
            {7990, Align::Left, u"Gross Pay"_qs, u"Pension EE"_qs, 14},
            {10630, Align::Right, FormatMoney(printed.cumulatives[payslip::kGrossPayRow], false),
             FormatMoney(printed.cumulatives[payslip::kPensionEERow], false), 14},
        };
        expectColumns(page, kColumnFont, kColumnsTop, columns);
        expectColumnLines(page, kColumnFont, kColumnsTop, row.lines);

        // The totals and the net pay twice, in Arial 8, then the company name in the title strip.
        const QString netPay = printed.text(Field::NetPay);
        // The net pay carries the pound sign, and that formatted text must appear twice in the
        // tail.
        ASSERT_TRUE(netPay.startsWith(u'£'));
        const QString company = u"Your Company Name"_qs;
        // The company name is drawn left-aligned at the x that makes it end at 10630, so its x
        // comes from its measured width.
        const Placed tail[] = {
            {printed.text(Field::TotalDeductions), 7900, kFormTop + 4520, kTotalsFont,
             Align::Right},
            {printed.text(Field::TotalPayments), 5110, kTotalsLine, kTotalsFont, Align::Right},
            {netPay, 7900, kTotalsLine, kTotalsFont, Align::Right},
            {netPay, 10630, kTotalsLine, kTotalsFont, Align::Right},
            {company, 10630 - widthOf(kCompanyFont, company), kFormTop + 65, kCompanyFont,
             Align::Left},
        };
        // The tail is the last five texts drawn.
        expectPlaced(std::span(texts).last(std::size(tail)), tail);
    }
}

TEST_F(StandardLayoutTest, TheLogoStandsOnTheFormAtTheRightOfTheCompanyName) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(p.Calculate());
    PrintSnapshot printed = snapshot();
    printed.logo = wideLogo(Qt::red);
    RecordingPage page;
    ASSERT_TRUE(PrintStandard(page, printed));
    const std::vector<DrawnPicture> pictures = page.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].name, u"Logo"_qs);
    // The 3030 × 757.5 logo box ends at x 10630 with its foot on the form's top, and it is drawn
    // before the form.
    EXPECT_EQ(pictures[0].rect, QRectF(10630 - 3030, kFormTop - 757.5, 3030, 757.5));
    EXPECT_EQ(pictures[1].name, u"Standard"_qs);
    EXPECT_EQ(pictures[1].rect, QRectF(1000, kFormTop, 9737.5, 5287.5));
}

// Period 3 with 2000 brought forward and 2000 paid now must print 4,000.00 while the window shows
// brought-forward figures.
TEST_F(StandardLayoutTest, APayslipShowingBroughtForwardFiguresPrintsItsFiguresCarriedForward) {
    p.setText(Field::Period, u"3"_qs);
    p.editCumulative(payslip::kGrossPayRow, u"2000"_qs);
    p.editCumulative(payslip::kTaxGrossRow, u"2000"_qs);
    p.leaveCumulatives();
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(calculates(h));
    p.selectCumulativesView(payslip::CumulativesView::BroughtForward);
    ASSERT_EQ(p.data().cumulativesView, payslip::CumulativesView::BroughtForward);
    ASSERT_EQ(p.data().cumulatives[payslip::kGrossPayRow], u"2000"_qs);

    RecordingPage page;
    ASSERT_TRUE(PrintStandard(page, snapshot()));
    // The fourteen figures right-aligned at 10630, one per cumulative row.
    const std::vector<PrintedText> figures = column(page, kColumnFont, 10630);
    ASSERT_EQ(figures.size(), 14u);
    EXPECT_EQ(figures[payslip::kGrossPayRow].text, u"4,000.00"_qs);
    EXPECT_EQ(figures[payslip::kTaxGrossRow].text, u"4,000.00"_qs);
    const payslip::CumulativesFigures carried =
        p.figuresOf(payslip::CumulativesView::CarriedForward);
    for (std::size_t row = 0; row < figures.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(figures[row].text, FormatMoney(carried.cumulatives[row], false));
    }
}

TEST_F(StandardLayoutTest, TheFormStandsAThousandTwipsAboveTheFootOfThePortraitPage) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(p.Calculate());
    // The top is paper − 1000 − 5287.5 with halves going to the even twip. On A4, 10550.5 becomes
    // 10550; at 16839, 10551.5 becomes 10552. At 40000 the top of 33712.5 passes 32767. At 35000
    // the top of 28712.5 fits, but the totals' line at 33707.5 does not.
    const struct {
        const char* name;
        double paperHeight;
        Orientation before;
        std::optional<double> top;  // nothing: the page is too tall for 16-bit positions
    } cases[] = {
        {"A4", 16838, Orientation::Portrait, 10550},
        {"A4 after a landscape page", 16838, Orientation::Landscape, 10550},
        {"a half twip goes to the even twip above", 16839, Orientation::Portrait, 10552},
        {"the form's top past 16 bits", 40000, Orientation::Portrait, std::nullopt},
        {"the totals' line past 16 bits", 35000, Orientation::Portrait, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingPage page(QSizeF(11906, row.paperHeight));
        // A landscape orientation left from before must still give a portrait page.
        page.setOrientation(row.before);
        const Done printed = PrintStandard(page, snapshot());
        if (!row.top) {
            ASSERT_FALSE(printed);
            EXPECT_EQ(printed.failure().description, u"Overflow"_qs);
            // An overflow fails before anything is drawn.
            EXPECT_TRUE(page.items.empty());
            continue;
        }
        ASSERT_TRUE(printed);
        EXPECT_EQ(page.orientation(), Orientation::Portrait);
        ASSERT_EQ(page.pictures().size(), 1u);
        EXPECT_EQ(page.pictures()[0].rect.top(), *row.top);
        // The first text is the employee number at top + 585 and the last is the company name at
        // top + 65.
        EXPECT_EQ(page.texts().front().y, *row.top + 585);
        EXPECT_EQ(page.texts().back().y, *row.top + 65);
    }
}

TEST_F(StandardLayoutTest, TheCompanyNameEndsAtTheRightEdgeMeasuredWithoutItsBlanks) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(p.Calculate());
    h.settings.setValue(u"CoName"_qs, u"  Acme Ltd "_qs);
    RecordingPage page;
    ASSERT_TRUE(PrintStandard(page, snapshot()));
    const PrintedText name = page.texts().back();
    EXPECT_EQ(name.text, u"  Acme Ltd "_qs);
    // The blanks are printed but left out of the width, so the visible name still ends at 10630.
    EXPECT_DOUBLE_EQ(name.x, 10630 - widthOf(kCompanyFont, u"Acme Ltd"_qs));
}

TEST_F(StandardLayoutTest, CopiesThatAreNoWholeNumberPrintNothingAndAreShown) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(p.Calculate());
    const struct {
        const char* copies;
        const char* description;
    } cases[] = {
        {"two", "Type mismatch"},
        {"40000", "Overflow"},
        {"0", "Invalid property value"},
    };
    // A word is a type mismatch, 40000 overflows and 0 is an invalid value; each one fails the
    // whole print.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.copies);
        RecordingPage page;
        expectNothingPrintedAndShown(page, PrintStandard, snapshot(qs(row.copies)),
                                     qs(row.description));
    }
}

// --- On paper -----------------------------------------------------------------------------

TEST_F(StandardLayoutTest, OnAPdfPageTheNetPayAndTheEmployeeStandWhereTheFormSays) {
    // A pensionable salary, overtime, a benefit row, the pension and a union deduction fill the
    // page, with a logo, before printing to PDF.
    addPensionScheme(h);
    enterSalary(p, 0, u"Basic Pay"_qs, u"26000"_qs);
    payslip::PaymentInputs pensionable = p.data().paymentInputs[0];
    pensionable.penable = u"Y"_qs;
    p.setPaymentInputs(0, pensionable);
    enterHours(p, 1, u"Overtime"_qs, u"10"_qs, u"12.50"_qs);
    enterRow(p, Grid::Payments, 2, u"*Benefit"_qs, u"50"_qs);
    p.chooseCode(Grid::Deductions, 0, u"Pension"_qs);
    enterRow(p, Grid::Deductions, 1, u"Union"_qs, u"12.5"_qs, false);
    ASSERT_TRUE(calculates(h));
    PrintSnapshot printed = snapshot();
    printed.logo = wideLogo(Qt::darkBlue);
    PdfPage pdf;
    ASSERT_NO_FATAL_FAILURE(printOnPdf(PrintStandard, printed, pdf));
    // A4 portrait, as the PDF rounds it to whole points.
    EXPECT_NEAR(pdf.size.width(), 11906, 10);
    EXPECT_NEAR(pdf.size.height(), 16838, 10);
    const auto find = [&](const QString& text) { return pdf.find(text); };
    const QString netPay = p.text(Field::NetPay);
    const std::vector<QRectF> net = find(netPay);
    ASSERT_EQ(net.size(), 2u) << netPay.toStdString();
    // In the "NET PAY" box, then in the "PAY RECEIVABLE" box.
    EXPECT_NEAR(net[0].right(), 7900, 2);
    EXPECT_NEAR(net[1].right(), 10630, 2);
    // Boxes read back from the PDF may be up to two twips from the form's positions.
    for (const QRectF& box : net) EXPECT_NEAR(box.top(), kTotalsLine, 2);
    // The name is found by its first word, since pdftotext gives each blank-separated word its own
    // box.
    const std::vector<QRectF> name = find(u"Mr"_qs);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_NEAR(name[0].left(), 2185, 2);
    EXPECT_NEAR(name[0].top(), kFormTop + 585, 2);
}

}  // namespace
}  // namespace levyline::print
