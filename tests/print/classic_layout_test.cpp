#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QTemporaryDir>

#include "payslip/row_panel.h"
#include "print/classic_layout.h"
#include "print/format.h"
#include "pdf_page.h"
#include "print_fixture.h"

namespace levyline::print {
namespace {

using payslip::Field;
using payslip::Grid;
using payslip::RowPanel;

const PageFont kCaptionFont{u"Arial"_qs, 7, false};
const PageFont kValueFont{u"Arial"_qs, 7, true};
const PageFont kRowFont{u"Arial"_qs, 8, false};

// On A4 landscape, 11906 twips high, the form's foot stands 1000 twips above the page's.
constexpr double kFormTop = 11906 - 1000 - 7050;

const payslip::PayslipHeader kHeader{u"Mr J Smith"_qs, u"Mr"_qs,         u"J"_qs,
                                     u"Smith"_qs,      u"E1042"_qs,      u"AB123456C"_qs,
                                     u"Stores"_qs,     u"30/04/2008"_qs, u"Monthly staff"_qs};

// The header's 61 items come first, then the six columns of 14, 14, 14, 14, 13 and 13 lines, then
// the three totals.
constexpr std::size_t kHeaderItems = 61;
constexpr std::size_t kColumnLines[] = {14, 14, 14, 14, 13, 13};
constexpr std::size_t kRowLines = 14 + 14 + 14 + 14 + 13 + 13;

double widthIn(const PageFont& font, const QString& text) {
    RecordingPage page;
    page.setFontSize(font.size);
    page.setBold(font.bold);
    return page.textWidth(text);
}

double lineIn(const PageFont& font) {
    RecordingPage page;
    page.setFontSize(font.size);
    page.setBold(font.bold);
    return page.lineHeight();
}

// A printed text as the layout must place it: the text, the x it is aligned on, y below the
// form's top, font and alignment.
struct Placed {
    QString text;
    double anchor;
    double y;
    PageFont font;
    Align align;
};

void expectPlaced(const PrintedText& printed, const Placed& wanted) {
    EXPECT_EQ(printed.text, wanted.text);
    EXPECT_DOUBLE_EQ(printed.anchor, wanted.anchor) << wanted.text.toStdString();
    EXPECT_NEAR(printed.y, kFormTop + wanted.y, 1e-9) << wanted.text.toStdString();
    EXPECT_EQ(printed.font, wanted.font) << wanted.text.toStdString();
    EXPECT_EQ(printed.align, wanted.align) << wanted.text.toStdString();
}

void addPensionScheme(payslip::PayslipHarness& h) {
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

// A line of a column: the column's x, the line, and the text it must hold.
struct ColumnLine {
    double anchor;
    std::size_t line;
    const char* text;
};

// A payslip entered one way, the figures its header must show and lines of its columns.
struct LayoutCase {
    const char* name;
    std::function<void(payslip::PayslipHarness&)> enter;
    const char* basis;
    // Gross, taxable gross, tax paid and employee NI to date, the employer's NI.
    const char* toDate[5];
    std::vector<ColumnLine> lines;
};

TEST(ClassicLayout, EveryFigureStandsInItsBoxOnALandscapePage) {
    const LayoutCase cases[] = {
        {"salary row",
         [](payslip::PayslipHarness& h) {
             enterRow(h.payslip, Grid::Payments, 0, u"Salary"_qs, {});
             RowPanel panel(h.payslip);
             panel.open(0);
             panel.selectTab(RowPanel::Tab::Salary);
             panel.edit(RowPanel::Text::Salary, u"26000"_qs);
             panel.edit(RowPanel::Text::Days, u"20"_qs);
             panel.ok();
         },
         "",
         {"2,000.00", "2,000.00", "309.20", "170.17", "198.02"},
         {{985, 0, "Salary"}, {5380, 0, "2,000.00"}, {3107, 0, ""}, {4052, 0, ""}}},
        {"hours row",
         [](payslip::PayslipHarness& h) {
             enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"1500"_qs);
             enterRow(h.payslip, Grid::Payments, 1, u"Overtime"_qs, {});
             RowPanel panel(h.payslip);
             panel.open(1);
             panel.selectTab(RowPanel::Tab::HoursRates);
             panel.edit(RowPanel::Text::HoursUnits, u"10"_qs);
             panel.edit(RowPanel::Text::Rate, u"12.50"_qs);
             panel.ok();
         },
         "M1",
         {"1,625.00", "1,625.00", "234.20", "128.92", "150.02"},
         {{985, 1, "Overtime"}, {3107, 1, "10"}, {4052, 1, "12.50"}, {5380, 1, "125.00"}}},
        {"pension",
         [](payslip::PayslipHarness& h) {
             addPensionScheme(h);
             enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
             payslip::PaymentInputs pensionable;
             pensionable.penable = u"Y"_qs;
             h.payslip.setPaymentInputs(0, pensionable);
             h.payslip.chooseCode(Grid::Deductions, 0, u"Pension"_qs);
         },
         "",
         {"2,000.00", "1,900.00", "289.20", "170.17", "198.02"},
         {{5785, 2, "Pension"}, {8485, 2, "100.00"}}},
        {"director",
         [](payslip::PayslipHarness& h) {
             enterRow(h.payslip, Grid::Payments, 0, u"Director's fees"_qs, u"3000"_qs);
             h.payslip.clickDirector();
         },
         "",
         {"3,000.00", "3,000.00", "509.20", "280.17", "326.02"},
         {{985, 0, "Director's fees"}, {5380, 0, "3,000.00"}}},
    };
    for (const LayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        payslip::PayslipHarness fresh;
        payslip::Payslip& payslip = fresh.payslip;
        payslip.start();
        enterMonthOne(payslip);
        payslip.setText(Field::Basis, qs(row.basis));
        payslip.setHeader(kHeader);
        row.enter(fresh);
        ASSERT_TRUE(payslip.Calculate()) << fresh.messages.shown.join(u" | "_qs).toStdString();
        const PrintSnapshot printed = printSnapshot(payslip, fresh.settings, u"1"_qs, std::nullopt);

        RecordingPage page;
        ASSERT_TRUE(PrintClassic(page, printed));
        EXPECT_EQ(page.orientation(), Orientation::Landscape);
        EXPECT_EQ(page.pageHeight(), 11906);
        const std::vector<DrawnPicture> pictures = page.pictures();
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[0].name, u"ClassicPage"_qs);
        EXPECT_EQ(pictures[0].rect, QRectF(100, kFormTop, 15660, 7050));
        EXPECT_EQ(pictures[1].name, u"CornerPatch"_qs);
        EXPECT_EQ(pictures[1].rect, QRectF(14585, kFormTop + 4195, 2355, 1770));

        const std::vector<PrintedText> texts = page.texts();
        ASSERT_EQ(texts.size(), kHeaderItems + kRowLines + 3);

        // The header's items that carry the payslip's own texts and figures, by their number.
        const QString code = row.basis[0] ? u"543L "_qs + qs(row.basis) : u"543L"_qs;
        const double earningsX = 13670 - widthIn(kValueFont, u"1"_qs);
        const double valueLine = lineIn(kValueFont);
        const struct {
            std::size_t item;
            Placed placed;
        } header[] = {
            {1, {u"Monthly staff"_qs, 2065, 112, kValueFont, Align::Centre}},
            {2, {u"Your Company Name"_qs, 3790, 112, kValueFont, Align::Centre}},
            {3, {u"EMPLOYEE"_qs, 4825, 116, kCaptionFont, Align::Left}},
            {4,
             {u" Mr J Smith"_qs, 4825 + widthIn(kValueFont, u"EMPLOYEE"_qs), 112, kValueFont,
              Align::Left}},
            {8, {u"30/04/2008"_qs, 1950, 440, kValueFont, Align::Left}},
            {11, {u"Stores"_qs, 9410, 270, kValueFont, Align::Centre}},
            {12, {u"E1042"_qs, 10810, 270, kValueFont, Align::Centre}},
            {14, {code, 1950, 620, kValueFont, Align::Left}},
            {22, {u"AB123456C"_qs, 1950, 790, kValueFont, Align::Left}},
            {23, {qs(row.toDate[0]), 3590, 755, kValueFont, Align::Centre}},
            {24, {qs(row.toDate[1]), 4965, 755, kValueFont, Align::Centre}},
            {25, {qs(row.toDate[2]), 6390, 755, kValueFont, Align::Centre}},
            {29, {u"A "_qs, 1950, 950, kValueFont, Align::Left}},
            {34, {qs(row.toDate[3]), 3620, 1105, kValueFont, Align::Centre}},
            {35, {u"1"_qs, 6375, 1105, kValueFont, Align::Centre}},
            {38, {qs(row.toDate[4]), 10665, 1275, kValueFont, Align::Centre}},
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
            expectPlaced(texts[wanted.item - 1], wanted.placed);
        }
        EXPECT_FALSE(printed.p11Of(payslip::P11::P111c).isEmpty());

        // Each column from 1942 below the form's top, one line of Arial 8 apart: its first and
        // last lines.
        const double rowLine = lineIn(kRowFont);
        const struct {
            double anchor;
            Align align;
            QString first;
            QString last;
        } columns[] = {
            {985, Align::Left, printed.payments[0].name, printed.payments[13].name},
            {5380, Align::Right, FormatMoney(printed.payments[0].amount, false),
             FormatMoney(printed.payments[13].amount, false)},
            {3107, Align::Right, printed.paymentInputs[0].hoursUnits,
             printed.paymentInputs[13].hoursUnits},
            {4052, Align::Right, printed.paymentInputs[0].rate, printed.paymentInputs[13].rate},
            {5785, Align::Left, u"PAYE Tax"_qs, printed.deductions[10].name},
            {8485, Align::Right, FormatMoney(printed.text(Field::PayeTax), false),
             FormatMoney(printed.deductions[10].amount, false)},
        };
        std::size_t first = kHeaderItems;
        for (std::size_t c = 0; c < std::size(columns); ++c) {
            SCOPED_TRACE(columns[c].anchor);
            const std::size_t last = first + kColumnLines[c] - 1;
            expectPlaced(texts[first],
                         {columns[c].first, columns[c].anchor, 1942, kRowFont, columns[c].align});
            expectPlaced(texts[last], {columns[c].last, columns[c].anchor,
                                       1942 + static_cast<double>(kColumnLines[c] - 1) * rowLine,
                                       kRowFont, columns[c].align});
            for (const ColumnLine& line : row.lines) {
                if (line.anchor != columns[c].anchor) continue;
                SCOPED_TRACE(line.text);
                expectPlaced(
                    texts[first + line.line],
                    {qs(line.text), columns[c].anchor,
                     1942 + static_cast<double>(line.line) * rowLine, kRowFont, columns[c].align});
            }
            first = last + 1;
        }
        EXPECT_EQ(texts[kHeaderItems + 14 + 14 + 14 + 14 + 1].text, u"National Ins."_qs);

        // The totals on one line; the total deductions end at 8485 by their width without blanks.
        const PrintedText& deductions = texts[texts.size() - 2];
        expectPlaced(texts[texts.size() - 3],
                     {printed.text(Field::TotalPayments), 5380, 4515, kRowFont, Align::Right});
        EXPECT_EQ(deductions.text, printed.text(Field::TotalDeductions));
        EXPECT_NEAR(deductions.x + widthIn(kRowFont, deductions.text.trimmed()), 8485, 1e-9);
        EXPECT_NEAR(deductions.y, kFormTop + 4515, 1e-9);
        EXPECT_EQ(deductions.font, kRowFont);
        expectPlaced(texts.back(),
                     {printed.text(Field::NetPay).trimmed(), 11387, 4515, kRowFont, Align::Right});
        EXPECT_TRUE(printed.text(Field::NetPay).startsWith(u'£'));
    }
}

TEST(ClassicLayout, AScreenShowingTheFiguresBroughtForwardPrintsThoseCarriedForward) {
    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
    p.start();
    enterMonthOne(p);
    p.setText(Field::Period, u"3"_qs);  // month 2 would need a pay date
    p.setHeader(kHeader);
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    p.selectCumulativesView(payslip::CumulativesView::BroughtForward);
    const std::pair<int, const char*> broughtForward[] = {
        {payslip::kGrossPayRow, "2000"},   {payslip::kTaxGrossRow, "2000"},
        {payslip::kTaxPaidRow, "309.2"},   {payslip::kEarnForNIRow, "2000"},
        {payslip::kNatInsERRow, "198.02"}, {payslip::kNatInsEERow, "170.17"},
    };
    for (const auto& [cumulative, figure] : broughtForward)
        p.editCumulative(cumulative, qs(figure));
    p.leaveCumulatives();
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    p.selectCumulativesView(payslip::CumulativesView::BroughtForward);
    ASSERT_EQ(p.data().cumulatives[payslip::kGrossPayRow], u"2000"_qs);

    RecordingPage page;
    ASSERT_TRUE(PrintClassic(page, printSnapshot(p, h.settings, u"1"_qs, std::nullopt)));
    const std::vector<PrintedText> texts = page.texts();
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

TEST(ClassicLayout, BeforeAnyCalculationTheEmployersNIIsNothingAndTheFiguresToDateBlank) {
    payslip::PayslipHarness h;
    h.payslip.start();
    RecordingPage page;
    ASSERT_TRUE(PrintClassic(page, printSnapshot(h.payslip, h.settings, u"1"_qs, std::nullopt)));
    const std::vector<PrintedText> texts = page.texts();
    ASSERT_GE(texts.size(), kHeaderItems);
    for (const std::size_t item : {23, 24, 25, 34}) EXPECT_EQ(texts[item - 1].text, QString());
    EXPECT_EQ(texts[38 - 1].text, u"0.00"_qs);
    // With no tax period the P11 earnings start at 13670 itself.
    EXPECT_DOUBLE_EQ(texts[56 - 1].x, 13670);
}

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
        ASSERT_TRUE(h.payslip.Calculate());
        RecordingPage page(row.paper);
        TitledMessages messages;
        EXPECT_FALSE(printPayslip(page, PrintClassic,
                                  printSnapshot(h.payslip, h.settings, qs(row.copies), {}),
                                  messages));
        EXPECT_TRUE(page.cancelled);
        EXPECT_FALSE(page.ended);
        EXPECT_TRUE(page.items.empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, qs(row.description));
        EXPECT_EQ(messages.shown[0].icon, payslip::MessageIcon::Critical);
        EXPECT_EQ(messages.shown[0].title, u"Quillon:Levyline"_qs);
    }
}

// --- On paper -----------------------------------------------------------------------------

TEST(ClassicLayout, OnAPdfPageTheNetPayAndTheEmployeeStandWhereTheFormSays) {
    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
    p.start();
    enterMonthOne(p);
    p.setHeader(kHeader);
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"1500"_qs);
    enterRow(p, Grid::Payments, 1, u"Overtime"_qs, {});
    {
        RowPanel panel(p);
        panel.open(1);
        panel.selectTab(RowPanel::Tab::HoursRates);
        panel.edit(RowPanel::Text::HoursUnits, u"10"_qs);
        panel.edit(RowPanel::Text::Rate, u"12.50"_qs);
        panel.ok();
    }
    enterRow(p, Grid::Deductions, 0, u"Union"_qs, u"12.5"_qs, false);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"classic.pdf"_qs);
    ASSERT_TRUE(printToPdf(path, PrintClassic, printSnapshot(p, h.settings, u"1"_qs, std::nullopt)));

    const PdfPage pdf = readPdf(path);
    ASSERT_FALSE(pdf.words.empty()) << "pdftotext (poppler-utils) is needed to read the PDF";
    // A4 landscape, as the PDF rounds it to whole points.
    EXPECT_NEAR(pdf.size.width(), 16838, 10);
    EXPECT_NEAR(pdf.size.height(), 11906, 10);
    const auto find = [&](const QString& text) { return pdf.findLeftToRight(text); };
    const QString netPay = p.text(Field::NetPay);
    const std::vector<QRectF> net = find(netPay);
    ASSERT_EQ(net.size(), 1u) << netPay.toStdString();
    EXPECT_NEAR(net[0].right(), 11387, 2);
    EXPECT_NEAR(net[0].top(), kFormTop + 4515, 2);
    // After the "EMPLOYEE" caption in the header, then in the address window.
    const std::vector<QRectF> name = find(u"Mr"_qs);
    ASSERT_EQ(name.size(), 2u);
    EXPECT_NEAR(name[1].left(), 12000, 2);
    EXPECT_NEAR(name[1].top(), kFormTop + 2340, 2);
    const std::vector<QRectF> caption = find(u"EMPLOYEE"_qs);
    ASSERT_EQ(caption.size(), 2u);  // the second heads "EMPLOYEE NO."
    EXPECT_GT(name[0].left(), caption[0].right());
    EXPECT_NEAR(name[0].top(), kFormTop + 112, 2);
}

}  // namespace
}  // namespace levyline::print
