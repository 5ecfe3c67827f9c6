#include <gtest/gtest.h>

#include <functional>

#include <QTemporaryDir>

#include "payslip/amounts.h"
#include "payslip/row_panel.h"
#include "print/format.h"
#include "print/modern_layout.h"
#include "print/stationery.h"
#include "pdf_page.h"
#include "print_fixture.h"

namespace levyline::print {
namespace {

using payslip::Field;
using payslip::Grid;
using payslip::RowPanel;

const PageFont kHeaderFont{u"Arial"_qs, 9, true};
const PageFont kColumnFont{u"Arial"_qs, 8, false};

const payslip::PayslipHeader kHeader{u"Mr J Smith"_qs, u"Mr"_qs,         u"J"_qs,
                                     u"Smith"_qs,      u"E1042"_qs,      u"AB123456C"_qs,
                                     u"Stores"_qs,     u"30/04/2008"_qs, u"Monthly staff"_qs};

double lineOf(double points) {
    RecordingPage page;
    page.setFontSize(points);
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

class ModernLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        p.start();
        enterMonthOne(p);
        p.setHeader(kHeader);
    }
    bool calculate() { return p.Calculate(); }
    PrintSnapshot snapshot(const QString& copies = u"1"_qs) const {
        return printSnapshot(p, h.settings, copies, std::nullopt);
    }

    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
};

// A case: how the payslip is entered, and lines of its columns it must print.
struct ColumnLine {
    double anchor;
    std::size_t line;
    const char* text;
};
struct LayoutCase {
    const char* name;
    std::function<void(payslip::PayslipHarness&)> enter;
    std::vector<ColumnLine> lines;
};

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

TEST_F(ModernLayoutTest, EveryItemStandsWhereTheFormHasRoomForIt) {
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
         {{4285, 0, "Salary"}, {7720, 0, "2,000.00"}, {7870, 0, "PAYE Tax"}}},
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
         {{4285, 1, "Overtime"}, {7720, 1, "125.00"}, {4120, 0, "1,625.00"}}},
        {"pension",
         [](payslip::PayslipHarness& h) {
             addPensionScheme(h);
             enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
             payslip::PaymentInputs pensionable;
             pensionable.penable = u"Y"_qs;
             h.payslip.setPaymentInputs(0, pensionable);
             h.payslip.chooseCode(Grid::Deductions, 0, u"Pension"_qs);
         },
         {{7870, 2, "Pension"}, {11170, 2, "100.00"}, {4120, 1, "100.00"}, {4120, 0, "1,900.00"}}},
        {"director",
         [](payslip::PayslipHarness& h) {
             enterRow(h.payslip, Grid::Payments, 0, u"Director's fees"_qs, u"3000"_qs);
             h.payslip.clickDirector();
         },
         {{4285, 0, "Director's fees"},
          {820, 7, "Tax Period No."},
          {4120, 7, "1.00"},
          {4120, 8, "543L"},
          {4120, 9, ""},
          {4120, 10, "AB123456C"},
          {4120, 11, "A "}}},
    };
    const double line8 = lineOf(8);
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
        ASSERT_TRUE(PrintModern(page, printed));
        EXPECT_EQ(page.orientation(), Orientation::Portrait);
        ASSERT_EQ(page.pictures().size(), 1u);
        EXPECT_EQ(page.pictures()[0].name, u"Modern"_qs);
        EXPECT_EQ(page.pictures()[0].rect, QRectF(700, 2000, 10575, 13995));

        // The header, in its order, then the department one line of Arial 9 bold lower.
        const std::vector<PrintedText> texts = page.texts();
        ASSERT_GE(texts.size(), 6u);
        RecordingPage bold;
        bold.setBold(true);
        const Placed header[] = {
            {u"E1042"_qs, 7705, 6230, kHeaderFont, Align::Right},
            {u"Mr J Smith"_qs, 2575, 6230, kHeaderFont, Align::Left},
            {u"Mr J Smith"_qs, 1015, 2465, kHeaderFont, Align::Left},
            {u"Payment Date \t30/04/2008"_qs, 7840, 6230, kHeaderFont, Align::Left},
            {u"Monthly staff"_qs, 7930, 2465, kHeaderFont, Align::Left},
            {u"Stores"_qs, 7930, 2465 + bold.lineHeight(), kHeaderFont, Align::Left},
        };
        for (std::size_t i = 0; i < std::size(header); ++i) expectPlaced(texts[i], header[i]);

        // Each column from y 8240, one line of Arial 8 apart, first and last lines.
        const struct {
            double anchor;
            Align align;
            QString first;
            QString last;
            std::size_t lines;
        } columns[] = {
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
        for (const auto& wanted : columns) {
            SCOPED_TRACE(wanted.anchor);
            const std::vector<PrintedText> entries = column(page, wanted.anchor);
            ASSERT_EQ(entries.size(), wanted.lines);
            expectPlaced(entries.front(),
                         {wanted.first, wanted.anchor, 8240, kColumnFont, wanted.align});
            expectPlaced(entries.back(), {wanted.last, wanted.anchor,
                                          8240 + static_cast<double>(wanted.lines - 1) * line8,
                                          kColumnFont, wanted.align});
        }
        for (const ColumnLine& wanted : row.lines) {
            SCOPED_TRACE(wanted.text);
            const std::vector<PrintedText> entries = column(page, wanted.anchor);
            ASSERT_LT(wanted.line, entries.size());
            EXPECT_EQ(entries[wanted.line].text, qs(wanted.text));
            EXPECT_NEAR(entries[wanted.line].y, 8240 + static_cast<double>(wanted.line) * line8,
                        1e-9);
        }

        // The totals, the net pay and last the company name.
        const double payments = *payslip::moneyValue(printed.text(Field::TotalPayments));
        double taxable = 0;
        for (const payslip::GridRow& payment : printed.payments) {
            if (payment.flag1 && !payment.amount.isEmpty())
                taxable += *payslip::moneyValue(payment.amount);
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
            {FormatMoney(payments - taxable, true), 7720, 10880, totals, Align::Right},
            {u"Taxable Pay"_qs, 4285, 11330, totals, Align::Left},
            {FormatMoney(taxable, true), 7720, 11330, totals, Align::Right},
            {u"Your Company Name"_qs, 800, 1900, PageFont{u"Arial"_qs, 12, true}, Align::Left},
        };
        ASSERT_EQ(texts.size(), 6u + 14 + 14 + 13 + 13 + 15 + 15 + std::size(tail));
        for (std::size_t i = 0; i < std::size(tail); ++i) {
            expectPlaced(texts[texts.size() - std::size(tail) + i], tail[i]);
        }
        EXPECT_TRUE(printed.text(Field::NetPay).startsWith(u'£'));
    }
}

TEST_F(ModernLayoutTest, TheLogoStandsOnTheFormsTopAtItsRightEnd) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    ASSERT_TRUE(calculate());
    PrintSnapshot printed = snapshot();
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    printed.logo = Logo{u"logo.png"_qs, picture, QSizeF(3030, 757.5)};
    RecordingPage page;
    ASSERT_TRUE(PrintModern(page, printed));
    const std::vector<DrawnPicture> pictures = page.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].name, u"Logo"_qs);
    EXPECT_EQ(pictures[0].rect, QRectF(11275 - 3030, 2000 - 757.5, 3030, 757.5));
    EXPECT_EQ(pictures[1].name, u"Modern"_qs);
}

TEST_F(ModernLayoutTest, ANonPayableTaxablePaymentMakesTheNonTaxablePaymentsNegative) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    enterRow(p, Grid::Payments, 1, u"*Benefit"_qs, u"50"_qs);
    enterRow(p, Grid::Payments, 2, u"Expenses"_qs, u"30"_qs, false);
    ASSERT_EQ(p.text(Field::TotalPayments), u"£2,030.00"_qs);
    RecordingPage page;
    ASSERT_TRUE(PrintModern(page, snapshot()));
    ASSERT_EQ(page.textsOf(u"-£20.00"_qs).size(), 1u);
    EXPECT_EQ(page.textsOf(u"-£20.00"_qs)[0].y, 10880);
    ASSERT_EQ(page.textsOf(u"£2,050.00"_qs).size(), 1u);
    EXPECT_EQ(page.textsOf(u"£2,050.00"_qs)[0].y, 11330);
}

TEST_F(ModernLayoutTest, ATaxableAmountThatIsNoNumberCountsAsNothingAsInTheTotals) {
    enterRow(p, Grid::Payments, 0, u"Basic Pay"_qs, u"2000"_qs);
    enterRow(p, Grid::Payments, 1, u"Bonus"_qs, u"lots"_qs);
    ASSERT_EQ(p.data().payments[1].amount, u"lots"_qs);
    ASSERT_EQ(p.text(Field::TotalPayments), u"£2,000.00"_qs);
    RecordingPage page;
    const Done printed = PrintModern(page, snapshot());
    ASSERT_TRUE(printed) << printed.failure().description.toStdString();
    ASSERT_EQ(page.textsOf(u"£2,000.00"_qs).size(), 2u);  // total payments and taxable pay
    EXPECT_EQ(page.textsOf(u"£2,000.00"_qs)[1].y, 11330);
    ASSERT_EQ(page.textsOf(u"£0.00"_qs).size(), 1u);
    EXPECT_EQ(page.textsOf(u"£0.00"_qs)[0].y, 10880);
    // The amount itself prints as it stands.
    EXPECT_EQ(page.textsOf(u"lots"_qs).size(), 1u);
}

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
    ASSERT_TRUE(calculate());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"modern.pdf"_qs);
    ASSERT_TRUE(printToPdf(path, PrintModern, snapshot()));

    const PdfPage pdf = readPdf(path);
    ASSERT_FALSE(pdf.words.empty()) << "pdftotext (poppler-utils) is needed to read the PDF";
    // A4 portrait, as the PDF rounds it to whole points.
    EXPECT_NEAR(pdf.size.width(), 11906, 10);
    EXPECT_NEAR(pdf.size.height(), 16838, 10);
    const auto find = [&](const QString& text) { return pdf.find(text); };
    const QString netPay = p.text(Field::NetPay);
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
