/*
 * Checks the Classic payslip layout, printed on a recording page and on a PDF page. The first test
 * runs four kinds of entry through printCase with PrintClassic. It then checks that the page is
 * landscape A4, checks the two pictures and the number of texts, and checks where chosen header
 * items, each column's first and last lines and the three totals stand, all measured from
 * kFormTop. The other tests check which figures to date the header prints, what an uncalculated
 * payslip shows, that a failure prints nothing, and where real PDF text lands. Header items are
 * counted from 1, so item n is texts[n - 1].
 */
#include <gtest/gtest.h>

#include "layout_checks.h"
#include "pdf_page.h"
#include "print/classic_layout.h"
#include "print/format.h"

namespace levyline::print {
namespace {

using payslip::Field;
using payslip::Grid;

// Captions and values are both Arial 7 and differ only in the third field; the column lines use
// Arial 8, whose lineOf sets their spacing.
const PageFont kCaptionFont{u"Arial"_qs, 7, false};
const PageFont kValueFont{u"Arial"_qs, 7, true};
const PageFont kRowFont{u"Arial"_qs, 8, false};

// On A4 landscape, 11906 twips high, the form's foot stands 1000 twips above the page's.
constexpr double kFormTop = 11906 - 1000 - 7050;

// The header's 61 items come first, then the six columns of 14, 14, 14, 14, 13 and 13 lines, then
// the three totals.
constexpr std::size_t kHeaderItems = 61;
// 83 lines in all, so a Classic page carries 61 + 83 + 3 = 147 texts.
constexpr std::size_t kRowLines = 14 + 14 + 14 + 14 + 13 + 13;

// What the header shows of a payslip: its tax code with the basis, then the gross, taxable gross,
// tax paid and employee NI to date and the employer's NI.
struct ClassicHeader {
    // Printed as header item 14.
    const char* code;
    // toDate[0] to [2] go to items 23 to 25, [3] to item 34 and [4] to item 38.
    const char* toDate[5];
};

TEST(ClassicLayout, EveryFigureStandsInItsBoxOnALandscapePage) {
    // Each case gives a name, the entry to make, the header it should print, and column lines as
    // anchor x, line index and text; an empty text, as at 3107 and 4052 for the salary, means that
    // line prints blank.
    const LayoutCase<ClassicHeader> cases[] = {
        {"salary row",
         enterSalaryRow,
         {"543L", {"2,000.00", "2,000.00", "309.20", "170.17", "198.02"}},
         {{985, 0, "Salary"}, {5380, 0, "2,000.00"}, {3107, 0, ""}, {4052, 0, ""}}},
        {"hours row",
         enterHoursRowsOnAWeekOneBasis,
         {"543L M1", {"1,625.00", "1,625.00", "234.20", "128.92", "150.02"}},
         {{985, 1, "Overtime"}, {3107, 1, "10"}, {4052, 1, "12.50"}, {5380, 1, "125.00"}}},
        {"pension",
         enterPensionablePay,
         {"543L", {"2,000.00", "1,900.00", "289.20", "170.17", "198.02"}},
         {{5785, 2, "Pension"}, {8485, 2, "100.00"}}},
        {"director",
         enterDirectorsFees,
         {"543L", {"3,000.00", "3,000.00", "509.20", "280.17", "326.02"}},
         {{985, 0, "Director's fees"}, {5380, 0, "3,000.00"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        PrintSnapshot printed;
        RecordingPage page;
        // A fatal failure inside printCase ends this case here rather than indexing an empty page
        // below.
        ASSERT_NO_FATAL_FAILURE(printCase(row, PrintClassic, printed, page));
        EXPECT_EQ(page.orientation(), Orientation::Landscape);
        EXPECT_EQ(page.pageHeight(), 11906);
        const std::vector<DrawnPicture> pictures = page.pictures();
        // The form must be drawn first and the corner patch second, so the order of the two
        // pictures is checked too.
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[0].name, u"ClassicPage"_qs);
        EXPECT_EQ(pictures[0].rect, QRectF(100, kFormTop, 15660, 7050));
        EXPECT_EQ(pictures[1].name, u"CornerPatch"_qs);
        EXPECT_EQ(pictures[1].rect, QRectF(14585, kFormTop + 4195, 2355, 1770));

        const std::vector<PrintedText> texts = page.texts();
        // Every index below rests on this count, so it is asserted before any text is read.
        ASSERT_EQ(texts.size(), kHeaderItems + kRowLines + 3);

        // The header's items that carry the payslip's own texts and figures, by their number.
        const double earningsX = 13670 - widthOf(kValueFont, u"1"_qs);
        // Items 56 to 58 stack one value line apart from 570 down.
        const double valueLine = lineOf(kValueFont);
        const struct {
            std::size_t item;
            Placed placed;
        } header[] = {
            {1, {u"Monthly staff"_qs, 2065, 112, kValueFont, Align::Centre}},
            {2, {u"Your Company Name"_qs, 3790, 112, kValueFont, Align::Centre}},
            {3, {u"EMPLOYEE"_qs, 4825, 116, kCaptionFont, Align::Left}},
            {4,
             {u" Mr J Smith"_qs, 4825 + widthOf(kValueFont, u"EMPLOYEE"_qs), 112, kValueFont,
              Align::Left}},
            {8, {u"30/04/2008"_qs, 1950, 440, kValueFont, Align::Left}},
            {11, {u"Stores"_qs, 9410, 270, kValueFont, Align::Centre}},
            {12, {u"E1042"_qs, 10810, 270, kValueFont, Align::Centre}},
            {14, {qs(row.inHeader.code), 1950, 620, kValueFont, Align::Left}},
            {22, {u"AB123456C"_qs, 1950, 790, kValueFont, Align::Left}},
            {23, {qs(row.inHeader.toDate[0]), 3590, 755, kValueFont, Align::Centre}},
            {24, {qs(row.inHeader.toDate[1]), 4965, 755, kValueFont, Align::Centre}},
            {25, {qs(row.inHeader.toDate[2]), 6390, 755, kValueFont, Align::Centre}},
            {29, {u"A "_qs, 1950, 950, kValueFont, Align::Left}},
            {34, {qs(row.inHeader.toDate[3]), 3620, 1105, kValueFont, Align::Centre}},
            {35, {u"1"_qs, 6375, 1105, kValueFont, Align::Centre}},
            {38, {qs(row.inHeader.toDate[4]), 10665, 1275, kValueFont, Align::Centre}},
            {53, {u"EARNINGS UP TO LEL"_qs, 11905, 574, kCaptionFont, Align::Left}},
            {56, {printed.p11Of(payslip::P11::P111a), earningsX, 570, kValueFont, Align::Left}},
            {57,
             {printed.p11Of(payslip::P11::P111b), earningsX, 570 + valueLine, kValueFont,
              Align::Left}},
            {58,
             {printed.p11Of(payslip::P11::P111c), earningsX, 570 + 2 * valueLine, kValueFont,
              Align::Left}},
            {59, {u"Mr J Smith"_qs, 12000, 2340, kValueFont, Align::Left}},
            {60, {u"E1042"_qs, 15355, 2340, kValueFont, Align::Right}},
            {61, {u"Monthly staff"_qs, 12000, 3670, kValueFont, Align::Left}},
        };
        for (const auto& wanted : header) {
            SCOPED_TRACE(wanted.item);
            // Items are numbered from 1, hence the - 1.
            expectPlaced(texts[wanted.item - 1], wanted.placed, kFormTop);
        }
        // Keeps the check on item 58 from passing on an empty text.
        EXPECT_FALSE(printed.p11Of(payslip::P11::P111c).isEmpty());

        // Each column from 1942 below the form's top, one line of Arial 8 apart: its first and
        // last lines.
        const double rowLine = lineOf(kRowFont);
        // The columns in the order they are printed: payment names, amounts, hours and rates with
        // 14 lines each, then deduction names and amounts with 13 each; the deductions' first line
        // is always PAYE Tax.
        const FormColumn columns[] = {
            {985, Align::Left, printed.payments[0].name, printed.payments[13].name, 14},
            {5380, Align::Right, FormatMoney(printed.payments[0].amount, false),
             FormatMoney(printed.payments[13].amount, false), 14},
            {3107, Align::Right, printed.paymentInputs[0].hoursUnits,
             printed.paymentInputs[13].hoursUnits, 14},
            {4052, Align::Right, printed.paymentInputs[0].rate, printed.paymentInputs[13].rate, 14},
            {5785, Align::Left, u"PAYE Tax"_qs, printed.deductions[10].name, 13},
            {8485, Align::Right, FormatMoney(printed.text(Field::PayeTax), false),
             FormatMoney(printed.deductions[10].amount, false), 13},
        };
        // The first column line follows the 61 header items at index 61.
        std::size_t first = kHeaderItems;
        for (const FormColumn& column : columns) {
            SCOPED_TRACE(column.anchor);
            // For a 14-line column starting at 61, the last line is index 74, drawn 13 row lines
            // below 1942.
            const std::size_t last = first + column.lines - 1;
            expectPlaced(texts[first], {column.first, column.anchor, 1942, kRowFont, column.align},
                         kFormTop);
            expectPlaced(
                texts[last],
                {column.last, column.anchor, 1942 + static_cast<double>(column.lines - 1) * rowLine,
                 kRowFont, column.align},
                kFormTop);
            // Only the case's own lines that share this column's anchor are checked, at their line
            // index within it.
            for (const ColumnLine& line : row.lines) {
                if (line.anchor != column.anchor) continue;
                SCOPED_TRACE(line.text);
                expectPlaced(
                    texts[first + line.line],
                    {qs(line.text), column.anchor, 1942 + static_cast<double>(line.line) * rowLine,
                     kRowFont, column.align},
                    kFormTop);
            }
            // After all six columns, first is 61 + 83 = 144, where the totals begin.
            first = last + 1;
        }
        // Index 61 + 56 + 1 is the second line of the deduction names, which follows PAYE Tax.
        EXPECT_EQ(texts[kHeaderItems + 14 + 14 + 14 + 14 + 1].text, u"National Ins."_qs);

        // The totals on one line; the total deductions end at 8485 by their width without blanks.
        const PrintedText& deductions = texts[texts.size() - 2];
        // The three totals are the last three texts: payments at index 144, then deductions and
        // net pay.
        expectPlaced(texts[texts.size() - 3],
                     {printed.text(Field::TotalPayments), 5380, 4515, kRowFont, Align::Right},
                     kFormTop);
        EXPECT_EQ(deductions.text, printed.text(Field::TotalDeductions));
        // The total deductions may carry blanks, so only its trimmed width must end at 8485.
        EXPECT_NEAR(deductions.x + widthOf(kRowFont, deductions.text.trimmed()), 8485, 1e-9);
        EXPECT_NEAR(deductions.y, kFormTop + 4515, 1e-9);
        EXPECT_EQ(deductions.font, kRowFont);
        // The net pay is placed by its trimmed text, right-aligned at 11387.
        expectPlaced(texts.back(),
                     {printed.text(Field::NetPay).trimmed(), 11387, 4515, kRowFont, Align::Right},
                     kFormTop);
        EXPECT_TRUE(printed.text(Field::NetPay).startsWith(u'£'));
    }
}

// The figures entered on the brought-forward view plus this payslip's must be what the header
// prints: 2,000 brought forward and 2,000 paid give 4,000.00.
TEST(ClassicLayout, AScreenShowingTheFiguresBroughtForwardPrintsThoseCarriedForward) {
    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
    startMonthOne(p);
    p.setText(Field::Period, u"3"_qs);  // month 2 would need a pay date
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    // The view is chosen before editing so that the edits land on the brought-forward figures.
    p.selectCumulativesView(payslip::CumulativesView::BroughtForward);
    const std::pair<int, const char*> broughtForward[] = {
        {payslip::kGrossPayRow, "2000"},   {payslip::kTaxGrossRow, "2000"},
        {payslip::kTaxPaidRow, "309.2"},   {payslip::kEarnForNIRow, "2000"},
        {payslip::kNatInsERRow, "198.02"}, {payslip::kNatInsEERow, "170.17"},
    };
    for (const auto& [cumulative, figure] : broughtForward)
        p.editCumulative(cumulative, qs(figure));
    // Leaving the cumulatives comes before the calculation, which must then succeed.
    p.leaveCumulatives();
    ASSERT_TRUE(calculates(h));
    // Returning to the brought-forward view shows the edited 2000 is kept, so the 4,000.00 printed
    // is the carried-forward sum.
    p.selectCumulativesView(payslip::CumulativesView::BroughtForward);
    ASSERT_EQ(p.data().cumulatives[payslip::kGrossPayRow], u"2000"_qs);

    RecordingPage page;
    ASSERT_TRUE(PrintClassic(page, snapshotOf(h)));
    const std::vector<PrintedText> texts = page.texts();
    // Only header items are read here, so at least 61 texts are needed.
    ASSERT_GE(texts.size(), kHeaderItems);
    const struct {
        std::size_t item;
        const char* text;
    } wanted[] = {
        // Month 3 on 543L: tax to date on 4,000.00 less three months' free pay of 453.25.
        {23, "4,000.00"},
        {24, "4,000.00"},
        {25, "528.00"},
        {34, "340.34"},
        // This payslip's own employer NI, not the figure to date.
        {38, "198.02"},
    };
    for (const auto& item : wanted) {
        SCOPED_TRACE(item.item);
        EXPECT_EQ(texts[item.item - 1].text, qs(item.text));
    }
}

// Only start is called, so nothing has been calculated.
TEST(ClassicLayout, BeforeAnyCalculationTheEmployersNIIsNothingAndTheFiguresToDateBlank) {
    payslip::PayslipHarness h;
    h.payslip.start();
    RecordingPage page;
    ASSERT_TRUE(PrintClassic(page, snapshotOf(h)));
    const std::vector<PrintedText> texts = page.texts();
    ASSERT_GE(texts.size(), kHeaderItems);
    // The gross, taxable gross, tax paid and employee NI to date print as empty strings.
    for (const std::size_t item : {23, 24, 25, 34}) EXPECT_EQ(texts[item - 1].text, QString());
    // Unlike the figures to date, the employer's NI prints as 0.00 rather than blank.
    EXPECT_EQ(texts[38 - 1].text, u"0.00"_qs);
    // With no tax period the P11 earnings start at 13670 itself.
    EXPECT_DOUBLE_EQ(texts[56 - 1].x, 13670);
}

// Each case asks for copies as text or uses a paper too large for the positions; either must fail
// with the named description.
TEST(ClassicLayout, AFailurePrintsNothingAndIsShownUnderTheProgramsTitle) {
    const struct {
        const char* name;
        const char* copies;
        QSizeF paper;
        const char* description;
    } cases[] = {
        {"copies of letters", "two", QSizeF(11906, 16838), "Type mismatch"},
        // Landscape, the paper's width is the page's height: the form's top passes 32767.
        {"a page too tall for 16-bit positions", "1", QSizeF(45000, 16838), "Overflow"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        payslip::PayslipHarness h;
        h.payslip.start();
        enterMonthOne(h.payslip);
        enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
        // The payslip must calculate, so any failure comes from printing alone.
        ASSERT_TRUE(h.payslip.Calculate());
        // The page takes the case's paper size, in twips.
        RecordingPage page(row.paper);
        // The snapshot carries the case's copies text, and the failure must match the description.
        expectNothingPrintedAndShown(page, PrintClassic, snapshotOf(h, qs(row.copies)),
                                     qs(row.description));
    }
}

// --- On paper -----------------------------------------------------------------------------

TEST(ClassicLayout, OnAPdfPageTheNetPayAndTheEmployeeStandWhereTheFormSays) {
    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
    startMonthOne(p);
    enterHoursRows(h);
    // A deduction row adds a second column of figures to the page.
    enterRow(p, Grid::Deductions, 0, u"Union"_qs, u"12.5"_qs, false);
    ASSERT_TRUE(calculates(h));
    PdfPage pdf;
    ASSERT_NO_FATAL_FAILURE(printOnPdf(PrintClassic, snapshotOf(h), pdf));
    // A4 landscape, as the PDF rounds it to whole points.
    EXPECT_NEAR(pdf.size.width(), 16838, 10);
    EXPECT_NEAR(pdf.size.height(), 11906, 10);
    const auto find = [&](const QString& text) { return pdf.findLeftToRight(text); };
    const QString netPay = p.text(Field::NetPay);
    const std::vector<QRectF> net = find(netPay);
    // Net pay must appear exactly once, or the position checks would be ambiguous.
    ASSERT_EQ(net.size(), 1u) << netPay.toStdString();
    // A tolerance of 2 twips allows for the PDF's rounding.
    EXPECT_NEAR(net[0].right(), 11387, 2);
    EXPECT_NEAR(net[0].top(), kFormTop + 4515, 2);
    // After the "EMPLOYEE" caption in the header, then in the address window.
    const std::vector<QRectF> name = find(u"Mr"_qs);
    // The name appears twice: first in the header and then in the address window, which starts at
    // x 12000.
    ASSERT_EQ(name.size(), 2u);
    EXPECT_NEAR(name[1].left(), 12000, 2);
    EXPECT_NEAR(name[1].top(), kFormTop + 2340, 2);
    const std::vector<QRectF> caption = find(u"EMPLOYEE"_qs);
    ASSERT_EQ(caption.size(), 2u);  // the second heads "EMPLOYEE NO."
    // The header name must start right of the first EMPLOYEE caption and share its line at 112.
    EXPECT_GT(name[0].left(), caption[0].right());
    EXPECT_NEAR(name[0].top(), kFormTop + 112, 2);
}

}  // namespace
}  // namespace levyline::print
