#include "print/standard_layout.h"

#include <cstdint>
#include <vector>

#include "print/format.h"
#include "print/layout.h"
#include "print/stationery.h"

namespace levyline::print {

namespace {

using payslip::Field;

// The form stands at this x, and this far above the foot of the portrait page.
constexpr double kFormLeft = 1000;
constexpr double kFormAboveFoot = 1000;
// The right end of the cumulative amounts, of the company name and of the logo.
constexpr double kRightEdge = 10630;

// Lines of the form, measured down from its top.
constexpr int kTitleLine = 65;
constexpr int kHeaderBoxesLine = 585;
constexpr int kBandLine = 1125;
constexpr int kColumnsLine = 1590;
constexpr int kTotalDeductionsLine = 4520;
constexpr int kTotalsLine = 4995;

// Where each column's entries stand: names start at their x, figures end at theirs.
constexpr double kPaymentNamesX = 1075;
constexpr double kHoursX = 3220;
constexpr double kRatesX = 4015;
constexpr double kPaymentAmountsX = 5110;
constexpr double kDeductionNamesX = 5230;
constexpr double kDeductionAmountsX = 7900;
constexpr double kCumulativeLabelsX = 7990;
constexpr double kCumulativeAmountsX = kRightEdge;

// The form's top and the lines its columns and totals stand on, as the printer takes them:
// 16-bit whole twips, the top rounded with halves to the even neighbour.
struct FormLines {
    std::int16_t top = 0;
    std::int16_t columns = 0;
    std::int16_t totals = 0;
    std::int16_t totalDeductions = 0;
};

// The form's place on the page, read once the page is portrait, so that a landscape page before
// does not move it.
Result<FormLines> formLines(const PrintPage& page) {
    const Result<std::int16_t> top =
        position16(page.pageHeight() - kFormAboveFoot - kStandardStationerySize.height());
    if (!top) return top.failure();
    const Result<std::int16_t> columns = add16(top.value(), kColumnsLine);
    if (!columns) return columns.failure();
    const Result<std::int16_t> totals = add16(top.value(), kTotalsLine);
    if (!totals) return totals.failure();
    const Result<std::int16_t> totalDeductions = add16(top.value(), kTotalDeductionsLine);
    if (!totalDeductions) return totalDeductions.failure();
    return FormLines{top.value(), columns.value(), totals.value(), totalDeductions.value()};
}

// One column: every entry on its own line from the columns' line, an empty one too, so that the
// entries of one row stand level across the columns.
Done printColumn(PrintPage& page, std::int16_t line, Align align, double x,
                 const std::vector<QString>& entries) {
    LEVYLINE_PRINT_TRY(page.setCurrentY(line));
    return printLines(page, align, x, entries);
}

// The NI number, category and method and the tax code, a tab apart; the basis after a blank when
// there is one.
QString codeLine(const PrintSnapshot& payslip) {
    QString line = payslip.header.NI_Number + u'\t' + payslip.text(Field::NICode) + u'\t' +
                   payslip.text(Field::Method) + u'\t' + payslip.text(Field::Code);
    if (!payslip.text(Field::Basis).isEmpty()) line += u' ' + payslip.text(Field::Basis);
    return line;
}

Done printHeader(PrintPage& page, const PrintSnapshot& payslip, std::int16_t top) {
    const payslip::PayslipHeader& header = payslip.header;
    const Result<std::int16_t> boxes = add16(top, kHeaderBoxesLine);
    if (!boxes) return boxes.failure();
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 1075, boxes.value(), header.Ref_Number));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 2185, boxes.value(), header.Display_Name));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 5380, boxes.value(), header.Payment_Date));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 6610, boxes.value(), header.Pay_Group));
    LEVYLINE_PRINT_TRY(
        page.printAt(Align::Left, 10000, boxes.value(), payslip.text(Field::Period)));
    const Result<std::int16_t> band = add16(top, kBandLine);
    if (!band) return band.failure();
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 1075, band.value(), header.Department));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 5305, band.value(), codeLine(payslip)));
    return page.printAt(Align::Left, 9775, band.value(), payslip.text(Field::Frequency));
}

Done printColumns(PrintPage& page, const PrintSnapshot& payslip, std::int16_t line) {
    const GridLines grid = gridLines(payslip);
    const std::vector<QString> labels(payslip.cumulativeLabels.begin(),
                                      payslip.cumulativeLabels.end());
    std::vector<QString> figures;
    for (const QString& figure : payslip.cumulatives) figures.push_back(FormatMoney(figure, false));

    LEVYLINE_PRINT_TRY(printColumn(page, line, Align::Left, kPaymentNamesX, grid.paymentNames));
    LEVYLINE_PRINT_TRY(
        printColumn(page, line, Align::Right, kPaymentAmountsX, grid.paymentAmounts));
    LEVYLINE_PRINT_TRY(printColumn(page, line, Align::Right, kHoursX, grid.hours));
    LEVYLINE_PRINT_TRY(printColumn(page, line, Align::Right, kRatesX, grid.rates));
    LEVYLINE_PRINT_TRY(printColumn(page, line, Align::Left, kDeductionNamesX, grid.deductionNames));
    LEVYLINE_PRINT_TRY(
        printColumn(page, line, Align::Right, kDeductionAmountsX, grid.deductionAmounts));
    LEVYLINE_PRINT_TRY(printColumn(page, line, Align::Left, kCumulativeLabelsX, labels));
    return printColumn(page, line, Align::Right, kCumulativeAmountsX, figures);
}

Done printTotals(PrintPage& page, const PrintSnapshot& payslip, const FormLines& lines) {
    LEVYLINE_PRINT_TRY(page.printAt(Align::Right, kDeductionAmountsX, lines.totalDeductions,
                                    payslip.text(Field::TotalDeductions)));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Right, kPaymentAmountsX, lines.totals,
                                    payslip.text(Field::TotalPayments)));
    // The net pay in both the "NET PAY" and the "PAY RECEIVABLE" boxes.
    const QString netPay = payslip.text(Field::NetPay).trimmed();
    LEVYLINE_PRINT_TRY(page.printAt(Align::Right, kDeductionAmountsX, lines.totals, netPay));
    return page.printAt(Align::Right, kRightEdge, lines.totals, netPay);
}

}  // namespace

Done PrintStandard(PrintPage& page, const PrintSnapshot& payslip) {
    LEVYLINE_PRINT_TRY(startPage(page, Orientation::Portrait, payslip, 9));

    const Result<FormLines> lines = formLines(page);
    if (!lines) return lines.failure();
    const std::int16_t top = lines.value().top;

    if (payslip.logo) {
        // Straight above the form, its right edge on the cumulative amounts' right edge.
        const QSizeF logo = payslip.logo->printedSize;
        LEVYLINE_PRINT_TRY(page.drawPicture(
            PagePicture::image(QStringLiteral("Logo"), payslip.logo->picture),
            QRectF(QPointF(kRightEdge - logo.width(), top - logo.height()), logo)));
    }
    LEVYLINE_PRINT_TRY(page.drawPicture(standardStationery(),
                                        QRectF(QPointF(kFormLeft, top), kStandardStationerySize)));

    LEVYLINE_PRINT_TRY(printHeader(page, payslip, top));
    page.setBold(false);
    LEVYLINE_PRINT_TRY(printColumns(page, payslip, lines.value().columns));
    page.setFontSize(8);
    LEVYLINE_PRINT_TRY(printTotals(page, payslip, lines.value()));

    // The name ends at the right edge whatever blanks it carries after it; blanks before it
    // move it right.
    page.setFontSize(12);
    page.setBold(true);
    const Result<std::int16_t> title = add16(top, kTitleLine);
    if (!title) return title.failure();
    return page.printAt(Align::Left, kRightEdge - page.textWidth(payslip.companyName.trimmed()),
                        title.value(), payslip.companyName);
}

}  // namespace levyline::print
