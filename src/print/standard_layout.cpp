#include "print/standard_layout.h"

#include <algorithm>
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

// Half the thickness of the form's rules.
constexpr double kHalfRule = 12;

// The room inside a box of the form whose rules stand at these x, down to the rule at `bottom`
// (measured down from the form's top).
Room boxRoom(double leftRule, double rightRule, std::int16_t top, int bottom) {
    return {leftRule + kHalfRule + kClearance, rightRule - kHalfRule - kClearance,
            top + bottom - kHalfRule};
}

// The rules of the header boxes, the band, the columns and the totals row, and the lines the
// rules across the form stand on.
constexpr int kFrameTop = 357;
constexpr double kFrameLeft = 1000;
constexpr double kFrameRight = 10738;
constexpr double kHeaderRules[] = {kFrameLeft, 2142, 5325, 6565, 9939, kFrameRight};
constexpr double kColumnRules[] = {kFrameLeft, 4139, 5169, 6920, 7951, 9706, kFrameRight};
constexpr int kBandTopRule = 861;
constexpr int kColumnsTopRule = 1374;
constexpr int kTotalDeductionsRule = 4370;
constexpr int kTotalsRule = 4828;
constexpr int kFrameFoot = 5288;
// "Pay Statement" in the title strip ends before this x.
constexpr double kTitleEnd = 3060;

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
// entries of one row stand level across the columns; each in the column's room, or in its own.
Done printColumn(PrintPage& page, std::int16_t line, Align align, double x,
                 const std::vector<QString>& entries, const Room& room) {
    LEVYLINE_PRINT_TRY(page.setCurrentY(line));
    return printLines(page, align, x, entries, room);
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
    // One text in each of the five header boxes, left to right; the last is the period.
    const struct {
        double x;
        const QString& text;
    } boxTexts[] = {{1075, header.Ref_Number},
                    {2185, header.Display_Name},
                    {5380, header.Payment_Date},
                    {6610, header.Pay_Group}};
    const auto boxRoomOf = [&](std::size_t box) {
        return boxRoom(kHeaderRules[box], kHeaderRules[box + 1], top, kBandTopRule);
    };
    for (std::size_t box = 0; box < std::size(boxTexts); ++box) {
        LEVYLINE_PRINT_TRY(page.printAt(Align::Left, boxTexts[box].x, boxes.value(),
                                        boxTexts[box].text, boxRoomOf(box)));
    }
    LEVYLINE_PRINT_TRY(page.printFigureAt(Align::Left, 10000, boxes.value(),
                                          payslip.text(Field::Period), boxRoomOf(4),
                                          QStringLiteral("Tax period")));
    // The band: each text up to a blank before the next one.
    const Result<std::int16_t> band = add16(top, kBandLine);
    if (!band) return band.failure();
    const Room bandRoom = boxRoom(kFrameLeft, kFrameRight, top, kColumnsTopRule);
    const double blank = page.blankWidth();
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 1075, band.value(), header.Department,
                                    upTo(bandRoom, 5305, blank)));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 5305, band.value(), codeLine(payslip),
                                    upTo(bandRoom, 9775, blank)));
    return page.printAt(Align::Left, 9775, band.value(), payslip.text(Field::Frequency), bandRoom);
}

// The columns, the figures too wide for their boxes kept in `wide` while the rest is printed.
Done printColumns(PrintPage& page, const PrintSnapshot& payslip, const GridLines& grid,
                  const FormLines& lines, WideFigures& wide) {
    const std::vector<QString> labels(payslip.cumulativeLabels.begin(),
                                      payslip.cumulativeLabels.end());
    std::vector<QString> figures;
    std::vector<QString> figureNames;
    for (std::size_t row = 0; row < payslip.cumulatives.size(); ++row) {
        figures.push_back(FormatMoney(payslip.cumulatives[row], false));
        figureNames.push_back(toDateName(payslip, static_cast<int>(row)));
    }

    const std::int16_t line = lines.columns;
    const auto column = [&](std::size_t index, int bottom) {
        return boxRoom(kColumnRules[index], kColumnRules[index + 1], lines.top, bottom);
    };
    const Room payments = column(0, kTotalsRule);
    const FigureColumn paymentAmounts{kPaymentAmountsX, grid.paymentAmounts,
                                      grid.paymentFigureNames, column(1, kTotalsRule)};
    const double blank = page.blankWidth();
    // The hours stand left of the rates, in as much room as the rates have; the rates keep a
    // blank from the hours.
    const double ratesRoom = kRatesX - kHoursX - blank;
    const FigureColumn hours{
        kHoursX, grid.hours, grid.hourNames, {kHoursX - ratesRoom, kHoursX, payments.bottom}};
    const FigureColumn rates{kRatesX,
                             grid.rates,
                             grid.rateNames,
                             {kHoursX + blank, std::min(kRatesX, payments.right), payments.bottom}};
    // Each payment's name up to its hours, or its rate when it has no hours.
    LEVYLINE_PRINT_TRY(page.setCurrentY(line));
    LEVYLINE_PRINT_TRY(wide.keep(printNamesAndFigures(page, kPaymentNamesX, grid.paymentNames,
                                                      payments, {paymentAmounts, hours, rates})));
    LEVYLINE_PRINT_TRY(printColumn(page, line, Align::Left, kDeductionNamesX, grid.deductionNames,
                                   column(2, kTotalDeductionsRule)));
    LEVYLINE_PRINT_TRY(page.setCurrentY(line));
    LEVYLINE_PRINT_TRY(wide.keep(
        printFigures(page, {kDeductionAmountsX, grid.deductionAmounts, grid.deductionFigureNames,
                            column(3, kTotalDeductionsRule)})));
    LEVYLINE_PRINT_TRY(
        printColumn(page, line, Align::Left, kCumulativeLabelsX, labels, column(4, kTotalsRule)));
    LEVYLINE_PRINT_TRY(page.setCurrentY(line));
    return wide.keep(
        printFigures(page, {kCumulativeAmountsX, figures, figureNames, column(5, kTotalsRule)}));
}

// The totals and the net pay, the figures too wide for their boxes kept in `wide`.
Done printTotals(PrintPage& page, const PrintSnapshot& payslip, const FormLines& lines,
                 WideFigures& wide) {
    const auto box = [&](std::size_t column, int bottom) {
        return boxRoom(kColumnRules[column], kColumnRules[column + 1], lines.top, bottom);
    };
    // The net pay in both the "NET PAY" and the "PAY RECEIVABLE" boxes.
    const QString netPay = payslip.text(Field::NetPay).trimmed();
    const struct {
        double x;
        std::int16_t y;
        QString figure;
        Room room;
        QString name;
    } totals[] = {
        {kDeductionAmountsX, lines.totalDeductions, payslip.text(Field::TotalDeductions),
         box(3, kTotalsRule), QStringLiteral("Total Deductions")},
        {kPaymentAmountsX, lines.totals, payslip.text(Field::TotalPayments), box(1, kFrameFoot),
         QStringLiteral("Total Payments")},
        {kDeductionAmountsX, lines.totals, netPay, box(3, kFrameFoot), QStringLiteral("Net Pay")},
        {kRightEdge, lines.totals, netPay, box(5, kFrameFoot), QStringLiteral("Net Pay")},
    };
    for (const auto& total : totals) {
        LEVYLINE_PRINT_TRY(wide.keep(page.printFigureAt(Align::Right, total.x, total.y,
                                                        total.figure, total.room, total.name)));
    }
    return {};
}

// What the user is told besides the figures Standard's narrow boxes cannot hold: Modern and
// Classic hold every amount the window takes; Classic's hours and rates have wider boxes, and
// Modern prints none.
QString otherLayoutsAdvice(const GridLines& grid, const WideFigures& wide) {
    const auto isOneOf = [](const PrintFailure::Figure& figure, const std::vector<QString>& names,
                            const std::vector<QString>& texts) {
        for (std::size_t line = 0; line < names.size() && line < texts.size(); ++line) {
            if (figure.name == names[line] && figure.text == texts[line].trimmed()) return true;
        }
        return false;
    };
    const bool hoursOrRates =
        std::any_of(wide.figures().begin(), wide.figures().end(), [&](const auto& figure) {
            return isOneOf(figure, grid.hourNames, grid.hours) ||
                   isOneOf(figure, grid.rateNames, grid.rates);
        });
    if (!hoursOrRates) return QStringLiteral("The Modern and Classic layouts print them whole.");
    return QStringLiteral(
        "The Modern and Classic layouts print every amount whole; Classic's boxes "
        "for hours and rates are wider, and Modern prints none.");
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

    // A figure too wide for its box stops nothing else: every one is named at the end.
    WideFigures wide;
    LEVYLINE_PRINT_TRY(wide.keep(printHeader(page, payslip, top)));
    page.setBold(false);
    const GridLines grid = gridLines(payslip);
    LEVYLINE_PRINT_TRY(printColumns(page, payslip, grid, lines.value(), wide));
    page.setFontSize(8);
    LEVYLINE_PRINT_TRY(printTotals(page, payslip, lines.value(), wide));

    // The name ends at the right edge whatever blanks it carries after it; blanks before it
    // move it right. It stands in the title strip right of "Pay Statement", above the frame.
    page.setFontSize(12);
    page.setBold(true);
    const Result<std::int16_t> title = add16(top, kTitleLine);
    if (!title) return title.failure();
    LEVYLINE_PRINT_TRY(page.setCurrentY(title.value()));
    const Room strip{kTitleEnd + page.blankWidth(), kFrameRight - kClearance,
                     top + kFrameTop - kHalfRule};
    LEVYLINE_PRINT_TRY(printEndingAt(page, kRightEdge, payslip.companyName, strip));
    return wide.result(otherLayoutsAdvice(grid, wide));
}

}  // namespace levyline::print
