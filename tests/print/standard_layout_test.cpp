#include <gtest/gtest.h>

#include <functional>

#include <QTemporaryDir>

#include "payslip/row_panel.h"
#include "print/format.h"
#include "print/standard_layout.h"
#include "pdf_page.h"
#include "print_fixture.h"

namespace levyline::print {
namespace {

using payslip::Field;
using payslip::Grid;
using payslip::RowPanel;

const PageFont kHeaderFont{u"Arial"_qs, 9, true};
const PageFont kColumnFont{u"Arial"_qs, 9, false};
const PageFont kTotalsFont{u"Arial"_qs, 8, false};
const PageFont kCompanyFont{u"Arial"_qs, 12, true};

// The form's top on A4: 16838 - 1000 - 5287.5 = 10550.5, the half to the even twip.
constexpr double kFormTop = 10550;
constexpr double kColumnsTop = kFormTop + 1590;
constexpr double kTotalsLine = kFormTop + 4995;

const payslip::PayslipHeader kHeader{u"Mr J Smith"_qs, u"Mr"_qs,         u"J"_qs,
                                     u"Smith"_qs,      u"E1042"_qs,      u"AB123456C"_qs,
                                     u"Stores"_qs,     u"30/04/2008"_qs, u"Monthly staff"_qs};

double widthOf(const PageFont& font, const QString& text) {
    RecordingPage page;
    page.setFontName(font.name);
    page.setFontSize(font.size);
    page.setBold(font.bold);
    return page.textWidth(text);
}

double lineOf(const PageFont& font) {
    RecordingPage page;
    page.setFontSize(font.size);
    page.setBold(font.bold);
    return page.lineHeight();
}

// The entries of the column aligned on x, in their order.
std::vector<PrintedText> column(const RecordingPage& page, double x) {
    std::vector<PrintedText> entries;
    for (const PrintedText& text : page.texts()) {
        if (text.font == kColumnFont && text.anchor == x) entries.push_back(text);
    }
    return entries;
}

// A printed text as the layout must place it: text, the x it is aligned on, y, font, alignment.
struct Placed {
    QString text;
    double anchor;
    double y;
    PageFont font;
    Align align;
};

void expectPlaced(const PrintedText& printed, const Placed& wanted) {
    EXPECT_EQ(printed.text, wanted.text);
    EXPECT_DOUBLE_EQ(printed.anchor, wanted.anchor) << printed.text.toStdString();
    EXPECT_NEAR(printed.y, wanted.y, 1e-9) << printed.text.toStdString();
    EXPECT_EQ(printed.font, wanted.font) << printed.text.toStdString();
    EXPECT_EQ(printed.align, wanted.align) << printed.text.toStdString();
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

void enterSalary(payslip::Payslip& p, int row, const QString& name, const QString& salary) {
    enterRow(p, Grid::Payments, row, name, {});
    RowPanel panel(p);
    panel.open(row);
    panel.selectTab(RowPanel::Tab::Salary);
    panel.edit(RowPanel::Text::Salary, salary);
    panel.edit(RowPanel::Text::Days, u"20"_qs);
    panel.ok();
}

void enterHours(payslip::Payslip& p, int row, const QString& name, const QString& hours,
                const QString& rate) {
    enterRow(p, Grid::Payments, row, name, {});
    RowPanel panel(p);
    panel.open(row);
    panel.selectTab(RowPanel::Tab::HoursRates);
    panel.edit(RowPanel::Text::HoursUnits, hours);
    panel.edit(RowPanel::Text::Rate, rate);
    panel.ok();
}

class StandardLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        p.start();
        enterMonthOne(p);
        p.setHeader(kHeader);
    }
    PrintSnapshot snapshot(const QString& copies = u"1"_qs) const {
        return printSnapshot(p, h.settings, copies, std::nullopt);
    }

    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
};

// A case: how the payslip is entered, its code line, and lines of its columns it must print.
struct ColumnLine {
    double anchor;
    std::size_t line;
    const char* text;
};
struct LayoutCase {
    const char* name;
    std::function<void(payslip::PayslipHarness&)> enter;
    const char* codeLine;
    std::vector<ColumnLine> lines;
};

TEST_F(StandardLayoutTest, EveryFigureStandsInItsBoxOfTheForm) {
    const LayoutCase cases[] = {
        {"salary row",
         [](payslip::PayslipHarness& h) { enterSalary(h.payslip, 0, u"Salary"_qs, u"26000"_qs); },
         "AB123456C\tA \tExact\t543L",
         {{1075, 0, "Salary"}, {5110, 0, "2,000.00"}, {3220, 0, ""}, {4015, 0, ""}}},
        {"hours row on a week 1 basis",
         [](payslip::PayslipHarness& h) {
             h.payslip.setText(Field::Basis, u"M1"_qs);
             enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"1500"_qs);
             enterHours(h.payslip, 1, u"Overtime"_qs, u"10"_qs, u"12.50"_qs);
         },
         "AB123456C\tA \tExact\t543L M1",
         {{1075, 1, "Overtime"},
          {3220, 1, "10"},
          {4015, 1, "12.50"},
          {5110, 1, "125.00"},
          {3220, 0, ""},
          {10630, 0, "1,625.00"}}},
        {"pension",
         [](payslip::PayslipHarness& h) {
             addPensionScheme(h);
             enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
             payslip::PaymentInputs pensionable;
             pensionable.penable = u"Y"_qs;
             h.payslip.setPaymentInputs(0, pensionable);
             h.payslip.chooseCode(Grid::Deductions, 0, u"Pension"_qs);
         },
         "AB123456C\tA \tExact\t543L",
         {{5230, 1, "National Ins."},
          {5230, 2, "Pension"},
          {7900, 2, "100.00"},
          {10630, 1, "1,900.00"},
          {7990, 13, "Pension EE"},
          {10630, 13, "100.00"}}},
        {"director",
         [](payslip::PayslipHarness& h) {
             enterRow(h.payslip, Grid::Payments, 0, u"Director's fees"_qs, u"3000"_qs);
             h.payslip.clickDirector();
         },
         "AB123456C\tA \tExact\t543L",
         {{1075, 0, "Director's fees"},
          {5110, 0, "3,000.00"},
          {7990, 6, ""},
          {10630, 6, ""},
          {10630, 0, "3,000.00"}}},
    };
    const double line = lineOf(kColumnFont);
    for (const LayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        payslip::PayslipHarness fresh;
        payslip::Payslip& payslip = fresh.payslip;
        payslip.start();
        enterMonthOne(payslip);
        payslip.setHeader(kHeader);
        row.enter(fresh);
        ASSERT_TRUE(payslip.Calculate()) << fresh.messages.shown.join(u" | "_qs).toStdString();
        const PrintSnapshot printed = printSnapshot(payslip, fresh.settings, u"1"_qs, std::nullopt);

        RecordingPage page;
        ASSERT_TRUE(PrintStandard(page, printed));
        EXPECT_EQ(page.orientation(), Orientation::Portrait);
        EXPECT_EQ(page.copies(), 1);
        ASSERT_EQ(page.pictures().size(), 1u);  // no logo
        EXPECT_EQ(page.pictures()[0].name, u"Standard"_qs);
        EXPECT_EQ(page.pictures()[0].rect, QRectF(1000, kFormTop, 9737.5, 5287.5));

        // The five header boxes left to right, then the band.
        const std::vector<PrintedText> texts = page.texts();
        ASSERT_EQ(texts.size(), 8u + 14 + 14 + 14 + 14 + 13 + 13 + 14 + 14 + 5);
        const Placed header[] = {
            {u"E1042"_qs, 1075, kFormTop + 585, kHeaderFont, Align::Left},
            {u"Mr J Smith"_qs, 2185, kFormTop + 585, kHeaderFont, Align::Left},
            {u"30/04/2008"_qs, 5380, kFormTop + 585, kHeaderFont, Align::Left},
            {u"Monthly staff"_qs, 6610, kFormTop + 585, kHeaderFont, Align::Left},
            {u"1"_qs, 10000, kFormTop + 585, kHeaderFont, Align::Left},
            {u"Stores"_qs, 1075, kFormTop + 1125, kHeaderFont, Align::Left},
            {qs(row.codeLine), 5305, kFormTop + 1125, kHeaderFont, Align::Left},
            {u"Monthly"_qs, 9775, kFormTop + 1125, kHeaderFont, Align::Left},
        };
        for (std::size_t i = 0; i < std::size(header); ++i) expectPlaced(texts[i], header[i]);

        // Each column from the columns' top, one line of Arial 9 apart: first and last lines.
        const struct {
            double anchor;
            Align align;
            QString first;
            QString last;
            std::size_t lines;
        } columns[] = {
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
        for (const auto& wanted : columns) {
            SCOPED_TRACE(wanted.anchor);
            const std::vector<PrintedText> entries = column(page, wanted.anchor);
            ASSERT_EQ(entries.size(), wanted.lines);
            expectPlaced(entries.front(),
                         {wanted.first, wanted.anchor, kColumnsTop, kColumnFont, wanted.align});
            expectPlaced(entries.back(),
                         {wanted.last, wanted.anchor,
                          kColumnsTop + static_cast<double>(wanted.lines - 1) * line, kColumnFont,
                          wanted.align});
        }
        for (const ColumnLine& wanted : row.lines) {
            SCOPED_TRACE(wanted.text);
            const std::vector<PrintedText> entries = column(page, wanted.anchor);
            ASSERT_LT(wanted.line, entries.size());
            EXPECT_EQ(entries[wanted.line].text, qs(wanted.text));
            EXPECT_NEAR(entries[wanted.line].y,
                        kColumnsTop + static_cast<double>(wanted.line) * line, 1e-9);
        }

        // The totals and the net pay twice, in Arial 8, then the company name in the title strip.
        const QString netPay = printed.text(Field::NetPay);
        ASSERT_TRUE(netPay.startsWith(u'£'));
        const QString company = u"Your Company Name"_qs;
        const Placed tail[] = {
            {printed.text(Field::TotalDeductions), 7900, kFormTop + 4520, kTotalsFont,
             Align::Right},
            {printed.text(Field::TotalPayments), 5110, kTotalsLine, kTotalsFont, Align::Right},
            {netPay, 7900, kTotalsLine, kTotalsFont, Align::Right},
            {netPay, 10630, kTotalsLine, kTotalsFont, Align::Right},
            {company, 10630 - widthOf(kCompanyFont, company), kFormTop + 65, kCompanyFont,
             Align::Left},
        };
        for (std::size_t i = 0; i < std::size(tail); ++i) {
            expectPlaced(texts[texts.size() - std::size(tail) + i], tail[i]);
        }
    }
}

TEST_F(StandardLayoutTest, TheLogoStandsOnTheFormAtTheRightOfTheCompanyName) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(p.Calculate());
    PrintSnapshot printed = snapshot();
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    printed.logo = Logo{u"logo.png"_qs, picture, QSizeF(3030, 757.5)};
    RecordingPage page;
    ASSERT_TRUE(PrintStandard(page, printed));
    const std::vector<DrawnPicture> pictures = page.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].name, u"Logo"_qs);
    EXPECT_EQ(pictures[0].rect, QRectF(10630 - 3030, kFormTop - 757.5, 3030, 757.5));
    EXPECT_EQ(pictures[1].name, u"Standard"_qs);
    EXPECT_EQ(pictures[1].rect, QRectF(1000, kFormTop, 9737.5, 5287.5));
}

TEST_F(StandardLayoutTest, APayslipShowingBroughtForwardFiguresPrintsItsFiguresCarriedForward) {
    p.setText(Field::Period, u"3"_qs);
    p.editCumulative(payslip::kGrossPayRow, u"2000"_qs);
    p.editCumulative(payslip::kTaxGrossRow, u"2000"_qs);
    p.leaveCumulatives();
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    p.selectCumulativesView(payslip::CumulativesView::BroughtForward);
    ASSERT_EQ(p.data().cumulativesView, payslip::CumulativesView::BroughtForward);
    ASSERT_EQ(p.data().cumulatives[payslip::kGrossPayRow], u"2000"_qs);

    RecordingPage page;
    ASSERT_TRUE(PrintStandard(page, snapshot()));
    const std::vector<PrintedText> figures = column(page, 10630);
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
        page.setOrientation(row.before);
        const Done printed = PrintStandard(page, snapshot());
        if (!row.top) {
            ASSERT_FALSE(printed);
            EXPECT_EQ(printed.failure().description, u"Overflow"_qs);
            EXPECT_TRUE(page.items.empty());
            continue;
        }
        ASSERT_TRUE(printed);
        EXPECT_EQ(page.orientation(), Orientation::Portrait);
        ASSERT_EQ(page.pictures().size(), 1u);
        EXPECT_EQ(page.pictures()[0].rect.top(), *row.top);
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
    for (const auto& row : cases) {
        SCOPED_TRACE(row.copies);
        RecordingPage page;
        TitledMessages messages;
        EXPECT_FALSE(printPayslip(page, PrintStandard, snapshot(qs(row.copies)), messages));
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

TEST_F(StandardLayoutTest, OnAPdfPageTheNetPayAndTheEmployeeStandWhereTheFormSays) {
    addPensionScheme(h);
    enterSalary(p, 0, u"Basic Pay"_qs, u"26000"_qs);
    payslip::PaymentInputs pensionable = p.data().paymentInputs[0];
    pensionable.penable = u"Y"_qs;
    p.setPaymentInputs(0, pensionable);
    enterHours(p, 1, u"Overtime"_qs, u"10"_qs, u"12.50"_qs);
    enterRow(p, Grid::Payments, 2, u"*Benefit"_qs, u"50"_qs);
    p.chooseCode(Grid::Deductions, 0, u"Pension"_qs);
    enterRow(p, Grid::Deductions, 1, u"Union"_qs, u"12.5"_qs, false);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    PrintSnapshot printed = snapshot();
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    printed.logo = Logo{u"logo.png"_qs, picture, QSizeF(3030, 757.5)};

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"standard.pdf"_qs);
    ASSERT_TRUE(printToPdf(path, PrintStandard, printed));

    const PdfPage pdf = readPdf(path);
    ASSERT_FALSE(pdf.words.empty()) << "pdftotext (poppler-utils) is needed to read the PDF";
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
    for (const QRectF& box : net) EXPECT_NEAR(box.top(), kTotalsLine, 2);
    const std::vector<QRectF> name = find(u"Mr"_qs);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_NEAR(name[0].left(), 2185, 2);
    EXPECT_NEAR(name[0].top(), kFormTop + 585, 2);
}

}  // namespace
}  // namespace levyline::print
