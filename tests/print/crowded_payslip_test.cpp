#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "payslip/printed_layouts.h"
#include "pdf_page.h"
#include "print/layouts.h"

namespace levyline::print {
namespace {

using payslip::Grid;

// Every row of both grids filled with long titles and seven-figure amounts, some paid by hours at
// a rate, for an employee with a long name and an eleven-character reference.
void enterFullPayslip(payslip::PayslipHarness& h) {
    payslip::Payslip& p = h.payslip;
    startMonthOne(p);
    payslip::PayslipHeader header = kHeader;
    header.Display_Name = u"Mrs ABCD Worthington-Fairweather"_qs;
    header.Ref_Number = u"EMP-0012345"_qs;
    header.Department = u"Accounts Receivable North"_qs;
    header.Pay_Group = u"Monthly salaried staff"_qs;
    p.setHeader(header);
    for (int row = 0; row < payslip::kPaymentRows; ++row) {
        const QString title = u"Overtime at time and a half on Sundays %1"_qs.arg(row + 1);
        if (row % 3 == 1)
            enterHours(p, row, title, u"1234.5"_qs, u"1234.5678"_qs);
        else
            enterRow(p, Grid::Payments, row, title, u"1234567.89"_qs, row % 2 == 0);
    }
    for (int row = 0; row < payslip::kDeductionRows; ++row) {
        enterRow(p, Grid::Deductions, row, u"Give As You Earn charity donation %1"_qs.arg(row + 1),
                 u"123456.78"_qs, false);
    }
}

// Where the letters of a word stand: the box pdftotext gives less the room the face keeps around
// the letters, above the capitals, below the line and beside the first and last letter.
QRectF inkOf(const PdfWord& word) {
    QFont face(u"Arial"_qs);
    face.setPixelSize(1000);
    const QFontMetricsF thousand(face);
    const double scale = word.twips.height() / (thousand.ascent() + thousand.descent());
    const QRectF letters = thousand.tightBoundingRect(word.text);
    const double baseline = word.twips.top() + thousand.ascent() * scale;
    const double before = std::max(0.0, letters.left()) * scale;
    const double after =
        std::max(0.0, thousand.horizontalAdvance(word.text) - letters.right()) * scale;
    return QRectF(QPointF(word.twips.left() + before, baseline + letters.top() * scale),
                  QPointF(word.twips.right() - after, baseline + letters.bottom() * scale));
}

// A ruled box of the form on the page: the whole of it with its rules (and shadow), and the
// cells between the rules. A word that touches the box must lie inside one of its cells, or of
// the cells of a box drawn over it later.
struct RuledBox {
    QRectF whole;
    std::vector<QRectF> cells;
};

QRectF edges(double left, double right, double top, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// A box outlined `outline` thick inside its edges, split by upright rules `rule` thick centred
// on the x given.
RuledBox outlined(QRectF whole, double outline, std::vector<double> splits = {}, double rule = 0) {
    RuledBox box{whole, {}};
    const QRectF inside = whole.adjusted(outline, outline, -outline, -outline);
    double left = inside.left();
    splits.push_back(inside.right() + rule / 2);
    for (double x : splits) {
        box.cells.push_back(edges(left, x - rule / 2, inside.top(), inside.bottom()));
        left = x + rule / 2;
    }
    return box;
}

// The Modern form at (700, 2000): outlines 15 thick, heavy ones 29.
std::vector<RuledBox> modernForm() {
    const auto at = [](double left, double right, double top, double bottom) {
        return edges(700 + left, 700 + right, 2000 + top, 2000 + bottom);
    };
    std::vector<RuledBox> form = {
        outlined(at(72, 10575, 250, 1995), 15, {7789}, 15),
        outlined(at(1826, 10543, 4097, 4451), 15, {7790}, 15),
        outlined(at(10, 10549, 4558, 5784), 15, {7790}, 15),
        outlined(at(3509, 7079, 8817, 9594), 29),
        outlined(at(3510, 7082, 9663, 10244), 29),
        outlined(at(7098, 10535, 9663, 10244), 29),
        outlined(at(6, 6990, 10359, 12475), 15),
        outlined(at(7092, 10539, 10359, 12478), 15),
        outlined(at(7102, 10532, 10360, 10940), 29),
        outlined(at(1, 10542, 12579, 13995), 15),
    };
    // The column box: its heading row above the rule at 6213, the three columns below.
    RuledBox columns = outlined(at(1, 10543, 5850, 10245), 15, {4201, 7790}, 15);
    for (std::size_t column = 0; column < 3; ++column) {
        QRectF heading = columns.cells[column];
        heading.setBottom(2000 + 6213 - 7.5);
        columns.cells[column].setTop(2000 + 6213 + 7.5);
        columns.cells.push_back(heading);
    }
    form.push_back(columns);
    return form;
}

// The Standard form on A4, its top at 10550: rules 24 thick.
std::vector<RuledBox> standardForm() {
    constexpr double top = 10550;
    constexpr double half = 12;
    RuledBox frame{edges(1000, 10738, top + 357, top + 5288), {}};
    const auto row = [&](std::vector<double> rules, double upper, double lower) {
        for (std::size_t i = 0; i + 1 < rules.size(); ++i)
            frame.cells.push_back(edges(rules[i] + half, rules[i + 1] - half, upper, lower));
    };
    row({988, 2142, 5325, 6565, 9939, 10750}, top + 357 + 24, top + 861 - half);
    row({988, 10750}, top + 861 + half, top + 1374 - half);
    row({988, 4139, 5169, 6920, 7951, 9706, 10750}, top + 1374 + half, top + 4828 - half);
    row({988, 4139, 5169, 6920, 7951, 9706, 10750}, top + 4828 + half, top + 5288 - 24);
    // The deductions' columns end at the total deductions' rule.
    row({5169, 6920, 7951}, top + 1374 + half, top + 4370 - half);
    row({5169, 6920, 7951}, top + 4370 + half, top + 4828 - half);
    return {frame};
}

// The Classic form on landscape A4, its top at 3856: boxes of cells 13 apart with a shadow 100
// deep to their right and below.
std::vector<RuledBox> classicForm() {
    constexpr double top = 3856;
    const auto box = [&](std::vector<QRectF> cells) {
        RuledBox ruled{{}, {}};
        for (QRectF& cell : cells) {
            cell.translate(0, top);
            ruled.whole = ruled.whole.united(cell);
        }
        ruled.whole.adjust(-13, -13, 113, 113);
        ruled.cells = std::move(cells);
        return ruled;
    };
    std::vector<QRectF> header = {edges(955, 4742, 14, 362), edges(4755, 8542, 14, 362),
                                  edges(955, 2944, 376, 1306), edges(2958, 7013, 376, 604),
                                  edges(7022, 8542, 376, 604)};
    for (const auto& [upper, lower] : {std::pair{608, 765}, {769, 921}, {927, 1081}, {1087, 1306}})
        for (const auto& [left, right] :
             {std::pair{2958, 4268}, {4282, 5637}, {5650, 7013}, {7022, 8542}})
            header.push_back(edges(left, right, upper, lower));
    std::vector<QRectF> right = {edges(8708, 10120, 14, 250), edges(10133, 11448, 14, 250),
                                 edges(8708, 10120, 264, 443), edges(10133, 11448, 264, 443)};
    for (const auto& [upper, lower] :
         {std::pair{447, 608}, {612, 765}, {769, 921}, {927, 1105}, {1109, 1270}, {1275, 1423}}) {
        right.push_back(edges(8708, 9856, upper, lower));
        right.push_back(edges(9869, 11448, upper, lower));
    }
    for (const auto& [upper, lower] :
         {std::pair{1427, 1610}, {1615, 3306}, {3310, 3454}, {3458, 4484}})
        right.push_back(edges(8708, 11448, upper, lower));
    return {box(header),
            box({edges(955, 5421, 1530, 1906), edges(955, 5421, 1920, 4470)}),
            box({edges(4000, 5421, 4491, 4733)}),
            box({edges(5752, 8534, 1534, 1920), edges(5752, 8534, 1933, 4474)}),
            box({edges(7112, 8534, 4497, 4733)}),
            box(right),
            box({edges(10026, 11448, 4505, 4742)}),
            box({edges(11958, 15427, 2295, 3861)})};
}

// The ruled boxes of each layout's form.
std::vector<RuledBox> formOf(payslip::PayslipLayout layout) {
    switch (layout) {
        case payslip::PayslipLayout::Modern:
            return modernForm();
        case payslip::PayslipLayout::Classic:
            return classicForm();
        case payslip::PayslipLayout::Standard:
            break;
    }
    return standardForm();
}

// The sizes, in points, of the texts each layout prints.
std::vector<double> sizesOf(payslip::PayslipLayout layout) {
    switch (layout) {
        case payslip::PayslipLayout::Modern:
            return {8, 9, 10, 12};
        case payslip::PayslipLayout::Classic:
            return {7, 8};
        case payslip::PayslipLayout::Standard:
            break;
    }
    return {8, 9, 12};
}

std::string nameOf(const payslip::PayslipLayoutRow& row) {
    return QString::fromUtf16(row.printCaption).toStdString();
}

QString describe(const PdfWord& word, const QRectF& ink) {
    return u"\"%1\" at %2..%3 x %4..%5"_qs.arg(word.text)
        .arg(ink.left(), 0, 'f', 0)
        .arg(ink.right(), 0, 'f', 0)
        .arg(ink.top(), 0, 'f', 0)
        .arg(ink.bottom(), 0, 'f', 0);
}

TEST(CrowdedPayslip, TextsRanIntoTheirNeighboursAndAcrossTheRules) {
    payslip::PayslipHarness h;
    enterFullPayslip(h);
    ASSERT_TRUE(calculates(h));
    PrintSnapshot printed = snapshotOf(h);
    printed.companyName = u"Northern Quarry Supplies Ltd.X"_qs;
    ASSERT_EQ(printed.companyName.size(), 30);
    // PDF positions are rounded a little.
    constexpr double kSlack = 1;
    for (const payslip::PayslipLayoutRow& row : payslip::kPayslipLayouts) {
        SCOPED_TRACE(nameOf(row));
        PdfPage pdf;
        ASSERT_NO_FATAL_FAILURE(printOnPdf(layoutOf(row.layout), printed, pdf));
        std::vector<QRectF> ink;
        for (const PdfWord& word : pdf.words) ink.push_back(inkOf(word));
        const std::vector<RuledBox> form = formOf(row.layout);
        for (std::size_t i = 0; i < ink.size(); ++i) {
            for (std::size_t j = i + 1; j < ink.size(); ++j) {
                const QRectF both = ink[i].intersected(ink[j]);
                EXPECT_FALSE(both.width() > kSlack && both.height() > kSlack)
                    << describe(pdf.words[i], ink[i]).toStdString() << " over "
                    << describe(pdf.words[j], ink[j]).toStdString();
            }
            for (auto box = form.begin(); box != form.end(); ++box) {
                const QRectF touched = box->whole.intersected(ink[i]);
                if (touched.width() <= kSlack || touched.height() <= kSlack) continue;
                const bool inACell = std::any_of(box, form.end(), [&](const RuledBox& over) {
                    return std::any_of(over.cells.begin(), over.cells.end(), [&](QRectF cell) {
                        return cell.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(ink[i]);
                    });
                });
                EXPECT_TRUE(inACell)
                    << describe(pdf.words[i], ink[i]).toStdString() << " crosses a rule";
            }
        }
    }
}

TEST(CrowdedPayslip, AnEverydayPayslipKeepsEveryTextAtItsLayoutsSize) {
    payslip::PayslipHarness h;
    startMonthOne(h.payslip);
    enterHoursRowsOnAWeekOneBasis(h);
    enterRow(h.payslip, Grid::Deductions, 0, u"Union"_qs, u"12.5"_qs, false);
    ASSERT_TRUE(calculates(h));
    for (const payslip::PayslipLayoutRow& row : payslip::kPayslipLayouts) {
        SCOPED_TRACE(nameOf(row));
        const std::vector<double> sizes = sizesOf(row.layout);
        RecordingPage page;
        ASSERT_TRUE(layoutOf(row.layout)(page, snapshotOf(h)));
        for (const PrintedText& text : page.texts()) {
            EXPECT_TRUE(std::find(sizes.begin(), sizes.end(), text.font.size) != sizes.end())
                << text.text.toStdString() << " at " << text.font.size;
        }
    }
}

}  // namespace
}  // namespace levyline::print
