#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "layout_checks.h"
#include "payslip/printed_layouts.h"
#include "pdf_page.h"
#include "print/format.h"
#include "print/layouts.h"

namespace levyline::print {
namespace {

using payslip::Field;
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

// Each printed layout with the ruled boxes of its form and the sizes, in points, of its texts.
struct CrowdedCase {
    std::string name;
    payslip::PayslipLayout which;
    Layout layout;
    std::vector<RuledBox> (*form)();
    std::vector<double> sizes;
};

CrowdedCase crowdedCaseOf(const payslip::PayslipLayoutRow& row) {
    CrowdedCase c{QString::fromUtf16(row.printCaption).toStdString(),
                  row.layout,
                  layoutOf(row.layout),
                  standardForm,
                  {8, 9, 12}};
    switch (row.layout) {
        case payslip::PayslipLayout::Modern:
            c.form = modernForm;
            c.sizes = {8, 9, 10, 12};
            break;
        case payslip::PayslipLayout::Classic:
            c.form = classicForm;
            c.sizes = {7, 8};
            break;
        case payslip::PayslipLayout::Standard:
            break;
    }
    return c;
}

QString describe(const PdfWord& word, const QRectF& ink) {
    return u"\"%1\" at %2..%3 x %4..%5"_qs.arg(word.text)
        .arg(ink.left(), 0, 'f', 0)
        .arg(ink.right(), 0, 'f', 0)
        .arg(ink.top(), 0, 'f', 0)
        .arg(ink.bottom(), 0, 'f', 0);
}

const std::vector<CrowdedCase> kLayouts = [] {
    std::vector<CrowdedCase> cases;
    for (const payslip::PayslipLayoutRow& row : payslip::kPayslipLayouts)
        cases.push_back(crowdedCaseOf(row));
    return cases;
}();

// The payslip printed in the layout on a PDF page: no word's letters run into another's, and a
// word that touches a ruled box lies inside one of its cells.
void expectWithinTheForm(const CrowdedCase& row, const PrintSnapshot& printed) {
    // PDF positions are rounded a little.
    constexpr double kSlack = 1;
    PdfPage pdf;
    ASSERT_NO_FATAL_FAILURE(printOnPdf(row.layout, printed, pdf));
    std::vector<QRectF> ink;
    for (const PdfWord& word : pdf.words) ink.push_back(inkOf(word));
    const std::vector<RuledBox> form = row.form();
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
            EXPECT_TRUE(inACell) << describe(pdf.words[i], ink[i]).toStdString()
                                 << " crosses a rule";
        }
    }
}

// Where the letters of a printed text start and end along its line, the blanks around it left
// out.
std::pair<double, double> lettersOf(const PrintedText& text) {
    const QString bare = text.text.trimmed();
    const qsizetype before = bare.isEmpty() ? 0 : text.text.indexOf(bare);
    const double start = text.x + widthOf(text.font, text.text.left(before));
    return {start, start + widthOf(text.font, bare)};
}

// Two texts on one line keep at least a blank of the font of the one on the left between their
// letters.
void expectABlankBetweenNeighbours(const RecordingPage& page) {
    std::vector<PrintedText> texts;
    for (const PrintedText& text : page.texts()) {
        if (!text.text.trimmed().isEmpty()) texts.push_back(text);
    }
    for (const PrintedText& left : texts) {
        const auto [leftStart, leftEnd] = lettersOf(left);
        const double blank = widthOf(left.font, u" "_qs);
        for (const PrintedText& right : texts) {
            const auto [rightStart, rightEnd] = lettersOf(right);
            if (&left == &right || rightStart < leftStart) continue;
            // Lines overlap where their capitals do.
            const double leftFoot = left.y + left.font.size * kTwipsPerPoint * 0.7;
            const double rightFoot = right.y + right.font.size * kTwipsPerPoint * 0.7;
            if (right.y >= leftFoot || left.y >= rightFoot) continue;
            EXPECT_GE(rightStart - leftEnd, blank - 1e-6)
                << '"' << left.text.toStdString() << "\" and \"" << right.text.toStdString() << '"';
        }
    }
}

// A printed text that is the start of one of the texts entered stops there only with a cut mark:
// every cut is seen.
void expectEveryCutMarked(const RecordingPage& page, const PrintSnapshot& payslip,
                          const std::vector<QString>& entered) {
    const auto enteredAs = [&](const auto& matches) {
        return std::any_of(entered.begin(), entered.end(), matches);
    };
    for (const PrintedText& printed : page.texts()) {
        const QString text = printed.text.trimmed();
        // A text of the payslip printed whole ("Monthly") may begin another.
        const bool whole = std::any_of(payslip.fields.begin(), payslip.fields.end(),
                                       [&](const QString& field) { return field == text; });
        if (text.size() < 2 || whole ||
            enteredAs([&](const QString& e) { return e.trimmed() == text; }))
            continue;
        EXPECT_FALSE(enteredAs([&](const QString& e) { return e.startsWith(text); }))
            << '"' << text.toStdString() << "\" is cut without a mark";
        if (text.endsWith(kCutMark)) {
            EXPECT_TRUE(enteredAs([&](const QString& e) { return e.startsWith(text.chopped(1)); }))
                << text.toStdString();
        }
    }
}

// The texts the crowded payslip was given.
std::vector<QString> enteredTexts(const PrintSnapshot& printed) {
    std::vector<QString> texts = {printed.header.Display_Name, printed.header.Ref_Number,
                                  printed.header.Department, printed.header.Pay_Group,
                                  printed.companyName};
    for (const payslip::GridRow& row : printed.payments) texts.push_back(row.name);
    for (const payslip::GridRow& row : printed.deductions) texts.push_back(row.name);
    return texts;
}

PrintSnapshot crowdedPayslip() {
    payslip::PayslipHarness h;
    enterFullPayslip(h);
    EXPECT_TRUE(calculates(h));
    PrintSnapshot printed = snapshotOf(h);
    printed.companyName = u"Northern Quarry Supplies Ltd.X"_qs;
    return printed;
}

// The payslip printed in the layout on the page: its texts keep a blank apart and every cut is
// marked.
void printWithNamesApartAndCutsMarked(const CrowdedCase& row, const PrintSnapshot& printed,
                                      RecordingPage& page) {
    ASSERT_TRUE(row.layout(page, printed));
    expectABlankBetweenNeighbours(page);
    expectEveryCutMarked(page, printed, enteredTexts(printed));
}

TEST(CrowdedPayslip, TextsRanIntoTheirNeighboursAndAcrossTheRules) {
    const PrintSnapshot printed = crowdedPayslip();
    ASSERT_EQ(printed.companyName.size(), 30);
    for (const CrowdedCase& row : kLayouts) {
        SCOPED_TRACE(row.name);
        expectWithinTheForm(row, printed);
    }
}

TEST(CrowdedPayslip, ACutNameWasNotMarkedAndEndedAgainstTheTextBesideIt) {
    const PrintSnapshot printed = crowdedPayslip();
    for (const CrowdedCase& row : kLayouts) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        ASSERT_NO_FATAL_FAILURE(printWithNamesApartAndCutsMarked(row, printed, page));
    }
}

// Deductions "Give As You Earn charity donation no. 01" to "no. 11", each of 12,345.67, a pay
// group that fills its cell, on the crowded payslip's employee.
PrintSnapshot donationsPayslip() {
    payslip::PayslipHarness h;
    startMonthOne(h.payslip);
    payslip::PayslipHeader header = kHeader;
    header.Pay_Group = u"Monthly salaried staff of the northern region"_qs;
    h.payslip.setHeader(header);
    enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, u"200000"_qs);
    for (int row = 0; row < payslip::kDeductionRows; ++row) {
        enterRow(h.payslip, Grid::Deductions, row,
                 u"Give As You Earn charity donation no. %1"_qs.arg(row + 1, 2, 10, QChar(u'0')),
                 u"12345.67"_qs, false);
    }
    EXPECT_TRUE(calculates(h));
    PrintSnapshot printed = snapshotOf(h);
    printed.companyName = u"Northern Quarry Supplies Ltd."_qs;
    return printed;
}

TEST(CrowdedPayslip, TitlesThatDifferAtTheEndWereCutAlikeWithoutAMark) {
    const PrintSnapshot printed = donationsPayslip();
    for (const CrowdedCase& row : kLayouts) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        ASSERT_NO_FATAL_FAILURE(printWithNamesApartAndCutsMarked(row, printed, page));
        // Each title is printed whole or marked as cut.
        int titles = 0;
        for (const PrintedText& text : page.texts()) {
            if (!text.text.startsWith(u"Give"_qs)) continue;
            ++titles;
            const bool whole =
                std::any_of(printed.deductions.begin(), printed.deductions.end(),
                            [&](const payslip::GridRow& row) { return row.name == text.text; });
            EXPECT_TRUE(whole || text.text.endsWith(kCutMark)) << text.text.toStdString();
        }
        EXPECT_EQ(titles, payslip::kDeductionRows);
    }
}

TEST(CrowdedPayslip, AnEverydayPayslipKeepsEveryTextAtItsLayoutsSize) {
    payslip::PayslipHarness h;
    startMonthOne(h.payslip);
    enterHoursRowsOnAWeekOneBasis(h);
    enterRow(h.payslip, Grid::Deductions, 0, u"Union"_qs, u"12.5"_qs, false);
    ASSERT_TRUE(calculates(h));
    for (const CrowdedCase& row : kLayouts) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        ASSERT_TRUE(row.layout(page, snapshotOf(h)));
        for (const PrintedText& text : page.texts()) {
            EXPECT_TRUE(std::find(row.sizes.begin(), row.sizes.end(), text.font.size) !=
                        row.sizes.end())
                << text.text.toStdString() << " at " << text.font.size;
        }
    }
}

// The figures every layout prints as the payslip shows them: the basic pay, PAYE tax and NI,
// the totals, the net pay and the tax paid to date.
std::vector<QString> figuresOf(const PrintSnapshot& p) {
    return {FormatMoney(p.payments[0].amount, false),
            FormatMoney(p.text(Field::PayeTax), false),
            FormatMoney(p.text(Field::EmployeeNI), false),
            p.text(Field::TotalPayments).trimmed(),
            p.text(Field::TotalDeductions).trimmed(),
            p.text(Field::NetPay).trimmed(),
            FormatMoney(p.cumulatives[payslip::kTaxPaidRow], false)};
}

// A calculated payslip of month 1 paying this basic pay.
PrintSnapshot basicPayOf(const QString& pay) {
    payslip::PayslipHarness h;
    startMonthOne(h.payslip);
    enterRow(h.payslip, Grid::Payments, 0, u"Basic Pay"_qs, pay);
    EXPECT_TRUE(calculates(h));
    return snapshotOf(h);
}

// A payslip showing the largest figures the window takes, below ten million million pounds, and
// the negative ones as wide: every amount, total and figure to date.
PrintSnapshot largestFigures() {
    PrintSnapshot p = basicPayOf(u"2000"_qs);
    const QString largest = u"9999999999999.99"_qs;
    p.payments[0].amount = largest;
    p.deductions[0] = {u"Loan"_qs, false, false, u"-"_qs + largest};
    p.fields[static_cast<std::size_t>(Field::PayeTax)] = largest;
    p.fields[static_cast<std::size_t>(Field::EmployeeNI)] = largest;
    p.fields[static_cast<std::size_t>(Field::TotalPayments)] = u"£9,999,999,999,999.99"_qs;
    p.fields[static_cast<std::size_t>(Field::TotalDeductions)] = u"£9,999,999,999,999.99"_qs;
    p.fields[static_cast<std::size_t>(Field::NetPay)] = u"-£9,999,999,999,999.99"_qs;
    for (QString& figure : p.cumulatives) figure = largest;
    p.toDate[static_cast<std::size_t>(payslip::ToDate::NatInsER)] = {u"0"_qs, largest};
    for (QString& earnings : p.p11) earnings = u"9,999,999,999,999.99"_qs;
    return p;
}

TEST(LargeFigures, AFigureTooWideForItsBoxWasCutInPlaceOfPrintedWholeOrRefused) {
    // Nothing when every figure is printed whole, or the figure that Standard's narrower boxes
    // cannot hold even at the smallest size, with its text.
    using Refused = std::optional<std::pair<QString, QString>>;
    const struct {
        const char* name;
        PrintSnapshot payslip;
        Refused refusedInStandard;  // Modern and Classic print every figure whole
    } cases[] = {
        {"basic pay of 170,000,000", basicPayOf(u"170000000"_qs), {}},
        {"basic pay of 999,999,999.99, whose total payments Standard prints",
         basicPayOf(u"999999999.99"_qs),
         {}},
        {"basic pay of 1,000,000,000", basicPayOf(u"1000000000"_qs),
         std::pair{u"Total Payments"_qs, u"£1,000,000,000.00"_qs}},
        {"the largest figures the window shows", largestFigures(),
         std::pair{u"Basic Pay"_qs, u"9,999,999,999,999.99"_qs}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        for (const CrowdedCase& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            RecordingPage page;
            const Refused refused = layout.which == payslip::PayslipLayout::Standard
                                        ? row.refusedInStandard
                                        : std::nullopt;
            if (refused) {
                // Nothing printed, and the message names the figure.
                const Done printed = printDocument(page, layout.layout, row.payslip);
                ASSERT_FALSE(printed);
                const QString message = printed.failure().description;
                EXPECT_TRUE(message.contains(refused->first + u" ("_qs + refused->second + u')'))
                    << message.toStdString();
                expectNothingPrintedAndShown(page, layout.layout, row.payslip, message);
                continue;
            }
            ASSERT_TRUE(layout.layout(page, row.payslip));
            const std::vector<QString> figures = figuresOf(row.payslip);
            for (const QString& figure : figures) {
                EXPECT_FALSE(page.textsOf(figure).empty()) << figure.toStdString();
            }
            // Nor is any of them printed cut anywhere else, nor any figure to date.
            std::vector<QString> everyFigure = figures;
            for (const QString& toDate : row.payslip.cumulatives)
                everyFigure.push_back(FormatMoney(toDate, false));
            // The period ("1") and the other texts printed as they stand are no cut figures.
            const auto asItStands = [&](const QString& printed) {
                return std::find(row.payslip.fields.begin(), row.payslip.fields.end(), printed) !=
                       row.payslip.fields.end();
            };
            for (const PrintedText& text : page.texts()) {
                const QString printed = text.text.trimmed();
                if (printed.isEmpty() || asItStands(printed)) continue;
                for (const QString& figure : everyFigure) {
                    EXPECT_FALSE(printed != figure && figure.startsWith(printed))
                        << printed.toStdString() << " of " << figure.toStdString();
                }
            }
            for (const PrintedText& text : page.texts()) EXPECT_GE(text.font.size, kSmallestPoints);
            expectWithinTheForm(layout, row.payslip);
        }
    }
}

// Hours and rates print as typed, each whole up to the width its layout's boxes hold: Standard
// refuses one from 10,000,000.00, Classic from 1,000,000,000.00.
TEST(LargeFigures, HoursAndRatesPrintWholeUpToTheirLayoutsLimit) {
    const struct {
        const char* figure;
        bool inStandard;
        bool inClassic;
    } cases[] = {
        {"9,999,999.99", true, true},
        {"10,000,000.00", false, true},
        {"999,999,999.99", false, true},
        {"1,000,000,000.00", false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.figure);
        for (const bool rate : {false, true}) {
            PrintSnapshot p = basicPayOf(u"2000"_qs);
            p.paymentInputs[0].hoursUnits = rate ? u"1"_qs : QString::fromUtf8(row.figure);
            p.paymentInputs[0].rate = rate ? QString::fromUtf8(row.figure) : u"1"_qs;
            for (const auto& [layout, prints] :
                 {std::pair{payslip::PayslipLayout::Standard, row.inStandard},
                  std::pair{payslip::PayslipLayout::Classic, row.inClassic}}) {
                RecordingPage page;
                const Done printed = layoutOf(layout)(page, p);
                EXPECT_EQ(printed.ok(), prints)
                    << (rate ? "rate in " : "hours in ")
                    << QString::fromUtf16(rowOf(layout).printCaption).toStdString();
                if (prints) {
                    EXPECT_EQ(page.textsOf(QString::fromUtf8(row.figure)).size(), 1u);
                }
            }
        }
    }
}

// Standard refused a payslip one too-wide figure a Print, so that one with many took as many
// tries to learn them all; nor were the layouts that hold them named.
TEST(LargeFigures, StandardNamedOneFigureTooWideAPrint) {
    PrintSnapshot hourly = basicPayOf(u"2000"_qs);
    hourly.paymentInputs[0].hoursUnits = u"1"_qs;
    hourly.paymentInputs[0].rate = u"12,345,678.00"_qs;
    hourly.paymentInputs[1].hoursUnits = u"10,000,000.00"_qs;
    hourly.paymentInputs[1].rate = u"9,999,999.99"_qs;
    const struct {
        const char* name;
        PrintSnapshot payslip;
        QString told;
    } cases[] = {
        {"a basic pay of 20,000,000,000", basicPayOf(u"20000000000"_qs),
         u"Basic Pay (20,000,000,000.00), Gross Pay to date (20,000,000,000.00), Tax.Gross to date "
         "(20,000,000,000.00), Earn For NI to date (20,000,000,000.00), Total Deductions "
         "(£8,199,999,525.60), Total Payments (£20,000,000,000.00) and Net Pay "
         "(£11,800,000,474.40) are too large to print in their boxes on this payslip, even at the "
         "smallest size, so nothing was printed. The Modern and Classic layouts print them "
         "whole."_qs},
        {"an hourly rate of 12,345,678.00 and hours of 10,000,000.00", hourly,
         u"Payment row 2 hours (10,000,000.00) and Basic Pay rate (12,345,678.00) are too large to "
         "print in their boxes on this payslip, even at the smallest size, so nothing was printed. "
         "The Modern and Classic layouts print every amount whole; Classic's boxes for hours and "
         "rates are wider, and Modern prints none."_qs},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        expectNothingPrintedAndShown(page, layoutOf(payslip::PayslipLayout::Standard), row.payslip,
                                     row.told);
        for (const payslip::PayslipLayout other :
             {payslip::PayslipLayout::Modern, payslip::PayslipLayout::Classic}) {
            RecordingPage elsewhere;
            EXPECT_TRUE(layoutOf(other)(elsewhere, row.payslip));
        }
    }
}

}  // namespace
}  // namespace levyline::print
